// The engine's error numbers for the failures WebKit reports as GErrors.
#pragma once

#include <glib.h>

#include "include/internal/cef_browser_enums.h"

namespace korvel::webkit {

// The error a failed load reports; ERR_FAILED for anything unrecognised.
cef_errorcode_t LoadErrorCode(const GError* error);

}  // namespace korvel::webkit
