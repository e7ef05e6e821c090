// Message-cracking helpers.
#pragma once

#include <windows.h>

// GET_X_LPARAM / GET_Y_LPARAM come with win32/types.h.
#define GET_WM_COMMAND_ID(wp, lp) LOWORD(wp)
#define GET_WM_COMMAND_CMD(wp, lp) HIWORD(wp)
#define GET_WM_COMMAND_HWND(wp, lp) ((HWND)(lp))
