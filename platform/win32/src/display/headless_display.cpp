/*
 * Stands in for a real desktop by keeping it in memory: the window layer's notices are recorded,
 * tests read them back as copies, and menu choices and paint surfaces come from what a test has
 * set up. mutex_ guards the mirrored desktop, while wait_mutex_ guards the wake flag, the wait
 * counts and the observer. Neither lock is held while a supplied callback runs, so a callback may
 * call back into the display.
 */
#include <windows.h>

#include "win32/testing/headless_display.h"

#include <algorithm>

namespace win32 {

HeadlessDisplay::HeadlessDisplay() {
  monitors_.push_back(DefaultMonitor());
  // The centre of the default 1920 x 1080 monitor.
  cursor_ = POINT{960, 540};
}

// The pointer stays where it was, even if the new monitors no longer contain it. With an empty
// list, AllMonitors falls back to the default monitor.
void HeadlessDisplay::SetMonitors(std::vector<MonitorGeometry> monitors) {
  std::lock_guard lock(mutex_);
  monitors_ = std::move(monitors);
}

std::vector<TrayIcon> HeadlessDisplay::TrayIcons() const {
  std::lock_guard lock(mutex_);
  return tray_;
}

// An icon is identified by window and id together, so two windows may use the same id.
std::optional<TrayIcon> HeadlessDisplay::FindTrayIcon(HWND hwnd, UINT id) const {
  std::lock_guard lock(mutex_);
  for (const auto& icon : tray_) {
    if (icon.hwnd == hwnd && icon.id == id) return icon;
  }
  return std::nullopt;
}

// Choices must be queued before the menu opens, because ShowPopupMenu does not wait for one.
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

// A snapshot that later notices do not update; empty for a window never created, refused or
// already destroyed.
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

// Works once: the next WindowCreated clears it, and setting it twice before that still refuses a
// single window.
void HeadlessDisplay::RefuseNextWindow() {
  std::lock_guard lock(mutex_);
  refuse_next_window_ = true;
}

HeadlessDisplay::WaitCounts HeadlessDisplay::Waits() const {
  std::lock_guard lock(wait_mutex_);
  return wait_counts_;
}

// An empty function removes the observer. A wait that has already copied the old one may still run
// it.
void HeadlessDisplay::SetWaitObserver(std::function<void()> observer) {
  std::lock_guard lock(wait_mutex_);
  wait_observer_ = std::move(observer);
}

// DisplayBackend: window mirror.

bool HeadlessDisplay::WindowCreated(const WindowDescription& window) {
  std::lock_guard lock(mutex_);
  // A refused window gets no mirror, so later notices about it find nothing to change.
  if (refuse_next_window_) {
    refuse_next_window_ = false;
    return false;
  }
  WindowMirror mirror;
  mirror.description = window;
  windows_[window.hwnd] = mirror;
  return true;
}

void HeadlessDisplay::WindowDestroyed(HWND hwnd) {
  std::lock_guard lock(mutex_);
  windows_.erase(hwnd);
  // Keeps Foreground() from reporting a handle that no longer exists.
  if (foreground_ == hwnd) foreground_ = nullptr;
}

void HeadlessDisplay::WindowShown(HWND hwnd, ShowState state) {
  std::lock_guard lock(mutex_);
  auto it = windows_.find(hwnd);
  // Notices for unknown windows are dropped without an error, here and in the handlers below that
  // look up a mirror.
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
  // Any `which` other than ICON_BIG sets the small icon.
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

void HeadlessDisplay::SetNotificationArea(bool present) {
  // Icons already added are kept, so they count as shown again once the area returns.
  std::lock_guard lock(mutex_);
  notification_area_ = present;
}

bool HeadlessDisplay::TrayIconAdded(const TrayIcon& icon) {
  std::lock_guard lock(mutex_);
  // Stored even when there is no notification area; the result only says whether the icon can be
  // seen. Duplicates are not checked for.
  tray_.push_back(icon);
  return notification_area_;
}

bool HeadlessDisplay::TrayIconModified(const TrayIcon& icon) {
  std::lock_guard lock(mutex_);
  // Replaces the first match and never adds, so modifying an unknown icon returns false.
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
  // Removes every match, including an icon that was added twice.
  return std::erase_if(tray_, [&](const TrayIcon& icon) { return icon.hwnd == hwnd && icon.id == id; }) != 0;
}

bool HeadlessDisplay::TrayIconShown(HWND hwnd, UINT id, RECT& where) const {
  std::lock_guard lock(mutex_);
  where = RECT{};
  // There is no real position to report, so `where` stays empty even when the result is true.
  return notification_area_ && std::any_of(tray_.begin(), tray_.end(), [&](const TrayIcon& icon) {
           return icon.hwnd == hwnd && icon.id == id;
         });
}

// DisplayBackend: popup menus and the pointer.

UINT_PTR HeadlessDisplay::ShowPopupMenu(const MenuDescription& menu, POINT at, HWND, UINT) {
  std::lock_guard lock(mutex_);
  last_menu_ = menu;
  last_menu_position_ = at;
  ++menus_shown_;
  // Choices are used up in order: after pushing 5 and 7, the first menu returns 5, the second 7
  // and the third 0, meaning nothing was chosen.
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

// DisplayBackend: native objects. Nothing here is embedded; drawing happens
// only on the surfaces a test provides.

void* HeadlessDisplay::NativeWindow(HWND) const { return nullptr; }

// Change the pair only while no surface is open, since closing uses whichever closer is set at
// that moment.
void HeadlessDisplay::SetPaintSurfaceProvider(PaintSurfaceOpener open, PaintSurfaceCloser close) {
  std::lock_guard lock(mutex_);
  open_surface_ = std::move(open);
  close_surface_ = std::move(close);
}

void* HeadlessDisplay::OpenPaintSurface(HWND hwnd, const RECT& update) {
  PaintSurfaceOpener open;
  {
    std::lock_guard lock(mutex_);
    open = open_surface_;
  }
  // Outside the lock: the provider may ask the display about the window.
  return open ? open(hwnd, update) : nullptr;
}

void HeadlessDisplay::ClosePaintSurface(HWND hwnd, void* surface) {
  PaintSurfaceCloser close;
  {
    std::lock_guard lock(mutex_);
    close = close_surface_;
  }
  // A null surface means nothing was opened, so the closer is not called.
  if (close && surface != nullptr) close(hwnd, surface);
}

// DisplayBackend: waiting.

void HeadlessDisplay::WaitForEvents(std::optional<std::chrono::steady_clock::time_point> deadline) {
  // The observer runs before the wait begins and without the lock, so it may itself call Wake; the
  // wait below then returns at once.
  std::function<void()> observer;
  {
    std::lock_guard lock(wait_mutex_);
    ++wait_counts_.waits;
    observer = wait_observer_;
  }
  if (observer) observer();
  std::unique_lock lock(wait_mutex_);
  if (deadline) {
    // The flag keeps a wake that came before the wait from being lost, and the predicate ignores
    // spurious wake-ups. A deadline that passes ends the wait without counting it as woken.
    woken_changed_.wait_until(lock, *deadline, [&] { return woken_; });
  } else {
    woken_changed_.wait(lock, [&] { return woken_; });
  }
  // The headless desktop itself never has events: the user's actions arrive
  // as posts, which wake.
  if (woken_) ++wait_counts_.woken;
  // Wakes do not add up: three of them before one wait give wakes 3, waits 1 and woken 1, and the
  // next wait blocks again.
  woken_ = false;
}

void HeadlessDisplay::Wake() {
  std::lock_guard lock(wait_mutex_);
  ++wait_counts_.wakes;
  // Set under the lock, so a waiter cannot miss it between testing the flag and going to sleep.
  woken_ = true;
  woken_changed_.notify_all();
}

}  // namespace win32
