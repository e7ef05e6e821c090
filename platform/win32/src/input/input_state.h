// Keys and buttons: what the user holds now (GetAsyncKeyState) and what the
// calling thread saw with its last input message (GetKeyState).
#pragma once

#include "queue/thread_queue.h"
#include "win32/display_events.h"

namespace win32::detail {

// The thread of a live window other than the desktop, or 0.
DWORD InputThreadOf(HWND hwnd);
// Stamps `event` and queues it for the thread of `hwnd`; false when that
// window is not live.
bool QueueInput(HWND hwnd, InputEvent event);
// The user's keys and buttons, with the modifier keys and buttons set as
// `held` says (the reporting backend knows them best).
KeySnapshot KeysWith(Modifiers held);
// Forgets where the pointer was last reported.
void ForgetPointerReports();
// Called when a key message is removed from the queue: TranslateMessage
// then types `character` for it (0: the layout decides).
void RememberKeyCharacter(const MSG& msg, wchar_t character);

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
// The pointer left the top-level window `root`: a leave tracked inside it is
// delivered, a hover inside it forgotten.
void PointerLeftTopLevel(HWND root);

}  // namespace win32::detail
