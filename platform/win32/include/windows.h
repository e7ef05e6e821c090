// The Windows API subset Korvel's code calls.
#pragma once

#include "win32/types.h"
