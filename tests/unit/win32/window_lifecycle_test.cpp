// Creation and destruction: message order, refusals, ownership.
#include <gmock/gmock.h>

#include "win32_test_support.h"

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace win32_test {
namespace {

// The order tests filter on this list. It includes both destroy messages, so that an unexpected
// teardown during creation would add elements and fail the exact match.
constexpr UINT kCreationMessages[] = {WM_GETMINMAXINFO, WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE,
                                      WM_SIZE,          WM_MOVE,     WM_SHOWWINDOW, WM_DESTROY,
                                      WM_NCDESTROY,     WM_PARENTNOTIFY};

using WindowLifecycleTest = WindowTest;

TEST_F(WindowLifecycleTest, TopLevelCreationFollowsWindowsOrder) {
  HWND hwnd = Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  ASSERT_NE(hwnd, nullptr);
  // Filtering first keeps unrelated messages, such as activation or painting, out of a comparison
  // that checks the count as well as the order.
  EXPECT_THAT(Messages({std::begin(kCreationMessages), std::end(kCreationMessages)}),
              ElementsAre(WM_GETMINMAXINFO, WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW));
  EXPECT_TRUE(IsWindowVisible(hwnd));
  const auto size = Log({WM_SIZE}).front();
  EXPECT_EQ(size.wparam, static_cast<WPARAM>(SIZE_RESTORED));
  // The fixture's default rectangle {100, 100, 500, 400} is 500 - 100 = 400 wide and 400 - 100 =
  // 300 high. WM_SIZE carries the client size, so the client area is expected to be as large as
  // the rectangle asked for.
  EXPECT_EQ(LOWORD(size.lparam), 400);
  EXPECT_EQ(HIWORD(size.lparam), 300);
}

TEST_F(WindowLifecycleTest, ChildCreationHasNoMinMaxQueryAndNotifiesTheParent) {
  HWND parent = Create();
  // Drops the parent's own creation messages. Both windows write to one log, which is why the
  // WM_PARENTNOTIFY sent to the parent appears after the child's messages.
  Clear();
  HWND child = Create(WS_CHILD, parent, {10, 10, 60, 60});
  ASSERT_NE(child, nullptr);
  EXPECT_THAT(Messages({std::begin(kCreationMessages), std::end(kCreationMessages)}),
              ElementsAre(WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE, WM_PARENTNOTIFY));
  EXPECT_FALSE(IsWindowVisible(child));
  EXPECT_EQ(GetParent(child), parent);
}

TEST_F(WindowLifecycleTest, CreateParamsAndTitleReachTheProcedure) {
  int payload = 0;
  LPVOID seen = nullptr;
  // The callback only looks: returning nullopt lets WM_CREATE go on to the default handling. The
  // CREATESTRUCTW is valid only during the message, so just the pointer inside it is kept.
  SetAnswer([&](HWND, UINT message, WPARAM, LPARAM lparam) -> std::optional<LRESULT> {
    if (message == WM_CREATE) seen = reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams;
    return std::nullopt;
  });
  HWND hwnd = CreateWindowExW(0, kClass, L"标题", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                              GetModuleHandleW(nullptr), &payload);
  EXPECT_EQ(seen, &payload);
  wchar_t title[16] = {};
  EXPECT_EQ(GetWindowTextW(hwnd, title, 16), 2);
  EXPECT_STREQ(title, L"标题");
}

// One refused creation: `answer` is the value that makes `message` fail, FALSE for WM_NCCREATE and
// -1 for WM_CREATE. `name` becomes part of the test's name, so it must be unique and alphanumeric.
struct Refusal {
  const char* name;
  UINT message;
  LRESULT answer;
  std::vector<UINT> tail;  // Messages after the refusal.
};

class RefusalTest : public WindowTest, public ::testing::WithParamInterface<Refusal> {};

// Create() returns null here, so the handle can only be caught inside the callback. It is then
// used to check that the half-made window no longer exists.
TEST_P(RefusalTest, RefusedCreationDestroysTheWindow) {
  const Refusal refusal = GetParam();
  HWND refused = nullptr;
  SetAnswer([&](HWND hwnd, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (message != refusal.message) return std::nullopt;
    refused = hwnd;
    return refusal.answer;
  });
  EXPECT_EQ(Create(), nullptr);
  ASSERT_NE(refused, nullptr);
  EXPECT_FALSE(IsWindow(refused));
  std::vector<UINT> after;
  bool seen = false;
  for (UINT message : Messages()) {
    // The push comes before `seen` is updated, so the refused message itself stays out of `after`
    // and only what follows it is compared.
    if (seen) after.push_back(message);
    seen = seen || message == refusal.message;
  }
  EXPECT_THAT(after, ElementsAreArray(refusal.tail));
}

// A refusal at WM_NCCREATE comes before WM_CREATE, so only WM_NCDESTROY follows. A refusal at
// WM_CREATE gets the full WM_DESTROY, WM_NCDESTROY pair.
INSTANTIATE_TEST_SUITE_P(Refusals, RefusalTest,
                         ::testing::Values(Refusal{"NcCreate", WM_NCCREATE, FALSE, {WM_NCDESTROY}},
                                           Refusal{"Create", WM_CREATE, -1, {WM_DESTROY, WM_NCDESTROY}}),
                         [](const auto& info) { return info.param.name; });

TEST_F(WindowLifecycleTest, DefaultPositionAndSizeUseTheWorkArea) {
  HWND top = CreateWindowExW(0, kClass, L"", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, 0, CW_USEDEFAULT, 0, nullptr,
                             nullptr, nullptr, nullptr);
  RECT rect{};
  GetWindowRect(top, &rect);
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  EXPECT_GT(rect.right - rect.left, 0);
  EXPECT_GT(rect.bottom - rect.top, 0);
  EXPECT_GE(rect.left, work.left);
  EXPECT_LE(rect.bottom, work.bottom);
  // CW_USEDEFAULT picks a position and size only for overlapped windows. For a child it yields a
  // zero size, hence the empty client rectangle.
  HWND child = CreateWindowExW(0, kClass, L"", WS_CHILD, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                               top, nullptr, nullptr, nullptr);
  GetClientRect(child, &rect);
  EXPECT_TRUE(IsRectEmpty(&rect));
}

TEST_F(WindowLifecycleTest, DestructionOrderCoversOwnedWindowsAndChildren) {
  HWND parent = Create();
  HWND child = Create(WS_CHILD, parent, {0, 0, 10, 10});
  HWND grandchild = Create(WS_CHILD, child, {0, 0, 5, 5});
  // WS_POPUP without WS_CHILD makes `parent` the owner, not the parent. The next assertion
  // confirms this, because the expected order depends on it.
  HWND owned = Create(WS_POPUP, parent);
  ASSERT_EQ(GetWindow(owned, GW_OWNER), parent);
  Clear();
  ASSERT_TRUE(DestroyWindow(parent));
  std::vector<std::pair<HWND, UINT>> order;
  for (const auto& received : Log({WM_DESTROY, WM_NCDESTROY})) order.emplace_back(received.hwnd, received.message);
  // The owned window is finished completely before the parent's first message. WM_DESTROY then
  // runs from parent to grandchild, and WM_NCDESTROY runs back from grandchild to parent.
  EXPECT_THAT(order, ElementsAre(std::pair{owned, UINT{WM_DESTROY}}, std::pair{owned, UINT{WM_NCDESTROY}},
                                 std::pair{parent, UINT{WM_DESTROY}}, std::pair{child, UINT{WM_DESTROY}},
                                 std::pair{grandchild, UINT{WM_DESTROY}}, std::pair{grandchild, UINT{WM_NCDESTROY}},
                                 std::pair{child, UINT{WM_NCDESTROY}}, std::pair{parent, UINT{WM_NCDESTROY}}));
  for (HWND hwnd : {parent, child, grandchild, owned}) EXPECT_FALSE(IsWindow(hwnd));
}

// DestroyWindow is re-entered from WM_DESTROY and called again once the window is gone. However
// often it is called, the window must see exactly one WM_NCDESTROY.
TEST_F(WindowLifecycleTest, DestroyingItselfWhileDispatchingIsSafe) {
  HWND hwnd = Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  SetAnswer([](HWND self, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (message == WM_USER) {
      DestroyWindow(self);
      DestroyWindow(self);  // Again, from inside its own destruction path.
      return 0;
    }
    if (message == WM_DESTROY) DestroyWindow(self);
    return std::nullopt;
  });
  PostMessageW(hwnd, WM_USER, 0, 0);
  // Both messages are queued before Pump() runs. The first destroys the window, so the second must
  // be dropped without reaching the procedure.
  PostMessageW(hwnd, WM_USER + 1, 0, 0);  // For a window that will be gone.
  Pump();
  EXPECT_FALSE(IsWindow(hwnd));
  EXPECT_EQ(Messages({WM_NCDESTROY}).size(), 1u);
  EXPECT_TRUE(Messages({WM_USER + 1}).empty());
}

// The steps build on each other: the class must exist before the test body, a live window blocks
// unregistering, and after DestroyWindow the class can go. Each GetLastError must directly follow
// the call it explains, as another call may overwrite the value.
TEST_F(WindowLifecycleTest, ClassesRegisterOnceAndUnregisterWhenUnused) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = DefWindowProcW;
  wc.lpszClassName = L"recordingwindow";  // Names compare without case.
  EXPECT_EQ(RegisterClassExW(&wc), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_ALREADY_EXISTS));
  HWND hwnd = Create();
  EXPECT_FALSE(UnregisterClassW(kClass, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_HAS_WINDOWS));
  DestroyWindow(hwnd);
  EXPECT_TRUE(UnregisterClassW(kClass, nullptr));
  EXPECT_EQ(Create(), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CANNOT_FIND_WND_CLASS));
}

TEST_F(WindowLifecycleTest, ClassRecordsWhatWasRegistered) {
  WNDCLASSEXW wc{};
  wc.cbSize = 48;  // The size a 32-bit build writes.
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = DefWindowProcW;
  // A system colour index is passed as a brush with 1 added, so that index 0 is not mistaken for a
  // null brush.
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpszClassName = L"Win32WndClass";
  const ATOM atom = RegisterClassExW(&wc);
  ASSERT_NE(atom, 0);
  WNDCLASSEXW info{};
  info.cbSize = sizeof(info);
  // The lookup uses another letter case and expects the atom itself, not merely a nonzero result.
  EXPECT_EQ(GetClassInfoExW(nullptr, L"WIN32WNDCLASS", &info), atom);
  EXPECT_EQ(info.style, static_cast<UINT>(CS_HREDRAW | CS_VREDRAW));
  EXPECT_EQ(info.hbrBackground, reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
  // The atom stands in for the class name. GetClassNameW must still return the name in its
  // registered case, 13 characters without the terminator.
  HWND hwnd = CreateWindowExW(0, MAKEINTRESOURCEW(atom), L"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  wchar_t name[32] = {};
  EXPECT_EQ(GetClassNameW(hwnd, name, 32), 13);
  EXPECT_STREQ(name, L"Win32WndClass");
}

}  // namespace
}  // namespace win32_test
