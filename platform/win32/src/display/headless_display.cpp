#include <windows.h>

#include "win32/headless_display.h"

#include <algorithm>

namespace win32 {

HeadlessDisplay::HeadlessDisplay() {
  monitors_.push_back(DefaultMonitor());
  cursor_ = POINT{960, 540};
}

void HeadlessDisplay::SetMonitors(std::vector<MonitorGeometry> monitors) {
  std::lock_guard lock(mutex_);
  monitors_ = std::move(monitors);
}

std::vector<TrayIcon> HeadlessDisplay::TrayIcons() const {
  std::lock_guard lock(mutex_);
  return tray_;
}

std::optional<TrayIcon> HeadlessDisplay::FindTrayIcon(HWND hwnd, UINT id) const {
  std::lock_guard lock(mutex_);
  for (const auto& icon : tray_) {
    if (icon.hwnd == hwnd && icon.id == id) return icon;
  }
  return std::nullopt;
}

void HeadlessDisplay::PushMenuChoice(UINT_PTR command_id) {
  std::lock_guard lock(mutex_);
  menu_choices_.push_back(command_id);
}

std::optional<MenuDescription> HeadlessDisplay::LastMenu() const {
  std::lock_guard lock(mutex_);
  return last_menu_;
}

std::optional<POINT> HeadlessDisplay::LastMenuPosition() const {
  std::lock_guard lock(mutex_);
  return last_menu_position_;
}

int HeadlessDisplay::MenusShown() const {
  std::lock_guard lock(mutex_);
  return menus_shown_;
}

std::optional<WindowMirror> HeadlessDisplay::Window(HWND hwnd) const {
  std::lock_guard lock(mutex_);
  auto it = windows_.find(hwnd);
  if (it == windows_.end()) return std::nullopt;
  return it->second;
}

HWND HeadlessDisplay::Foreground() const {
  std::lock_guard lock(mutex_);
  return foreground_;
}

HCURSOR HeadlessDisplay::CursorShape() const {
  std::lock_guard lock(mutex_);
  return cursor_shape_;
}

// DisplayBackend: window mirror.

void HeadlessDisplay::WindowCreated(const WindowDescription& window) {
  std::lock_guard lock(mutex_);
  WindowMirror mirror;
  mirror.description = window;
  windows_[window.hwnd] = mirror;
}

void HeadlessDisplay::WindowDestroyed(HWND hwnd) {
  std::lock_guard lock(mutex_);
  windows_.erase(hwnd);
  if (foreground_ == hwnd) foreground_ = nullptr;
}

void HeadlessDisplay::WindowShown(HWND hwnd, ShowState state) {
  std::lock_guard lock(mutex_);
  auto it = windows_.find(hwnd);
  if (it != windows_.end()) it->second.state = state;
}

void HeadlessDisplay::WindowMoved(HWND hwnd, const RECT& rect) {
  std::lock_guard lock(mutex_);
  auto it = windows_.find(hwnd);
  if (it != windows_.end()) it->second.description.rect = rect;
}

void HeadlessDisplay::WindowRetitled(HWND hwnd, const std::wstring& title) {
  std::lock_guard lock(mutex_);
  auto it = windows_.find(hwnd);
  if (it != windows_.end()) it->second.description.title = title;
}

void HeadlessDisplay::WindowIconSet(HWND hwnd, int which, HICON icon) {
  std::lock_guard lock(mutex_);
  auto it = windows_.find(hwnd);
  if (it == windows_.end()) return;
  (which == ICON_BIG ? it->second.big_icon : it->second.small_icon) = icon;
}

void HeadlessDisplay::ForegroundChanged(HWND hwnd) {
  std::lock_guard lock(mutex_);
  foreground_ = hwnd;
}

std::vector<MonitorGeometry> HeadlessDisplay::Monitors() const {
  std::lock_guard lock(mutex_);
  return monitors_;
}

// DisplayBackend: notification area.

bool HeadlessDisplay::TrayIconAdded(const TrayIcon& icon) {
  std::lock_guard lock(mutex_);
  tray_.push_back(icon);
  return true;
}

bool HeadlessDisplay::TrayIconModified(const TrayIcon& icon) {
  std::lock_guard lock(mutex_);
  for (auto& shown : tray_) {
    if (shown.hwnd == icon.hwnd && shown.id == icon.id) {
      shown = icon;
      return true;
    }
  }
  return false;
}

bool HeadlessDisplay::TrayIconRemoved(HWND hwnd, UINT id) {
  std::lock_guard lock(mutex_);
  return std::erase_if(tray_, [&](const TrayIcon& icon) { return icon.hwnd == hwnd && icon.id == id; }) != 0;
}

// DisplayBackend: popup menus and the pointer.

UINT_PTR HeadlessDisplay::ShowPopupMenu(const MenuDescription& menu, POINT at, HWND, UINT) {
  std::lock_guard lock(mutex_);
  last_menu_ = menu;
  last_menu_position_ = at;
  ++menus_shown_;
  if (menu_choices_.empty()) return 0;
  const UINT_PTR choice = menu_choices_.front();
  menu_choices_.pop_front();
  return choice;
}

POINT HeadlessDisplay::CursorPos() const {
  std::lock_guard lock(mutex_);
  return cursor_;
}

void HeadlessDisplay::MoveCursor(POINT to) {
  std::lock_guard lock(mutex_);
  cursor_ = to;
}

void HeadlessDisplay::CursorShapeChanged(HCURSOR cursor) {
  std::lock_guard lock(mutex_);
  cursor_shape_ = cursor;
}

}  // namespace win32
