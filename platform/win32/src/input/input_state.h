// Keys and buttons: what the user holds now (GetAsyncKeyState) and what the
// calling thread saw with its last input message (GetKeyState).
#pragma once

#include "queue/thread_queue.h"

namespace win32::detail {

KeySnapshot UserKeys();
void SetUserKey(int vk, bool down);
void ReleaseUserKeys();

// Called when the thread retrieves an input message: its key state becomes
// the one the message was made with.
void ApplyThreadKeys(const KeySnapshot& keys, UINT message, WPARAM wparam);

// MK_* bits of the given key state.
WPARAM MouseKeyFlags(const KeySnapshot& keys);

// Mouse-leave and hover tracking, told about every retrieved mouse move.
void TrackMouseMove(HWND target, LPARAM client_point);
// A delivered WM_MOUSEHOVER ends hover tracking, as on Windows.
void HoverDelivered(HWND hwnd);

}  // namespace win32::detail
