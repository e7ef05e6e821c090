// Inbound display events: what a backend reports becomes Windows' messages,
// in Windows' order, for the right window and with the right parameters.
#include <gmock/gmock.h>
#include <shellapi.h>

#include <functional>
#include <thread>

#include "win32/display_events.h"
#include "win32/testing/headless_display.h"
#include "win32/testing/headless_user.h"
#include "win32_test_support.h"

namespace win32_test {
namespace {

namespace events = win32::events;
using win32::Modifiers;
using win32::MouseButton;

// WM_APP and above is the range left to applications, so the callback cannot be mistaken for a
// system message in the log.
constexpr UINT kTrayCallback = WM_APP + 5;
constexpr UINT kTrayId = 9;

class DisplayEventsTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // This window's origin is (100, 100) and the tests treat it as the client origin too. Client
    // point (10, 20) is therefore screen point (110, 120), which the wheel and hit-test
    // expectations rely on.
    main_ = Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, {100, 100, 500, 400});
    // Created last, so it is the active window and holds the focus.
    other_ = Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, {600, 100, 900, 400}, kDoubleClickClass);
    NOTIFYICONDATAW icon{};
    icon.cbSize = sizeof(icon);
    icon.hWnd = main_;
    icon.uID = kTrayId;
    // Only the callback message is supplied, with no picture or tip, since the tray tests look at
    // nothing but the notifications sent to the owner.
    icon.uFlags = NIF_MESSAGE;
    icon.uCallbackMessage = kTrayCallback;
    ASSERT_TRUE(Shell_NotifyIconW(NIM_ADD, &icon));
    // Creation, activation and paint messages are run and then dropped, so each test's log starts
    // with its own event.
    Pump();
    Clear();
  }

  HWND main_ = nullptr;
  HWND other_ = nullptr;
};

enum class Who { Main, Other };

// One message the log must hold. An empty wparam or lparam means the value is not checked, as for
// WM_WINDOWPOSCHANGED, whose lparam is a pointer.
struct Expected {
  Who who;
  UINT message;
  std::optional<WPARAM> wparam;
  std::optional<LPARAM> lparam;
};

struct EventCase {
  const char* name;
  // The windows come in as arguments because the cases are built outside any test, where the
  // fixture's handles do not exist. The result says whether the report was accepted.
  std::function<bool(HWND main, HWND other)> report;
  // Only these messages are compared. The list names related messages as well as the expected
  // ones, so an extra move or focus change fails the case.
  std::vector<UINT> watched;
  std::vector<Expected> expected;
};

class EventTableTest : public DisplayEventsTest, public ::testing::WithParamInterface<EventCase> {};

TEST_P(EventTableTest, BecomesWindowsMessagesInOrder) {
  const EventCase& c = GetParam();
  // A report may only queue its work, so its messages are looked at after Pump has run.
  ASSERT_TRUE(c.report(main_, other_));
  Pump();
  const auto log = Log(c.watched);
  // This has to stop the test on a mismatch, because the loop uses one index for both lists. It
  // also covers the cases that expect no message at all.
  ASSERT_EQ(log.size(), c.expected.size());
  for (std::size_t i = 0; i < log.size(); ++i) {
    SCOPED_TRACE(i);
    const Expected& want = c.expected[i];
    EXPECT_EQ(log[i].hwnd, want.who == Who::Main ? main_ : other_);
    EXPECT_EQ(log[i].message, want.message);
    if (want.wparam) {
      EXPECT_EQ(log[i].wparam, *want.wparam);
    }
    if (want.lparam) {
      EXPECT_EQ(log[i].lparam, *want.lparam);
    }
  }
}

const std::vector<UINT> kMouse = {WM_MOUSEMOVE,   WM_LBUTTONDOWN, WM_LBUTTONUP,   WM_LBUTTONDBLCLK,
                                  WM_RBUTTONDOWN, WM_RBUTTONUP,   WM_MBUTTONDOWN, WM_MBUTTONUP};
const std::vector<UINT> kKeys = {WM_KEYDOWN, WM_KEYUP, WM_SYSKEYDOWN, WM_SYSKEYUP, WM_CHAR, WM_SYSCHAR};
// The second window is active after set-up, so activating the first starts with the second losing
// its state. Both windows get their activation messages before the focus moves.
const std::vector<UINT> kActivation = {WM_NCACTIVATE, WM_ACTIVATE, WM_KILLFOCUS, WM_SETFOCUS};
// The bits of a key release: repeat count 1 in the low word, bit 30 for a key that was down before
// and bit 31 for the release itself.
constexpr LPARAM kKeyUpData = static_cast<LPARAM>(0xC0000001u);

// Some expected values are worked out. Control with C types 3, C being the third letter. Alt sets
// bit 29 of the lparam and turns the key messages into their WM_SYS forms. The rectangle {200,
// 150, 800, 650} gives WM_SIZE 600 by 500. Without a reported character, A with no modifiers types
// a lower-case a. The desktop's close request passes through WM_SYSCOMMAND before WM_CLOSE, so a
// program can step in at either one.
INSTANTIATE_TEST_SUITE_P(
    Events, EventTableTest,
    ::testing::Values(
        EventCase{"PointerMove",
                  [](HWND main, HWND) { return events::PointerMoved(main, {30, 40}, Modifiers::None); },
                  kMouse,
                  {{Who::Main, WM_MOUSEMOVE, 0, MAKELPARAM(30, 40)}}},
        EventCase{"PressElsewhereMovesFirst",
                  [](HWND main, HWND) {
                    // The pointer was not at this point yet, so a move is made up before the
                    // press. The move carries only MK_SHIFT, since the button is not down until
                    // the second message.
                    return events::ButtonPressed(main, {30, 40}, MouseButton::Left, Modifiers::Shift);
                  },
                  kMouse,
                  {{Who::Main, WM_MOUSEMOVE, MK_SHIFT, MAKELPARAM(30, 40)},
                   {Who::Main, WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, MAKELPARAM(30, 40)}}},
        EventCase{"PressWherePointerIsDoesNotMove",
                  [](HWND main, HWND) {
                    // The first report puts the pointer at (7, 8), so the press there adds no
                    // second WM_MOUSEMOVE.
                    return events::PointerMoved(main, {7, 8}, Modifiers::None) &&
                           events::ButtonPressed(main, {7, 8}, MouseButton::Middle, Modifiers::None);
                  },
                  kMouse,
                  {{Who::Main, WM_MOUSEMOVE, 0, MAKELPARAM(7, 8)},
                   {Who::Main, WM_MBUTTONDOWN, MK_MBUTTON, MAKELPARAM(7, 8)}}},
        EventCase{"ReleaseDropsItsButton",
                  [](HWND main, HWND) {
                    // The modifiers describe the moment before the release, with the right button
                    // still held. The made-up move keeps MK_RBUTTON, and WM_RBUTTONUP drops it but
                    // keeps MK_CONTROL.
                    return events::ButtonReleased(main, {5, 6}, MouseButton::Right,
                                                  Modifiers::RightButton | Modifiers::Control);
                  },
                  kMouse,
                  {{Who::Main, WM_MOUSEMOVE, MK_RBUTTON | MK_CONTROL, MAKELPARAM(5, 6)},
                   {Who::Main, WM_RBUTTONUP, MK_CONTROL, MAKELPARAM(5, 6)}}},
        EventCase{"DoubleClickWithDblClks",
                  [](HWND, HWND other) {
                    // The second window uses the double-click class, so the report becomes
                    // WM_LBUTTONDBLCLK. The next case sends the same report to the first window.
                    return events::PointerMoved(other, {3, 4}, Modifiers::None) &&
                           events::DoubleClicked(other, {3, 4}, MouseButton::Left, Modifiers::None);
                  },
                  kMouse,
                  {{Who::Other, WM_MOUSEMOVE, 0, MAKELPARAM(3, 4)},
                   {Who::Other, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(3, 4)}}},
        EventCase{"DoubleClickWithoutDblClksIsAPress",
                  [](HWND main, HWND) {
                    // This window's class does not ask for double clicks, so the same report must
                    // arrive as an ordinary press and not get lost.
                    return events::PointerMoved(main, {3, 4}, Modifiers::None) &&
                           events::DoubleClicked(main, {3, 4}, MouseButton::Left, Modifiers::None);
                  },
                  kMouse,
                  {{Who::Main, WM_MOUSEMOVE, 0, MAKELPARAM(3, 4)},
                   {Who::Main, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 4)}}},
        EventCase{"WheelInScreenCoordinates",
                  [](HWND main, HWND) { return events::WheelTurned(main, {10, 20}, -WHEEL_DELTA, Modifiers::Control); },
                  {WM_MOUSEWHEEL, WM_MOUSEMOVE},
                  {{Who::Main, WM_MOUSEWHEEL, MAKEWPARAM(MK_CONTROL, static_cast<WORD>(-WHEEL_DELTA)),
                    MAKELPARAM(110, 120)}}},
        EventCase{"KeyTypesByTheUSLayoutWithoutACharacter",
                  [](HWND main, HWND) { return events::KeyPressed(main, 'A', 0, Modifiers::None); },
                  kKeys,
                  {{Who::Main, WM_KEYDOWN, 'A', 1}, {Who::Main, WM_CHAR, L'a', 1}}},
        EventCase{"KeyTypesTheReportedCharacter",
                  [](HWND main, HWND) { return events::KeyPressed(main, VK_OEM_7, 0xE4, Modifiers::None); },
                  kKeys,
                  {{Who::Main, WM_KEYDOWN, VK_OEM_7, 1}, {Who::Main, WM_CHAR, 0xE4, 1}}},
        EventCase{"ControlTypesControlCharacters",
                  [](HWND main, HWND) { return events::KeyPressed(main, 'C', L'c', Modifiers::Control); },
                  kKeys,
                  {{Who::Main, WM_KEYDOWN, 'C', 1}, {Who::Main, WM_CHAR, 3, 1}}},
        EventCase{"AltMakesSystemKeys",
                  [](HWND main, HWND) { return events::KeyPressed(main, 'F', L'f', Modifiers::Alt); },
                  kKeys,
                  {{Who::Main, WM_SYSKEYDOWN, 'F', LPARAM{1} | (LPARAM{1} << 29)},
                   {Who::Main, WM_SYSCHAR, L'f', LPARAM{1} | (LPARAM{1} << 29)}}},
        EventCase{"KeyUp",
                  [](HWND main, HWND) { return events::KeyReleased(main, 'A', Modifiers::None); },
                  kKeys,
                  {{Who::Main, WM_KEYUP, 'A', kKeyUpData}}},
        EventCase{"KeysWithoutAWindowGoToTheFocus",
                  [](HWND, HWND) { return events::KeyPressed(nullptr, VK_LEFT, 0, Modifiers::None); },
                  kKeys,
                  {{Who::Other, WM_KEYDOWN, VK_LEFT, 1}}},
        EventCase{"CloseGoesThroughTheSystemMenuCommand",
                  [](HWND main, HWND) { return events::CloseRequested(main); },
                  {WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY},
                  {{Who::Main, WM_SYSCOMMAND, SC_CLOSE, 0}, {Who::Main, WM_CLOSE, 0, 0}, {Who::Main, WM_DESTROY, 0, 0}}},
        EventCase{"ResizeByTheWindowManager",
                  [](HWND main, HWND) { return events::Configured(main, {200, 150, 800, 650}); },
                  {WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE},
                  {{Who::Main, WM_WINDOWPOSCHANGING, 0, std::nullopt},
                   {Who::Main, WM_WINDOWPOSCHANGED, 0, std::nullopt},
                   {Who::Main, WM_MOVE, 0, MAKELPARAM(200, 150)},
                   {Who::Main, WM_SIZE, SIZE_RESTORED, MAKELPARAM(600, 500)}}},
        EventCase{"ExposeRepaints",
                  [](HWND main, HWND) {
                    // This rectangle is gone by the time Pump paints, so Exposed has to take what
                    // it needs from the pointer before it returns.
                    const RECT area{0, 0, 10, 10};
                    return events::Exposed(main, &area);
                  },
                  {WM_PAINT, WM_ERASEBKGND},
                  {{Who::Main, WM_PAINT, 0, 0}, {Who::Main, WM_ERASEBKGND, std::nullopt, 0}}},
        EventCase{"Activation",
                  [](HWND main, HWND) { return events::Activated(main, true); },
                  kActivation,
                  {{Who::Other, WM_NCACTIVATE, FALSE, std::nullopt},
                   {Who::Other, WM_ACTIVATE, WA_INACTIVE, std::nullopt},
                   {Who::Main, WM_NCACTIVATE, TRUE, std::nullopt},
                   {Who::Main, WM_ACTIVATE, WA_ACTIVE, std::nullopt},
                   {Who::Other, WM_KILLFOCUS, std::nullopt, 0},
                   {Who::Main, WM_SETFOCUS, std::nullopt, std::nullopt}}},
        EventCase{"Deactivation",
                  [](HWND, HWND other) { return events::Activated(other, false); },
                  kActivation,
                  {{Who::Other, WM_NCACTIVATE, FALSE, std::nullopt},
                   {Who::Other, WM_ACTIVATE, WA_INACTIVE, 0},
                   {Who::Other, WM_KILLFOCUS, 0, 0}}},
        EventCase{"DeactivatingAnInactiveWindowDoesNothing",
                  [](HWND main, HWND) { return events::Activated(main, false); },
                  kActivation,
                  {}},
        EventCase{"FocusLost",
                  [](HWND, HWND other) { return events::FocusChanged(other, false); },
                  kActivation,
                  {{Who::Other, WM_KILLFOCUS, 0, 0}}},
        EventCase{"FocusGainedKeepsAFocusAlreadyInside",
                  [](HWND, HWND other) { return events::FocusChanged(other, true); },
                  kActivation,
                  {}},
        EventCase{"TrayIconActivated",
                  [](HWND main, HWND) { return events::TrayIconActivated(main, kTrayId); },
                  {kTrayCallback},
                  {{Who::Main, kTrayCallback, kTrayId, WM_LBUTTONDOWN}, {Who::Main, kTrayCallback, kTrayId, WM_LBUTTONUP}}},
        EventCase{"TrayMenuRequested",
                  [](HWND main, HWND) { return events::TrayMenuRequested(main, kTrayId); },
                  {kTrayCallback},
                  {{Who::Main, kTrayCallback, kTrayId, WM_RBUTTONDOWN},
                   {Who::Main, kTrayCallback, kTrayId, WM_RBUTTONUP}}}),
    [](const auto& info) { return info.param.name; });

TEST_F(DisplayEventsTest, HeldKeysShowInKeyStateForTheirMessageOnly) {
  SHORT control = 0;
  SHORT shift = 0;
  SetAnswer([&](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
    // The key state is read inside the handler because it belongs to the message being handled. A
    // read after Pump would not show what the program saw.
    if (message == WM_LBUTTONDOWN) {
      control = GetKeyState(VK_CONTROL);
      shift = GetKeyState(VK_SHIFT);
    }
    return std::nullopt;
  });
  ASSERT_TRUE(events::ButtonPressed(main_, {5, 5}, MouseButton::Left, Modifiers::Control));
  Pump();
  // A held key sets the top bit of the SHORT, which makes it negative. Control is therefore below
  // 0, and Shift, which was not reported, is not.
  EXPECT_LT(control, 0);
  EXPECT_GE(shift, 0);
  EXPECT_GE(GetAsyncKeyState(VK_CONTROL), 0);  // Reported with the event, not pressed by it.
  EXPECT_LT(GetAsyncKeyState(VK_LBUTTON), 0);  // The press itself is held.
  // No Pump follows: the asynchronous state must change with the report itself, before the release
  // message is handled.
  ASSERT_TRUE(events::ButtonReleased(main_, {5, 5}, MouseButton::Left, Modifiers::LeftButton));
  EXPECT_GE(GetAsyncKeyState(VK_LBUTTON), 0);
}

TEST_F(DisplayEventsTest, HitTestAnswersDecideTheMessage) {
  SetAnswer([](HWND, UINT message, WPARAM, LPARAM lparam) -> std::optional<LRESULT> {
    if (message != WM_NCHITTEST) return std::nullopt;
    // The hit test is asked in screen coordinates. The three presses become x 110, dropped as
    // below 120, then (140, 110), a caption hit as y is below 130, then (140, 150), a client hit.
    if (GET_X_LPARAM(lparam) < 120) return HTNOWHERE;  // A transparent strip: dropped.
    return GET_Y_LPARAM(lparam) < 130 ? HTCAPTION : HTCLIENT;
  });
  events::ButtonPressed(main_, {10, 50}, MouseButton::Left, Modifiers::None);
  events::ButtonPressed(main_, {40, 10}, MouseButton::Left, Modifiers::None);
  events::ButtonPressed(main_, {40, 50}, MouseButton::Left, Modifiers::None);
  Pump();
  const auto downs = Log({WM_NCLBUTTONDOWN, WM_LBUTTONDOWN});
  // Three presses give two messages, since HTNOWHERE discards the first one entirely.
  ASSERT_EQ(downs.size(), 2u);
  EXPECT_EQ(downs[0].message, static_cast<UINT>(WM_NCLBUTTONDOWN));
  EXPECT_EQ(downs[0].wparam, static_cast<WPARAM>(HTCAPTION));
  EXPECT_EQ(downs[0].lparam, MAKELPARAM(140, 110));  // Screen coordinates.
  EXPECT_EQ(downs[1].message, static_cast<UINT>(WM_LBUTTONDOWN));
  // The client message keeps the reported point (40, 50), while the caption message above carries
  // the point moved by the window's origin.
  EXPECT_EQ(downs[1].lparam, MAKELPARAM(40, 50));
}

TEST_F(DisplayEventsTest, WindowManagerMovesKeepTheWindowsLimitsAndReachTheBackend) {
  SetAnswer([](HWND, UINT message, WPARAM, LPARAM lparam) -> std::optional<LRESULT> {
    if (message != WM_GETMINMAXINFO) return std::nullopt;
    // The reported rectangle is only 100 by 50. With a minimum of 300 by 200 its corner stays at
    // (10, 20) and its far edges move to 310 and 220.
    reinterpret_cast<MINMAXINFO*>(lparam)->ptMinTrackSize = POINT{300, 200};
    return 0;
  });
  ASSERT_TRUE(events::Configured(main_, {10, 20, 110, 70}));
  RECT rect{};
  GetWindowRect(main_, &rect);
  EXPECT_TRUE(SameRect(rect, {10, 20, 310, 220}));
  // The backend must learn the corrected rectangle. If it kept the one it had reported, the
  // desktop's window and the program's would differ in size.
  const auto mirror = win32::Headless()->Window(main_);
  ASSERT_TRUE(mirror.has_value());
  EXPECT_TRUE(SameRect(mirror->description.rect, rect));
}

TEST_F(DisplayEventsTest, ReportsFromAnotherThreadRunOnTheWindowsThread) {
  std::thread backend([&] {
    // True means only that the report was accepted. The change itself waits for the thread that
    // owns the window.
    EXPECT_TRUE(events::Configured(main_, {0, 0, 640, 480}));
    EXPECT_TRUE(events::Activated(main_, true));
  });
  // Joining before the log is read means that an empty log cannot be a matter of timing: both
  // reports have returned by then.
  backend.join();
  EXPECT_TRUE(Messages({WM_WINDOWPOSCHANGED, WM_ACTIVATE}).empty());  // Nothing ran on the backend's thread.
  // Pumping on the window's own thread runs the waiting reports, after which the rectangle and the
  // foreground window have changed.
  Pump();
  RECT rect{};
  GetWindowRect(main_, &rect);
  EXPECT_TRUE(SameRect(rect, {0, 0, 640, 480}));
  EXPECT_EQ(GetForegroundWindow(), main_);
}

TEST_F(DisplayEventsTest, LeavingTheTopLevelWindowEndsTrackingInsideItOnly) {
  HWND child = Create(WS_CHILD | WS_VISIBLE, main_, {10, 10, 100, 100});
  // The pointer has to be over the child before tracking starts, because asking for WM_MOUSELEAVE
  // with the pointer elsewhere posts it at once.
  ASSERT_TRUE(win32::user::MoveTo(child, 5, 5));
  Pump();
  TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, child, 0};
  ASSERT_TRUE(TrackMouseEvent(&track));
  // Leaving another top-level window is not leaving this one.
  ASSERT_TRUE(events::PointerLeft(other_));
  Pump();
  EXPECT_TRUE(Log({WM_MOUSELEAVE}).empty());
  // The report names the top-level window, but the message must go to the child inside it that
  // asked for tracking.
  ASSERT_TRUE(events::PointerLeft(main_));
  Pump();
  const auto leaves = Log({WM_MOUSELEAVE});
  ASSERT_EQ(leaves.size(), 1u);
  EXPECT_EQ(leaves[0].hwnd, child);
  // Delivered once: tracking ended with it.
  ASSERT_TRUE(events::PointerLeft(main_));
  Pump();
  // The log has not been cleared since the first leave, so a count still at 1 shows that the
  // second report added nothing.
  EXPECT_EQ(Log({WM_MOUSELEAVE}).size(), 1u);
}

TEST_F(DisplayEventsTest, StateChangesByTheDesktopGoThroughSystemCommands) {
  // The steps run in order on one window, each starting in the state the one before left. The
  // second asks for Minimized again and is refused only because the first has already done it, so
  // reordering rows changes their meaning.
  const struct {
    win32::ShowState state;
    // Whether the report is accepted, and with it whether exactly one WM_SYSCOMMAND must follow.
    // Where it is false the command is 0 and is not looked at.
    bool reported;
    WPARAM command;
    bool iconic;
    bool zoomed;
  } steps[] = {
      {win32::ShowState::Minimized, true, SC_MINIMIZE, true, false},
      {win32::ShowState::Minimized, false, 0, true, false},  // Already so: nothing to do.
      {win32::ShowState::Normal, true, SC_RESTORE, false, false},
      {win32::ShowState::Normal, false, 0, false, false},
      {win32::ShowState::Maximized, true, SC_MAXIMIZE, false, true},
      {win32::ShowState::Hidden, false, 0, false, true},  // Not a state the desktop asks for.
      {win32::ShowState::Normal, true, SC_RESTORE, false, false},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(static_cast<int>(step.state));
    // Emptying the log for each step lets the count below stand for this step alone.
    Clear();
    EXPECT_EQ(events::ShowStateChanged(main_, step.state), step.reported);
    Pump();
    const auto commands = Log({WM_SYSCOMMAND});
    if (step.reported) {
      ASSERT_EQ(commands.size(), 1u);
      EXPECT_EQ(commands[0].wparam, step.command);
    } else {
      EXPECT_TRUE(commands.empty());
    }
    // The state is checked after refused steps too. The Hidden report, for instance, must leave
    // the window maximized.
    EXPECT_EQ(IsIconic(main_) != FALSE, step.iconic);
    EXPECT_EQ(IsZoomed(main_) != FALSE, step.zoomed);
  }
}

TEST_F(DisplayEventsTest, CloseIsRefusedWhileTheWindowIsDisabled) {
  // The disabled bit is added to the present style, so the window's other style bits stay as they
  // are.
  SetWindowLongPtrW(main_, GWL_STYLE, GetWindowLongPtrW(main_, GWL_STYLE) | WS_DISABLED);
  EXPECT_FALSE(events::CloseRequested(main_));
  // Pumping shows that the refusal left nothing in the queue that would close the window later.
  Pump();
  EXPECT_TRUE(IsWindow(main_));
  EXPECT_TRUE(Messages({WM_SYSCOMMAND, WM_CLOSE}).empty());
}

TEST_F(DisplayEventsTest, ReportsAboutDeadWindowsAndMissingIconsAreRefused) {
  const HWND dead = reinterpret_cast<HWND>(0x7777770);
  const RECT rect{0, 0, 10, 10};
  // Each report is wrapped in a function so that the loop can run it and print its name on
  // failure. Most use a handle that is no window. The others use the live window with key code
  // 0x100, one past the largest byte value, or with icon 10 when only 9 was added.
  const std::vector<std::pair<const char*, std::function<bool()>>> reports = {
      {"close", [&] { return events::CloseRequested(dead); }},
      {"configure", [&] { return events::Configured(dead, rect); }},
      {"expose", [&] { return events::Exposed(dead, nullptr); }},
      {"activate", [&] { return events::Activated(dead, true); }},
      {"focus", [&] { return events::FocusChanged(dead, true); }},
      {"move", [&] { return events::PointerMoved(dead, {1, 1}, Modifiers::None); }},
      {"press", [&] { return events::ButtonPressed(dead, {1, 1}, MouseButton::Left, Modifiers::None); }},
      {"wheel", [&] { return events::WheelTurned(dead, {1, 1}, WHEEL_DELTA, Modifiers::None); }},
      {"leave", [&] { return events::PointerLeft(dead); }},
      {"minimise", [&] { return events::ShowStateChanged(dead, win32::ShowState::Minimized); }},
      {"key", [&] { return events::KeyPressed(dead, 'A', L'a', Modifiers::None); }},
      {"bad key", [&] { return events::KeyPressed(main_, 0x100, 0, Modifiers::None); }},
      {"tray of dead window", [&] { return events::TrayIconActivated(dead, kTrayId); }},
      {"unknown tray icon", [&] { return events::TrayMenuRequested(main_, kTrayId + 1); }},
  };
  for (const auto& [name, report] : reports) EXPECT_FALSE(report()) << name;
  // A key without a window goes to the focus, as the table above shows. With the focus removed
  // there is no receiver, so the report must be refused.
  SetFocus(nullptr);
  EXPECT_FALSE(events::KeyPressed(nullptr, 'A', L'a', Modifiers::None));  // No focus to receive it.
  Pump();
  EXPECT_TRUE(Messages({WM_KEYDOWN, WM_CHAR, WM_LBUTTONDOWN, kTrayCallback}).empty());
  // The refused press must not leave the left button marked as held, or later input would seem to
  // be a drag.
  EXPECT_GE(GetAsyncKeyState(VK_LBUTTON), 0);
}

}  // namespace
}  // namespace win32_test
