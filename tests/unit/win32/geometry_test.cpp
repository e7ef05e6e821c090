// Moving and sizing windows, coordinates, and the repaints that follow.
#include <gmock/gmock.h>

#include "win32_test_support.h"

using ::testing::ElementsAre;

namespace win32_test {
namespace {

using GeometryTest = WindowTest;

// `to` holds screen edges, not a position and a size, so it can be compared directly with what
// `GetWindowRect` returns.
struct MoveCase {
  const char* name;
  RECT to;
  std::vector<UINT> messages;  // Among WM_MOVE and WM_SIZE.
};

class MoveWindowTest : public WindowTest, public ::testing::WithParamInterface<MoveCase> {};

// The window starts at (100, 100) with a size of 400 x 300. "Position" goes to {0, 0, 400, 300},
// which is still 400 x 300, so only WM_MOVE may appear; "Size" keeps the corner and may give only
// WM_SIZE.
TEST_P(MoveWindowTest, SendsMoveAndSizeOnlyForWhatChanged) {
  const MoveCase c = GetParam();
  HWND hwnd = Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, {100, 100, 500, 400});
  Clear();
  // `MoveWindow` takes a width and a height, hence the subtraction: {10, 20, 210, 220} becomes 200
  // x 200 at (10, 20).
  ASSERT_TRUE(MoveWindow(hwnd, c.to.left, c.to.top, c.to.right - c.to.left, c.to.bottom - c.to.top, TRUE));
  EXPECT_EQ(Messages({WM_MOVE, WM_SIZE}), c.messages);
  RECT rect{};
  GetWindowRect(hwnd, &rect);
  EXPECT_TRUE(EqualRect(&rect, &c.to));
  GetClientRect(hwnd, &rect);
  // A client rectangle starts at zero, so right and bottom are its size. Equality with the outer
  // size means that windows here have no frame, even with WS_OVERLAPPEDWINDOW.
  EXPECT_EQ(rect.right, c.to.right - c.to.left);
  EXPECT_EQ(rect.bottom, c.to.bottom - c.to.top);
}

INSTANTIATE_TEST_SUITE_P(Moves, MoveWindowTest,
                         ::testing::Values(MoveCase{"Nothing", {100, 100, 500, 400}, {}},
                                           MoveCase{"Position", {0, 0, 400, 300}, {WM_MOVE}},
                                           MoveCase{"Size", {100, 100, 700, 500}, {WM_SIZE}},
                                           MoveCase{"Both", {10, 20, 210, 220}, {WM_MOVE, WM_SIZE}}),
                         [](const auto& info) { return info.param.name; });

TEST_F(GeometryTest, SizeMessageCarriesTheClientSize) {
  HWND hwnd = Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  Clear();
  MoveWindow(hwnd, 0, 0, 640, 480, FALSE);
  const auto size = Log({WM_SIZE});
  ASSERT_EQ(size.size(), 1u);
  EXPECT_EQ(size[0].wparam, static_cast<WPARAM>(SIZE_RESTORED));
  // The width is in the low word and the height in the high word.
  EXPECT_EQ(size[0].lparam, MAKELPARAM(640, 480));
  EXPECT_THAT(Messages({WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE}),
              ElementsAre(WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE));
}

TEST_F(GeometryTest, RepaintFlagDecidesTheInvalidation) {
  HWND hwnd = Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  // Lets the first paint happen, so that the update region is empty before the flag is tried.
  Pump();
  MoveWindow(hwnd, 100, 100, 300, 300, FALSE);
  EXPECT_FALSE(GetUpdateRect(hwnd, nullptr, FALSE));
  // The width has to change from 300 to 350 here, and the update rectangle must reach the new
  // right edge.
  MoveWindow(hwnd, 100, 100, 350, 300, TRUE);
  RECT update{};
  EXPECT_TRUE(GetUpdateRect(hwnd, &update, FALSE));
  EXPECT_EQ(update.right, 350);
}

TEST_F(GeometryTest, SetWindowPosHonoursNoMoveAndNoSize) {
  HWND hwnd = Create(WS_OVERLAPPEDWINDOW, nullptr, {10, 10, 210, 210});
  // SWP_NOSIZE makes the 999s irrelevant: the window keeps its 200 x 200 and ends at {50, 50, 250,
  // 250}.
  SetWindowPos(hwnd, nullptr, 50, 50, 999, 999, SWP_NOSIZE | SWP_NOZORDER);
  RECT rect{};
  GetWindowRect(hwnd, &rect);
  EXPECT_TRUE(SameRect(rect, RECT{50, 50, 250, 250}));
  // Now the position is ignored instead: 300 x 200 from the kept corner (50, 50) gives {50, 50,
  // 350, 250}.
  SetWindowPos(hwnd, nullptr, 0, 0, 300, 200, SWP_NOMOVE | SWP_NOZORDER);
  GetWindowRect(hwnd, &rect);
  EXPECT_TRUE(SameRect(rect, RECT{50, 50, 350, 250}));
  SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
  EXPECT_TRUE(IsWindowVisible(hwnd));
}

TEST_F(GeometryTest, ChildCoordinatesAreRelativeToTheParentClientArea) {
  HWND parent = Create(WS_OVERLAPPEDWINDOW, nullptr, {100, 200, 500, 600});
  // The rectangle is relative to the parent's client area, whose origin is (100, 200) on the
  // screen, so the child's screen corner is (110, 220).
  HWND child = Create(WS_CHILD, parent, {10, 20, 60, 70});
  RECT rect{};
  GetWindowRect(child, &rect);
  EXPECT_TRUE(SameRect(rect, RECT{110, 220, 160, 270}));
  POINT point{5, 5};
  // Client (5, 5) plus the child's corner (110, 220) is (115, 225). Taking off the parent's origin
  // (100, 200) below leaves (15, 25).
  ClientToScreen(child, &point);
  EXPECT_EQ(point.x, 115);
  EXPECT_EQ(point.y, 225);
  ScreenToClient(parent, &point);
  EXPECT_EQ(point.x, 15);
  EXPECT_EQ(point.y, 25);
  // Children follow the parent without being moved themselves: with the parent at 0, the child's
  // left edge is its own offset, 10.
  MoveWindow(parent, 0, 0, 400, 400, FALSE);
  GetWindowRect(child, &rect);
  EXPECT_EQ(rect.left, 10);
}

TEST_F(GeometryTest, TopLevelSizeStaysWithinTheTrackingLimits) {
  HWND hwnd = Create(WS_OVERLAPPEDWINDOW);
  // With the window at the origin, right and bottom equal width and height, so they can be
  // compared with the minimum tracking sizes.
  MoveWindow(hwnd, 0, 0, 1, 1, FALSE);
  RECT rect{};
  GetWindowRect(hwnd, &rect);
  EXPECT_EQ(rect.right, GetSystemMetrics(SM_CXMINTRACK));
  EXPECT_EQ(rect.bottom, GetSystemMetrics(SM_CYMINTRACK));
  // A child may be any size.
  HWND child = Create(WS_CHILD, hwnd, {0, 0, 1, 1});
  GetClientRect(child, &rect);
  EXPECT_EQ(rect.right, 1);
}

TEST_F(GeometryTest, PaintingValidatesAndErasesOnce) {
  HWND hwnd = Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  Pump();
  Clear();
  const RECT first{10, 10, 20, 20};
  const RECT second{30, 30, 40, 40};
  InvalidateRect(hwnd, &first, TRUE);
  // FALSE adds no erase request, but it does not withdraw the one made by the first call either,
  // so WM_ERASEBKGND is still expected below.
  InvalidateRect(hwnd, &second, FALSE);
  RECT update{};
  ASSERT_TRUE(GetUpdateRect(hwnd, &update, FALSE));
  // `GetUpdateRect` reports the bounding box of both areas, including the gap between them.
  EXPECT_TRUE(SameRect(update, RECT{10, 10, 40, 40}));
  // `UpdateWindow` sends WM_PAINT directly, so no pump is needed. The erase comes second because
  // it is sent from within the handling of the paint.
  EXPECT_TRUE(UpdateWindow(hwnd));
  EXPECT_THAT(Messages({WM_PAINT, WM_ERASEBKGND}), ElementsAre(WM_PAINT, WM_ERASEBKGND));
  EXPECT_FALSE(GetUpdateRect(hwnd, nullptr, FALSE));
  Clear();
  UpdateWindow(hwnd);  // Nothing to paint any more.
  EXPECT_TRUE(Messages({WM_PAINT}).empty());
}

TEST_F(GeometryTest, BeginPaintReportsTheRegionAndDeviceContext) {
  HWND hwnd = Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  Pump();
  const RECT area{-5, -5, 20, 20};
  InvalidateRect(hwnd, &area, FALSE);
  PAINTSTRUCT ps{};
  HDC hdc = BeginPaint(hwnd, &ps);
  ASSERT_NE(hdc, nullptr);
  EXPECT_EQ(WindowFromDC(hdc), hwnd);
  EXPECT_TRUE(SameRect(ps.rcPaint, RECT{0, 0, 20, 20}));  // Clipped to the client area.
  EXPECT_FALSE(ps.fErase);
  EXPECT_TRUE(EndPaint(hwnd, &ps));
  // `EndPaint` ends the link between the device context and the window, so the handle must not be
  // used after it.
  EXPECT_EQ(WindowFromDC(hdc), nullptr);
  EXPECT_EQ(BeginPaint(hwnd, nullptr), nullptr);
}

}  // namespace
}  // namespace win32_test
