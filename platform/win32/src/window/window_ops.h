// Operations the window functions share. Unless marked "under the lock",
// each takes the window lock itself and may call window procedures.
#pragma once

#include <memory>

#include "win32/display_backend.h"
#include "window/window_state.h"

namespace win32::detail {

// Whether `hwnd` names a live local window (no remote lookup, no error set).
bool IsLiveWindow(HWND hwnd);

// Under the lock: the class named by text or atom, or null.
std::shared_ptr<WindowClass> FindClassRecord(LPCWSTR name);

// Fills the default MINMAXINFO of a top-level window, then lets it change them.
MINMAXINFO QueryMinMaxInfo(HWND hwnd);

// Activates the top-level window `hwnd` (null deactivates), sending
// WM_NCACTIVATE / WM_ACTIVATE to the old and new windows.
void ActivateWindow(HWND hwnd);
// Activates the topmost visible, not minimised top-level window other than
// `leaving` (and not owned by it), or none.
void ActivateOtherWindow(HWND leaving);
// Moves the focus, sending WM_KILLFOCUS / WM_SETFOCUS; answers the old focus.
HWND MoveFocus(HWND hwnd);

// Marks the window (and, with `children`, its descendants) as needing a
// repaint of its whole client area, and wakes its thread.
void InvalidateWhole(HWND hwnd, bool erase, bool children);

// Sends WM_PAINT to a window that still needs painting after its procedure
// returned without validating: validates it so the queue cannot spin.
void ValidateAfterPaint(HWND hwnd);

// Tells the display backend about the window's current geometry and state.
void MirrorGeometry(HWND hwnd);
void MirrorShowState(HWND hwnd);

// Under the lock: unlinks and deletes the record of a window whose messages
// have all been sent.
void FreeWindowRecord(HWND hwnd);

// The input-tracking side forgets a destroyed window.
void ForgetTracking(HWND hwnd);

}  // namespace win32::detail
