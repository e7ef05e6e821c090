/*
 * Looks the class name up for the instance and registers it only when the lookup fails, so
 * repeated calls succeed and keep the procedure registered first.
 */
#include "shared/window_class.h"

namespace engine {

bool EnsureWindowClass(HINSTANCE instance, const wchar_t* name, WNDPROC procedure) {
  WNDCLASSEXW existing{};
  existing.cbSize = sizeof(existing);
  if (::GetClassInfoExW(instance, name, &existing)) return true;
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof(window_class);
  window_class.lpfnWndProc = procedure;
  window_class.hInstance = instance;
  window_class.lpszClassName = name;
  return ::RegisterClassExW(&window_class) != 0;
}

}  // namespace engine
