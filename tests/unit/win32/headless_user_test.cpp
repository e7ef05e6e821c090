// The headless user: mouse, wheel and keys as input messages.
#include <gmock/gmock.h>

#include "win32/clock.h"
#include "win32/testing/headless_user.h"
#include "win32/idle.h"
#include "win32_test_support.h"

using ::testing::ElementsAre;

namespace win32_test {
namespace {

namespace user = win32::user;

// Provides two visible windows in the same place, with client origin at (100, 100). They differ in
// class: `dbl_` uses the one that receives double clicks. Tests name their target window, and the
// expected screen coordinates are the client ones plus 100.
class HeadlessUserTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    hwnd_ = Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, {100, 100, 500, 400});
    dbl_ = Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, {100, 100, 500, 400}, kDoubleClickClass);
    // Showing the windows produces messages of its own; they are delivered and forgotten so that
    // the log holds only what the test causes.
    Pump();
    Clear();
  }
  void TearDown() override {
    // Held keys are not part of the fixture, so they are let go here; otherwise they could carry
    // over into the next test.
    user::ReleaseAllKeys();
    WindowTest::TearDown();
  }

  std::vector<UINT> MouseMessages() const {
    return Messages({WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_RBUTTONDOWN, WM_RBUTTONUP});
  }

  HWND hwnd_ = nullptr;
  HWND dbl_ = nullptr;
};

TEST_F(HeadlessUserTest, ClickIsMoveDownUpInClientCoordinates) {
  ASSERT_TRUE(user::ClickAt(hwnd_, 30, 40));
  EXPECT_TRUE(MouseMessages().empty());  // Input waits for the loop.
  Pump();
  EXPECT_THAT(MouseMessages(), ElementsAre(WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP));
  const auto down = Log({WM_LBUTTONDOWN}).front();
  EXPECT_EQ(down.hwnd, hwnd_);
  EXPECT_EQ(down.lparam, MAKELPARAM(30, 40));
  EXPECT_EQ(down.wparam, static_cast<WPARAM>(MK_LBUTTON));
  // The flags describe the state after the event: the button counts as held in the down message
  // and no longer in the up message.
  EXPECT_EQ(Log({WM_LBUTTONUP}).front().wparam, 0u);
  POINT cursor{};
  GetCursorPos(&cursor);
  // The cursor position is in screen coordinates: 100 + 30 and 100 + 40.
  EXPECT_EQ(cursor.x, 130);
  EXPECT_EQ(cursor.y, 140);
  // The click activated the window it landed on.
  EXPECT_EQ(GetForegroundWindow(), hwnd_);
}

struct DoubleClickCase {
  const char* name;
  bool class_has_dblclks;
  std::vector<UINT> messages;
};

class DoubleClickTest : public HeadlessUserTest, public ::testing::WithParamInterface<DoubleClickCase> {};

// Only the second press differs. With the class style it arrives as WM_LBUTTONDBLCLK in place of
// WM_LBUTTONDOWN, never in addition to it, and both presses are followed by an ordinary up.
TEST_P(DoubleClickTest, DependsOnTheClassStyle) {
  HWND target = GetParam().class_has_dblclks ? dbl_ : hwnd_;
  ASSERT_TRUE(user::DoubleClickAt(target, 5, 5));
  Pump();
  EXPECT_EQ(MouseMessages(), GetParam().messages);
}

INSTANTIATE_TEST_SUITE_P(
    Classes, DoubleClickTest,
    ::testing::Values(DoubleClickCase{"WithDblClks", true,
                                      {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}},
                      DoubleClickCase{"WithoutDblClks", false,
                                      {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP}}),
    [](const auto& info) { return info.param.name; });

TEST_F(HeadlessUserTest, WheelCarriesKeysDeltaAndScreenCoordinates) {
  SHORT control_during_wheel = 0;
  SetAnswer([&](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
    // The key state is sampled while the wheel message is being handled, because the Control key
    // counts as held only during that time.
    if (message == WM_MOUSEWHEEL) control_during_wheel = GetKeyState(VK_CONTROL);
    return std::nullopt;
  });
  ASSERT_TRUE(user::Wheel(hwnd_, 10, 20, -WHEEL_DELTA, MK_CONTROL));
  Pump();
  const auto wheel = Log({WM_MOUSEWHEEL});
  ASSERT_EQ(wheel.size(), 1u);
  EXPECT_EQ(LOWORD(wheel[0].wparam) & MK_CONTROL, MK_CONTROL);
  EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(wheel[0].wparam), -WHEEL_DELTA);
  // Unlike the button messages, the wheel carries screen coordinates: (10, 20) in the window is
  // (110, 120).
  EXPECT_EQ(GET_X_LPARAM(wheel[0].lparam), 110);
  EXPECT_EQ(GET_Y_LPARAM(wheel[0].lparam), 120);
  EXPECT_LT(control_during_wheel, 0);  // High bit: held.
  EXPECT_FALSE(user::IsKeyHeld(VK_CONTROL));  // Only for that message.
}

// Neither window answers the message, so default handling passes it from the child to its parent,
// and the log shows both in that order.
TEST_F(HeadlessUserTest, UnhandledWheelTravelsToTheParent) {
  HWND child = Create(WS_CHILD | WS_VISIBLE, hwnd_, {0, 0, 50, 50});
  Clear();
  user::Wheel(child, 5, 5, WHEEL_DELTA);
  Pump();
  std::vector<HWND> receivers;
  for (const auto& received : Log({WM_MOUSEWHEEL})) receivers.push_back(received.hwnd);
  EXPECT_THAT(receivers, ElementsAre(child, hwnd_));
}

// `messages` lists key messages in order, including those of the modifier keys themselves;
// `characters` holds the `wparam` of each WM_CHAR or WM_SYSCHAR.
struct KeyCase {
  const char* name;
  int vk;
  user::Modifiers modifiers;
  std::vector<UINT> messages;
  std::vector<WPARAM> characters;
};

class KeyTest : public HeadlessUserTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeyTest, ProducesKeyAndCharacterMessages) {
  const KeyCase c = GetParam();
  // `PressKey` gets no window below and goes to the focus window, so the focus has to be set
  // first. The messages of the focus change are then cleared.
  SetFocus(hwnd_);
  Clear();
  ASSERT_TRUE(user::PressKey(nullptr, c.vk, c.modifiers));
  Pump();
  EXPECT_EQ(Messages({WM_KEYDOWN, WM_KEYUP, WM_SYSKEYDOWN, WM_SYSKEYUP}), c.messages);
  std::vector<WPARAM> characters;
  for (const auto& received : Log({WM_CHAR, WM_SYSCHAR})) characters.push_back(received.wparam);
  EXPECT_EQ(characters, c.characters);
}

// Each modifier adds its own press and release around the key, so Shift with a letter gives two
// downs and two ups, and Control with Alt gives three of each. Alt alone switches to the WM_SYS
// variants, while Control with Alt keeps the plain ones and yields no character. Control with C
// yields 3, its place in the alphabet.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyTest,
    ::testing::Values(
        KeyCase{"Letter", 'A', user::Modifiers::None, {WM_KEYDOWN, WM_KEYUP}, {L'a'}},
        KeyCase{"ShiftLetter", 'A', user::Modifiers::Shift, {WM_KEYDOWN, WM_KEYDOWN, WM_KEYUP, WM_KEYUP}, {L'A'}},
        KeyCase{"ShiftDigit", '1', user::Modifiers::Shift, {WM_KEYDOWN, WM_KEYDOWN, WM_KEYUP, WM_KEYUP}, {L'!'}},
        KeyCase{"ControlLetter", 'C', user::Modifiers::Control, {WM_KEYDOWN, WM_KEYDOWN, WM_KEYUP, WM_KEYUP}, {3}},
        KeyCase{"Space", VK_SPACE, user::Modifiers::None, {WM_KEYDOWN, WM_KEYUP}, {L' '}},
        KeyCase{"Arrow", VK_LEFT, user::Modifiers::None, {WM_KEYDOWN, WM_KEYUP}, {}},
        KeyCase{"AltLetter", 'F', user::Modifiers::Alt, {WM_SYSKEYDOWN, WM_SYSKEYDOWN, WM_SYSKEYUP, WM_SYSKEYUP},
                {L'f'}},
        KeyCase{"ControlAlt", 'X', user::Modifiers::Control | user::Modifiers::Alt,
                {WM_KEYDOWN, WM_KEYDOWN, WM_KEYDOWN, WM_KEYUP, WM_KEYUP, WM_KEYUP}, {}}),
    [](const auto& info) { return info.param.name; });

// The key press travels through default handling: it becomes WM_SYSCOMMAND, that sends WM_CLOSE,
// and that destroys the window.
TEST_F(HeadlessUserTest, AltF4ClosesTheWindowThroughTheSystemMenu) {
  ASSERT_TRUE(user::PressKey(hwnd_, VK_F4, user::Modifiers::Alt));
  Pump();
  EXPECT_FALSE(IsWindow(hwnd_));
  EXPECT_THAT(Messages({WM_SYSCOMMAND, WM_CLOSE}), ElementsAre(WM_SYSCOMMAND, WM_CLOSE));
}

TEST_F(HeadlessUserTest, CaptureReceivesMouseInputMeantForOthers) {
  SetCapture(dbl_);
  user::ClickAt(hwnd_, 10, 10);
  Pump();
  for (const auto& received : Log({WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP})) EXPECT_EQ(received.hwnd, dbl_);
  // The loop above would also pass on an empty log, so this makes sure that a click arrived, and
  // only once.
  EXPECT_EQ(Messages({WM_LBUTTONDOWN}).size(), 1u);
  ReleaseCapture();
  // The notice is sent during `ReleaseCapture`, so it is in the log without a pump.
  EXPECT_THAT(Messages({WM_CAPTURECHANGED}), ElementsAre(WM_CAPTURECHANGED));
}

TEST_F(HeadlessUserTest, NonClientHitsBecomeNonClientMessages) {
  SetAnswer([](HWND, UINT message, WPARAM, LPARAM lparam) -> std::optional<LRESULT> {
    // A caption band 30 pixels high, as skinned windows answer it.
    if (message == WM_NCHITTEST) return GET_Y_LPARAM(lparam) < 130 ? HTCAPTION : HTCLIENT;
    return std::nullopt;
  });
  // WM_NCHITTEST carries screen coordinates. This click is at y = 110, inside the band that ends
  // at 130; the next one is at 150 and hits the client area.
  user::ClickAt(hwnd_, 10, 10);
  user::ClickAt(hwnd_, 10, 50);
  Pump();
  EXPECT_EQ(Messages({WM_NCLBUTTONDOWN}).size(), 1u);
  EXPECT_EQ(Log({WM_NCLBUTTONDOWN}).front().wparam, static_cast<WPARAM>(HTCAPTION));
  EXPECT_EQ(Log({WM_LBUTTONDOWN}).size(), 1u);
}

TEST_F(HeadlessUserTest, MouseLeaveFollowsTracking) {
  // The pointer has to be inside the window before tracking is requested, since `TrackMouseEvent`
  // reports a leave at once when it is not.
  user::MoveTo(hwnd_, 10, 10);
  Pump();
  TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, hwnd_, 0};
  ASSERT_TRUE(TrackMouseEvent(&track));
  // Starts at x = 600, clear of the first window's right edge at 500, so moving here really leaves
  // that window.
  HWND other = Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, {600, 100, 800, 300});
  user::MoveTo(other, 5, 5);
  Pump();
  const auto leaves = Log({WM_MOUSELEAVE});
  ASSERT_EQ(leaves.size(), 1u);
  EXPECT_EQ(leaves[0].hwnd, hwnd_);
}

// Runs on a manual clock. After 300 ms nothing is reported; the move restarts the count, so 300 ms
// more is still too short, though 600 have passed in all. Another 200 make 500 since the move,
// which is past the default hover time.
TEST_F(HeadlessUserTest, HoverIsReportedOnceAfterThePointerRests) {
  win32::InstallManualClock();
  user::MoveTo(hwnd_, 10, 10);
  Pump();
  TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_HOVER, hwnd_, HOVER_DEFAULT};
  ASSERT_TRUE(TrackMouseEvent(&track));
  win32::RunUntilIdleFor(300);
  EXPECT_TRUE(Log({WM_MOUSEHOVER}).empty());
  user::MoveTo(hwnd_, 20, 20);  // Moving restarts the wait.
  win32::RunUntilIdleFor(300);
  EXPECT_TRUE(Log({WM_MOUSEHOVER}).empty());
  win32::RunUntilIdleFor(200);
  const auto hovers = Log({WM_MOUSEHOVER});
  ASSERT_EQ(hovers.size(), 1u);
  EXPECT_EQ(hovers[0].lparam, MAKELPARAM(20, 20));
  user::MoveTo(hwnd_, 30, 30);  // Tracking ended with the report.
  win32::RunUntilIdleFor(1000);
  EXPECT_EQ(Log({WM_MOUSEHOVER}).size(), 1u);
}

TEST_F(HeadlessUserTest, ActionsOnDeadWindowsAreRefused) {
  const HWND dead = reinterpret_cast<HWND>(0x7777770);
  EXPECT_FALSE(user::ClickAt(dead, 1, 1));
  EXPECT_FALSE(user::Wheel(dead, 1, 1, 120));
  EXPECT_FALSE(user::PressKey(dead, 'A'));
  // Without a focus window, the null target that works in `KeyTest` has nobody to go to and is
  // refused.
  SetFocus(nullptr);
  EXPECT_FALSE(user::PressKey(nullptr, 'A'));  // No focus window to receive it.
  // Input already queued for a window that is destroyed is dropped.
  user::ClickAt(hwnd_, 1, 1);
  // Destroyed before the pump, while the click is still queued. The pump must then discard that
  // input instead of delivering it.
  DestroyWindow(hwnd_);
  Clear();
  Pump();
  EXPECT_TRUE(MouseMessages().empty());
}

}  // namespace
}  // namespace win32_test
