// The Windows API subset Korvel's code calls.
#pragma once

#include "win32/types.h"
#include "win32/keys.h"
#include "win32/messages.h"
#include "win32/window_constants.h"
#include "win32/user_structs.h"
#include "win32/user_messages.h"
#include "win32/user_windows.h"
#include "win32/user_resources.h"
#include "win32/kernel.h"
// Parts other developers add; included once they exist.
#if __has_include("win32/sync.h")
#include "win32/sync.h"
#endif
#if __has_include("win32/profile.h")
#include "win32/profile.h"
#endif
