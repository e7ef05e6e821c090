// The GTK display read back from the X server: windows, input through XTest,
// popup menus, painting and the shared GLib loop.
#include <windows.h>

#include <cairo.h>
#include <glib.h>
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "gui/support/desktop.h"
#include "gui/support/pump.h"
#include "gui/support/x_server.h"
#include "win32/display_backend.h"
#include "win32/native_handles.h"

namespace {

using korvel::testing::PumpFor;
using korvel::testing::PumpUntil;
using korvel::testing::XServer;

// One message as it reached RecordingProc. The kinds recorded carry plain values and no pointers,
// so a copy stays meaningful after the dispatch.
struct Seen {
  HWND hwnd;
  UINT message;
  WPARAM wparam;
  LPARAM lparam;
};

std::mutex g_seen_mutex;
std::vector<Seen> g_seen;
// The colour WM_PAINT fills a window with (0: leave it to the default).
std::atomic<std::uint32_t> g_fill{0};

// SeenOf finds nothing for a message that is not listed here; a test that looks for a new kind
// must add it.
bool Interesting(UINT message) {
  switch (message) {
    case WM_MOVE:
    case WM_SIZE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
    case WM_MOUSEWHEEL:
    case WM_CLOSE:
    case WM_APP + 1: return true;
    default: return false;
  }
}

LRESULT CALLBACK RecordingProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (Interesting(message)) {
    // The lock ends with this block, since DefWindowProcW below may send further messages to this
    // same procedure and std::mutex cannot be taken twice by one thread.
    std::lock_guard lock(g_seen_mutex);
    g_seen.push_back(Seen{hwnd, message, wparam, lparam});
  }
  if (message == WM_PAINT && g_fill.load() != 0) {
    PAINTSTRUCT ps;
    // BeginPaint and EndPaint run even without a cairo surface: they mark the area as painted, and
    // without them WM_PAINT would keep coming.
    HDC hdc = ::BeginPaint(hwnd, &ps);
    if (auto* cr = static_cast<cairo_t*>(win32::PaintSurface(hdc))) {
      const std::uint32_t rgb = g_fill.load();
      // Splits 0xRRGGBB into cairo's range of 0 to 1: 0x3366CC gives 0.2, 0.4 and 0.8.
      cairo_set_source_rgb(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0);
      cairo_paint(cr);
    }
    ::EndPaint(hwnd, &ps);
    return 0;
  }
  if (message == WM_CLOSE) return 0;  // Kept open: the test looks at what arrived.
  return ::DefWindowProcW(hwnd, message, wparam, lparam);
}

// Copies the matches in order of arrival; a null hwnd matches every window. Working on a copy lets
// tests poll while messages are still being added.
std::vector<Seen> SeenOf(UINT message, HWND hwnd = nullptr) {
  std::lock_guard lock(g_seen_mutex);
  std::vector<Seen> found;
  for (const Seen& seen : g_seen) {
    if (seen.message == message && (hwnd == nullptr || seen.hwnd == hwnd)) found.push_back(seen);
  }
  return found;
}

constexpr wchar_t kClass[] = L"KorvelGtkTestWindow";
constexpr wchar_t kTitle[] = L"Korvel GTK test";
// Screen position of the test window. Tests add client offsets straight to it: kX + 300, kY + 200
// is 400, 320 on the screen and 300, 200 in the client area.
constexpr int kX = 100;
constexpr int kY = 120;
constexpr int kWidth = 400;
constexpr int kHeight = 300;

// Each test gets a new visible window and x_, a connection that watches and drives it from the X
// server's side. hwnd_ and xid_ name the same window on the two sides.
class GtkDisplayTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string why;
    ASSERT_TRUE(korvel::testing::UseGtkDisplay(&why)) << why;
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof(wc);
    // Without this style the second of two quick clicks would arrive as another WM_LBUTTONDOWN.
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = RecordingProc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = kClass;
    ::RegisterClassExW(&wc);
  }

  void SetUp() override {
    ASSERT_TRUE(x_.connected());
    {
      // The recorded messages and g_fill outlive a test, so both are reset before the window
      // exists; what its creation sends is kept.
      std::lock_guard lock(g_seen_mutex);
      g_seen.clear();
    }
    g_fill = 0;
    hwnd_ = ::CreateWindowExW(0, kClass, kTitle, WS_OVERLAPPEDWINDOW | WS_VISIBLE, kX, kY, kWidth, kHeight, nullptr,
                              nullptr, ::GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(hwnd_, nullptr);
    // The lookup goes by title, so the literal must stay equal to kTitle. Input sent before the
    // window is viewable would not reach it.
    ASSERT_TRUE(PumpUntil([&] {
      xid_ = x_.FindTopLevel("Korvel GTK test");
      auto geometry = xid_ != 0 ? x_.Geometry(xid_) : std::nullopt;
      return geometry && geometry->viewable;
    })) << "the window never became viewable on the X server";
  }

  void TearDown() override {
    if (hwnd_ != nullptr) ::DestroyWindow(hwnd_);
    // Lets the destruction reach the server, as the next test looks for a window with the same
    // title.
    PumpFor(std::chrono::milliseconds(50));
  }

  // The position is relative to the client area of hwnd_. The child needs no cleanup, because it
  // is destroyed with its parent.
  HWND MakeChild(int x, int y, int width, int height) {
    HWND child = ::CreateWindowExW(0, kClass, L"", WS_CHILD | WS_VISIBLE, x, y, width, height, hwnd_, nullptr,
                                   ::GetModuleHandleW(nullptr), nullptr);
    PumpFor(std::chrono::milliseconds(100));
    return child;
  }

  XServer x_;
  HWND hwnd_ = nullptr;
  unsigned long xid_ = 0;
};

TEST_F(GtkDisplayTest, WindowAppearsWithItsGeometryAndTitle) {
  const auto geometry = x_.Geometry(xid_);
  ASSERT_TRUE(geometry);
  EXPECT_EQ(geometry->x, kX);
  EXPECT_EQ(geometry->y, kY);
  EXPECT_EQ(geometry->width, kWidth);
  EXPECT_EQ(geometry->height, kHeight);

  ::SetWindowTextW(hwnd_, L"标题 changed");
  // Set as UTF-16 and read back as UTF-8: the characters outside ASCII show that the conversion is
  // right.
  EXPECT_TRUE(PumpUntil([&] { return x_.Title(xid_) == "标题 changed"; }));

  ::SetWindowPos(hwnd_, nullptr, 300, 200, 350, 250, SWP_NOZORDER);
  EXPECT_TRUE(PumpUntil([&] {
    auto now = x_.Geometry(xid_);
    return now && now->x == 300 && now->y == 200 && now->width == 350 && now->height == 250;
  }));

  ::ShowWindow(hwnd_, SW_HIDE);
  // Hiding unmaps the window without destroying it, so the server still answers for xid_.
  EXPECT_TRUE(PumpUntil([&] { return !x_.Geometry(xid_)->viewable; }));
}

TEST_F(GtkDisplayTest, MoveAndResizeFromOutsideArriveAsMoveAndSize) {
  x_.MoveResize(xid_, 250, 260, 520, 330);
  ASSERT_TRUE(PumpUntil([&] {
    // Searches all recorded sizes, because creating the window and steps on the way may have left
    // others.
    for (const Seen& size : SeenOf(WM_SIZE, hwnd_)) {
      if (LOWORD(size.lparam) == 520 && HIWORD(size.lparam) == 330) return true;
    }
    return false;
  }));
  EXPECT_TRUE(PumpUntil([&] {
    for (const Seen& move : SeenOf(WM_MOVE, hwnd_)) {
      // The coordinates are signed 16-bit values: without the cast, -5 would read as 65531.
      if (static_cast<short>(LOWORD(move.lparam)) == 250 && static_cast<short>(HIWORD(move.lparam)) == 260) return true;
    }
    return false;
  }));
  RECT rect{};
  ::GetWindowRect(hwnd_, &rect);
  EXPECT_EQ(rect.left, 250);
  EXPECT_EQ(rect.top, 260);
  EXPECT_EQ(rect.right - rect.left, 520);
  EXPECT_EQ(rect.bottom - rect.top, 330);
}

TEST_F(GtkDisplayTest, ClickArrivesInTheChildUnderThePointerAtItsClientPoint) {
  HWND child = MakeChild(50, 40, 100, 80);
  ASSERT_NE(child, nullptr);
  // Screen point 160, 172; less the child's origin at 150, 160 this leaves the 10, 12 expected
  // below.
  x_.Click(kX + 50 + 10, kY + 40 + 12);
  // The release follows the press, so once it is recorded the press is too.
  ASSERT_TRUE(PumpUntil([&] { return !SeenOf(WM_LBUTTONUP).empty(); }));
  const auto downs = SeenOf(WM_LBUTTONDOWN);
  ASSERT_EQ(downs.size(), 1u);
  EXPECT_EQ(downs[0].hwnd, child);
  EXPECT_EQ(GET_X_LPARAM(downs[0].lparam), 10);
  EXPECT_EQ(GET_Y_LPARAM(downs[0].lparam), 12);
  EXPECT_EQ(SeenOf(WM_LBUTTONUP)[0].hwnd, child);

  // A second click at once is a double click (the class asks for them).
  x_.Click(kX + 50 + 10, kY + 40 + 12);
  EXPECT_TRUE(PumpUntil([&] { return SeenOf(WM_LBUTTONDBLCLK, child).size() == 1; }));

  // Outside the child, the parent gets it, at its own client point.
  x_.Click(kX + 300, kY + 200);
  // In another window and far from the last click, this counts as a new single click and not as
  // part of a double one.
  ASSERT_TRUE(PumpUntil([&] { return !SeenOf(WM_LBUTTONDOWN, hwnd_).empty(); }));
  const Seen parent_down = SeenOf(WM_LBUTTONDOWN, hwnd_)[0];
  EXPECT_EQ(GET_X_LPARAM(parent_down.lparam), 300);
  EXPECT_EQ(GET_Y_LPARAM(parent_down.lparam), 200);
}

TEST_F(GtkDisplayTest, KeyPressGivesKeyDownAndCharacter) {
  x_.Focus(xid_);
  // Keys go to the focused window, so they are sent only once the focus change has arrived on this
  // side.
  ASSERT_TRUE(PumpUntil([&] { return ::GetForegroundWindow() == hwnd_; }));
  x_.Key("a", true);
  x_.Key("a", false);
  ASSERT_TRUE(PumpUntil([&] { return !SeenOf(WM_KEYUP).empty(); }));
  const auto downs = SeenOf(WM_KEYDOWN);
  ASSERT_FALSE(downs.empty());
  // WM_KEYDOWN carries the virtual key, which is 'A' with or without Shift; WM_CHAR carries the
  // character typed, here 'a'.
  EXPECT_EQ(downs[0].wparam, static_cast<WPARAM>('A'));
  const auto chars = SeenOf(WM_CHAR);
  ASSERT_EQ(chars.size(), 1u);
  EXPECT_EQ(chars[0].wparam, static_cast<WPARAM>(L'a'));
}

TEST_F(GtkDisplayTest, ControlWheelGivesMouseWheelWithControl) {
  // The wheel goes to the window under the pointer, so the pointer is put inside it first. X
  // reports wheel notches as presses of buttons 4 and 5.
  x_.MovePointer(kX + 200, kY + 150);
  x_.Key("Control_L", true);
  x_.Button(4, true);  // One notch away from the user.
  x_.Button(4, false);
  x_.Key("Control_L", false);
  x_.Button(5, true);  // One notch towards the user, no key held.
  x_.Button(5, false);
  ASSERT_TRUE(PumpUntil([&] { return SeenOf(WM_MOUSEWHEEL).size() >= 2; }));
  const auto wheels = SeenOf(WM_MOUSEWHEEL);
  ASSERT_EQ(wheels.size(), 2u);
  EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(wheels[0].wparam), WHEEL_DELTA);
  // Control is up again before the second notch, so each message must carry the keys held at its
  // own notch and not those held when it is read.
  EXPECT_NE(GET_KEYSTATE_WPARAM(wheels[0].wparam) & MK_CONTROL, 0);
  EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(wheels[1].wparam), -WHEEL_DELTA);
  EXPECT_EQ(GET_KEYSTATE_WPARAM(wheels[1].wparam) & MK_CONTROL, 0);
}

TEST_F(GtkDisplayTest, ClickedPopupMenuItemIsTheAnswer) {
  HMENU menu = ::CreatePopupMenu();
  ::AppendMenuW(menu, MF_STRING, 101, L"第一");
  ::AppendMenuW(menu, MF_STRING, 102, L"&Second");
  // The user, in another thread: waits for the menu, clicks its second item.
  std::atomic<bool> clicked{false};
  // TrackPopupMenu does not return until the menu closes, so the click has to come from another
  // thread, which uses an X connection of its own. It looks for the menu up to 500 times, 20 ms
  // apart, about 10 seconds.
  std::thread user([&] {
    XServer x;
    for (int i = 0; i < 500 && !clicked; ++i) {
      if (x.FindPopup() != 0) {
        // Placed, and holding the pointer: GTK takes the pointer a moment
        // after the menu shows, longer under the sanitizers with full stacks.
        std::this_thread::sleep_for(std::chrono::milliseconds(800));
        auto geometry = x.Geometry(x.FindPopup());
        // With two items of equal height, three quarters of the way down is the middle of the
        // second: in a menu 60 high, 45 falls between 30 and 60.
        x.Click(geometry->x + geometry->width / 2, geometry->y + geometry->height * 3 / 4);
        clicked = true;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  });
  // TPM_RETURNCMD makes the result the chosen item's identifier, despite the BOOL type, and 0 when
  // nothing was chosen.
  const BOOL chosen = ::TrackPopupMenu(menu, TPM_RETURNCMD | TPM_NONOTIFY, kX + 50, kY + 50, 0, hwnd_, nullptr);
  user.join();
  EXPECT_TRUE(clicked);
  EXPECT_EQ(chosen, 102);

  // Dismissed with Escape: no command.
  std::thread dismiss([&] {
    XServer x;
    for (int i = 0; i < 500; ++i) {
      if (x.FindPopup() != 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        x.Key("Escape", true);
        x.Key("Escape", false);
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  });
  EXPECT_EQ(::TrackPopupMenu(menu, TPM_RETURNCMD | TPM_NONOTIFY, kX + 50, kY + 50, 0, hwnd_, nullptr), 0);
  dismiss.join();
  ::DestroyMenu(menu);
}

TEST_F(GtkDisplayTest, PostFromAnotherThreadWakesGetMessageInsideGLibsLoop) {
  // A GLib source that fires while GetMessageW waits proves the wait runs GLib.
  bool glib_ran = false;
  g_timeout_add(
      50, [](gpointer ran) -> gboolean {
        *static_cast<bool*>(ran) = true;
        // Fires once only, so nothing writes to glib_ran after the test has returned.
        return G_SOURCE_REMOVE;
      },
      &glib_ran);
  std::thread poster([&] {
    // The timer is due at 50 ms and the post at 300 ms, so GetMessageW has to run GLib while its
    // own queue has nothing to return.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ::PostMessageW(hwnd_, WM_APP + 1, 7, 0);
  });
  MSG msg;
  for (;;) {
    // GetMessageW answers 0 for WM_QUIT and -1 for an error; either one ends the test.
    ASSERT_GT(::GetMessageW(&msg, nullptr, 0, 0), 0);
    // Leaves before the dispatch, so this message never reaches RecordingProc and is checked in
    // msg itself.
    if (msg.message == WM_APP + 1) break;
    ::DispatchMessageW(&msg);
  }
  poster.join();
  EXPECT_EQ(msg.wParam, 7u);
  EXPECT_TRUE(glib_ran);
}

TEST_F(GtkDisplayTest, WhatWmPaintDrawsIsOnTheScreen) {
  // The colour is set before the invalidation because RecordingProc reads it when the paint
  // arrives.
  g_fill = 0x3366CC;
  ::InvalidateRect(hwnd_, nullptr, FALSE);
  EXPECT_TRUE(PumpUntil([&] { return x_.Pixel(kX + 20, kY + 20) == 0x3366CCu; }));

  // Only the invalidated part is painted again.
  g_fill = 0xCC3300;
  RECT part{0, 0, 50, 50};
  ::InvalidateRect(hwnd_, &part, FALSE);
  EXPECT_TRUE(PumpUntil([&] { return x_.Pixel(kX + 20, kY + 20) == 0xCC3300u; }));
  // 100, 100 lies outside the 50 by 50 part, while 20, 20 lies inside. Waiting for the inner point
  // first ensures the second paint has happened before this one is read.
  EXPECT_EQ(x_.Pixel(kX + 100, kY + 100), 0x3366CCu);
}

TEST_F(GtkDisplayTest, CloseFromOutsideArrivesAsClose) {
  x_.RequestClose(xid_);
  // RecordingProc answers WM_CLOSE itself; DefWindowProcW would have destroyed the window.
  EXPECT_TRUE(PumpUntil([&] { return !SeenOf(WM_CLOSE, hwnd_).empty(); }));
  EXPECT_TRUE(::IsWindow(hwnd_));  // The window decides; this one stays.
}

}  // namespace
