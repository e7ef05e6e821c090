// The engine's error numbers for the failures WebKit reports as GErrors.
#pragma once

#include <glib.h>

#include "include/internal/cef_browser_enums.h"

namespace korvel::webkit {

// The error a failed load reports; ERR_FAILED for anything unrecognised.
cef_errorcode_t LoadErrorCode(const GError* error);

// Failures this backend raises on a view itself (a certificate refused by
// the embedder) carry the engine's error number as their code here, so they
// travel the same load-failed path as WebKit's own.
GQuark EngineErrorDomain();

}  // namespace korvel::webkit
