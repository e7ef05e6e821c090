// The backend's native object behind a window.
#include <windows.h>

#include "win32/native_handles.h"
#include "window/window_ops.h"

namespace win32 {

void* NativeWindowHandle(HWND hwnd) {
  {
    auto lock = detail::LockWindows();
    const detail::Window* window = detail::FindWindowRecord(hwnd);
    if (window == nullptr) return nullptr;
    // The desktop and refused windows have no native twin to ask about.
    if (!window->announced) return nullptr;
  }
  return Display().NativeWindow(hwnd);
}

}  // namespace win32
