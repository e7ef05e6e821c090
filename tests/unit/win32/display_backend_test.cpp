// The display backend as a driver: refusing windows, native handles and the
// surfaces paints draw on.
#include <gmock/gmock.h>

#include <functional>
#include <map>

#include "win32/display_events.h"
#include "win32/idle.h"
#include "win32/native_handles.h"
#include "win32/testing/headless_display.h"
#include "win32_test_support.h"

namespace win32_test {
namespace {

// The handle values are arbitrary and name no created window. The headless display answers null
// for both requests, so callers must cope with having no native window and no surface.
TEST(DisplayBackendHeadless, HasNoNativeObjects) {
  win32::HeadlessDisplay display;
  const RECT update{0, 0, 10, 10};
  EXPECT_EQ(display.NativeWindow(reinterpret_cast<HWND>(0x10010)), nullptr);
  EXPECT_EQ(display.OpenPaintSurface(reinterpret_cast<HWND>(0x10010), update), nullptr);
}

class WindowRefusalTest : public WindowTest {};

TEST_F(WindowRefusalTest, RefusedTopLevelWindowFailsWithoutAMessage) {
  // The refusal is used up by one creation, which is why the later Create calls in these tests
  // succeed without a reset.
  win32::Headless()->RefuseNextWindow();
  // Clearing the error first proves that the code read below was set by the failed creation.
  SetLastError(0);
  EXPECT_EQ(Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
  // An empty log means the refusal comes before WM_NCCREATE, so the window procedure never hears
  // of a window that it would then have to clean up.
  EXPECT_TRUE(Log().empty());
  // Nothing of it is left: the class has no window, the next window works.
  EXPECT_TRUE(UnregisterClassW(kClass, GetModuleHandleW(nullptr)));
  // The usual class has just been unregistered, so this window needs the other one.
  const HWND next = Create(WS_OVERLAPPEDWINDOW, nullptr, {0, 0, 200, 100}, kDoubleClickClass);
  ASSERT_NE(next, nullptr);
  EXPECT_TRUE(win32::Headless()->Window(next).has_value());
}

TEST_F(WindowRefusalTest, RefusedChildLeavesItsParentWhole) {
  const HWND parent = Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  ASSERT_NE(parent, nullptr);
  // The parent's own creation and paint messages are run and dropped here, so what is logged later
  // comes from the child.
  Pump();
  Clear();
  win32::Headless()->RefuseNextWindow();
  EXPECT_EQ(Create(WS_CHILD | WS_VISIBLE, parent, {0, 0, 50, 50}), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
  // The refused child must not stay linked to its parent, and the parent must not be told of it by
  // WM_PARENTNOTIFY.
  EXPECT_EQ(GetWindow(parent, GW_CHILD), nullptr);
  EXPECT_TRUE(Messages({WM_PARENTNOTIFY}).empty());
  EXPECT_TRUE(IsWindow(parent));
  EXPECT_NE(Create(WS_CHILD | WS_VISIBLE, parent, {0, 0, 50, 50}), nullptr);
}

TEST_F(WindowRefusalTest, WindowsAreAnnouncedBeforeTheirFirstMessage) {
  bool known_at_nccreate = false;
  SetAnswer([&](HWND hwnd, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
    // The lookup has to happen inside the handler. After Create returns the backend would know the
    // window in either order, and the test could not tell them apart.
    if (message == WM_NCCREATE) known_at_nccreate = win32::Headless()->Window(hwnd).has_value();
    return std::nullopt;
  });
  const HWND hwnd = Create();
  ASSERT_NE(hwnd, nullptr);
  EXPECT_TRUE(known_at_nccreate);
  // The title WM_NCCREATE stored reached the backend too.
  EXPECT_EQ(win32::Headless()->Window(hwnd)->description.title, L"title");
}

// A backend with a desktop of its own: the headless display plus a token per
// window, a surface per paint, and desktop events it delivers while the UI
// thread waits in it, as a toolkit's main loop does.
class DriverDisplay final : public win32::DisplayBackend {
 public:
  std::map<HWND, int> opened;  // Paints still open per window.
  // Surfaces in the order they were closed, for all windows together. Tests read it along with the
  // counts in opened, to tell one close from none or two.
  std::vector<void*> closed;
  std::vector<std::function<void()>> desktop_events;  // Delivered by the next wait.

  // Both tokens are made from the handle, so a test can work out the expected value without asking
  // the backend. Handle 0x10010 gives surface 0x10011 and native window 0x10012, three different
  // values, so a mix-up shows. They are only compared and never dereferenced.
  static void* SurfaceFor(HWND hwnd) { return reinterpret_cast<char*>(hwnd) + 1; }
  static void* NativeFor(HWND hwnd) { return reinterpret_cast<char*>(hwnd) + 2; }

  // The forwarded calls keep the inner headless display informed of windows, tray icons and the
  // cursor. Only native handles, paint surfaces and waiting behave differently in this class.
  bool WindowCreated(const win32::WindowDescription& window) override { return inner_.WindowCreated(window); }
  void WindowDestroyed(HWND hwnd) override { inner_.WindowDestroyed(hwnd); }
  void WindowShown(HWND hwnd, win32::ShowState state) override { inner_.WindowShown(hwnd, state); }
  void WindowMoved(HWND hwnd, const RECT& rect) override { inner_.WindowMoved(hwnd, rect); }
  void WindowRetitled(HWND hwnd, const std::wstring& title) override { inner_.WindowRetitled(hwnd, title); }
  void WindowIconSet(HWND hwnd, int which, HICON icon) override { inner_.WindowIconSet(hwnd, which, icon); }
  void ForegroundChanged(HWND hwnd) override { inner_.ForegroundChanged(hwnd); }
  std::vector<win32::MonitorGeometry> Monitors() const override { return inner_.Monitors(); }
  bool TrayIconAdded(const win32::TrayIcon& icon) override { return inner_.TrayIconAdded(icon); }
  bool TrayIconModified(const win32::TrayIcon& icon) override { return inner_.TrayIconModified(icon); }
  bool TrayIconRemoved(HWND hwnd, UINT id) override { return inner_.TrayIconRemoved(hwnd, id); }
  bool TrayIconShown(HWND hwnd, UINT id, RECT& where) const override { return inner_.TrayIconShown(hwnd, id, where); }
  UINT_PTR ShowPopupMenu(const win32::MenuDescription& menu, POINT at, HWND owner, UINT flags) override {
    return inner_.ShowPopupMenu(menu, at, owner, flags);
  }
  POINT CursorPos() const override { return inner_.CursorPos(); }
  void MoveCursor(POINT to) override { inner_.MoveCursor(to); }
  void CursorShapeChanged(HCURSOR cursor) override { inner_.CursorShapeChanged(cursor); }
  void* NativeWindow(HWND hwnd) const override { return NativeFor(hwnd); }
  void* OpenPaintSurface(HWND hwnd, const RECT&) override {
    // Opening adds one and closing takes one away, so 0 after a paint means the calls were
    // balanced. A second close of the same surface would leave -1.
    ++opened[hwnd];
    return SurfaceFor(hwnd);
  }
  void ClosePaintSurface(HWND hwnd, void* surface) override {
    --opened[hwnd];
    closed.push_back(surface);
  }
  void WaitForEvents(std::optional<std::chrono::steady_clock::time_point> deadline) override {
    // Without pending events the wait is the headless one, deadline included. With some, it
    // delivers them and returns at once, so the caller has to look at its queue again.
    if (desktop_events.empty()) {
      inner_.WaitForEvents(deadline);
      return;
    }
    // The events are moved out before they run, so one that adds another event does not alter the
    // list being walked. The explicit clear is needed because a moved-from vector has no
    // guaranteed content.
    auto delivering = std::move(desktop_events);
    desktop_events.clear();
    for (auto& event : delivering) event();
  }
  void Wake() override { inner_.Wake(); }

 private:
  win32::HeadlessDisplay inner_;
};

class NativeObjectsTest : public WindowTest {
 protected:
  // The order matters: the base fixture is set up first, then the backend is replaced, and only
  // then is the window created, so that DriverDisplay is told of it.
  void SetUp() override {
    WindowTest::SetUp();
    auto display = std::make_unique<DriverDisplay>();
    // The pointer is taken before ownership moves to SetDisplayBackend. It stays usable only while
    // that backend is installed.
    display_ = display.get();
    win32::SetDisplayBackend(std::move(display));
    hwnd_ = Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    ASSERT_NE(hwnd_, nullptr);
  }

  DriverDisplay* display_ = nullptr;
  HWND hwnd_ = nullptr;
};

TEST_F(NativeObjectsTest, NativeHandleComesFromTheBackend) {
  EXPECT_EQ(win32::NativeWindowHandle(hwnd_), DriverDisplay::NativeFor(hwnd_));
  SetLastError(0);
  // An unknown handle gives null and an error code. The desktop window also gives null, although
  // the backend here would return a token for whatever handle it is asked about.
  EXPECT_EQ(win32::NativeWindowHandle(reinterpret_cast<HWND>(0x7777770)), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
  EXPECT_EQ(win32::NativeWindowHandle(GetDesktopWindow()), nullptr);
}

TEST_F(NativeObjectsTest, PaintContextCarriesTheSurfaceUntilEndPaint) {
  void* during_paint = nullptr;
  void* plain_context = nullptr;
  // It lives outside the handler so that its device context can be tried again after EndPaint.
  PAINTSTRUCT kept{};
  SetAnswer([&](HWND hwnd, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (message != WM_PAINT) return std::nullopt;
    HDC hdc = BeginPaint(hwnd, &kept);
    during_paint = win32::PaintSurface(hdc);
    // A context from GetDC is taken while the paint is still open, to show that the surface
    // belongs to the paint's context and not to the window as a whole.
    HDC other = GetDC(hwnd);
    plain_context = win32::PaintSurface(other);
    ReleaseDC(hwnd, other);
    EndPaint(hwnd, &kept);
    return 0;
  });
  // The window was created visible and nothing has been pumped since, so its first WM_PAINT
  // arrives here, after the handler is in place.
  Pump();
  EXPECT_EQ(during_paint, DriverDisplay::SurfaceFor(hwnd_));
  EXPECT_EQ(plain_context, nullptr);
  EXPECT_EQ(win32::PaintSurface(kept.hdc), nullptr);  // Over with EndPaint.
  EXPECT_THAT(display_->closed, ::testing::ElementsAre(DriverDisplay::SurfaceFor(hwnd_)));
  EXPECT_EQ(display_->opened[hwnd_], 0);
}

TEST_F(NativeObjectsTest, WindowDyingMidPaintGivesItsSurfaceBack) {
  SetAnswer([&](HWND hwnd, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (message != WM_PAINT) return std::nullopt;
    PAINTSTRUCT ps{};
    BeginPaint(hwnd, &ps);
    // The surface is opened by this request and not by BeginPaint. Without it there would be
    // nothing for DestroyWindow to give back.
    win32::PaintSurface(ps.hdc);
    DestroyWindow(hwnd);
    EndPaint(hwnd, &ps);  // Too late: nothing is closed twice.
    return 0;
  });
  Pump();
  EXPECT_FALSE(IsWindow(hwnd_));
  // Destroying the window closes the surface and the EndPaint after it must not do so again: one
  // entry here, and a count of 0 below.
  EXPECT_EQ(display_->closed.size(), 1u);
  EXPECT_EQ(display_->opened[hwnd_], 0);
}

TEST_F(NativeObjectsTest, PaintThatNeverAsksForItsSurfaceOpensNone) {
  void* asked_twice = nullptr;
  SetAnswer([&](HWND hwnd, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (message != WM_PAINT) return std::nullopt;
    PAINTSTRUCT ps{};
    // The first paint ends without asking for a surface, while the second asks twice. One entry in
    // closed therefore covers both rules: no request opens nothing, and a repeated request gets
    // the surface already open.
    BeginPaint(hwnd, &ps);
    EndPaint(hwnd, &ps);
    BeginPaint(hwnd, &ps);
    win32::PaintSurface(ps.hdc);
    asked_twice = win32::PaintSurface(ps.hdc);
    EndPaint(hwnd, &ps);
    return 0;
  });
  Pump();
  // Only the second paint opened one, once, and gave it back.
  EXPECT_EQ(asked_twice, DriverDisplay::SurfaceFor(hwnd_));
  EXPECT_THAT(display_->closed, ::testing::ElementsAre(DriverDisplay::SurfaceFor(hwnd_)));
  EXPECT_EQ(display_->opened[hwnd_], 0);
}

enum class Reader { Peek, Get, RunUntilIdle };

class DesktopEventsTest : public NativeObjectsTest, public ::testing::WithParamInterface<Reader> {};

// The key press exists only as a callback that the backend runs inside WaitForEvents. Each reader
// starts with an empty queue, so it must enter the backend and then check the queue again to find
// the message.
TEST_P(DesktopEventsTest, EventsDeliveredInsideTheBackendReachTheReader) {
  // The window's first paint and other start-up messages are used up here. Otherwise a reader
  // could return one of them without ever entering the backend.
  Pump();
  Clear();
  display_->desktop_events.push_back(
      [hwnd = hwnd_] { win32::events::KeyPressed(hwnd, VK_LEFT, 0, win32::Modifiers::None); });
  MSG msg{};
  switch (GetParam()) {
    // PeekMessageW does not block, yet it still has to let the backend deliver its events before
    // it reports an empty queue.
    case Reader::Peek:
      ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
      EXPECT_EQ(msg.message, static_cast<UINT>(WM_KEYDOWN));
      break;
    case Reader::Get:
      ASSERT_EQ(GetMessageW(&msg, nullptr, 0, 0), TRUE);
      EXPECT_EQ(msg.message, static_cast<UINT>(WM_KEYDOWN));
      break;
    case Reader::RunUntilIdle:
      // This reader dispatches what it finds and hands back no MSG, so the result is read from the
      // window's log.
      win32::RunUntilIdle();
      EXPECT_EQ(Messages({WM_KEYDOWN}).size(), 1u);
      break;
  }
  EXPECT_TRUE(display_->desktop_events.empty());
}

INSTANTIATE_TEST_SUITE_P(Readers, DesktopEventsTest,
                         ::testing::Values(Reader::Peek, Reader::Get, Reader::RunUntilIdle),
                         [](const auto& info) {
                           switch (info.param) {
                             case Reader::Peek: return "Peek";
                             case Reader::Get: return "Get";
                             // As the default branch, the last reader also ensures that the lambda
                             // returns a name on every path.
                             default: return "RunUntilIdle";
                           }
                         });

}  // namespace
}  // namespace win32_test
