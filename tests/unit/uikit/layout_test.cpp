/*
 * Checks where the layout containers put their children, using a table of cases that each name a
 * container, its rectangle, attribute lists and the expected child rectangles. One parameterised
 * test builds the container, applies the attributes, adds the children and calls SetPos, which
 * places them. A separate test covers the update flag: a child's change raises it on the parent,
 * and the next SetPos lowers it through a fresh layout.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "UIlib.h"
#include "uikit_test_support.h"

using namespace DuiLib;

namespace {

struct LayoutCase {
  const char* title;
  const wchar_t* layout;  // "VerticalLayout", "HorizontalLayout" or "Container"
  RECT rc;
  const wchar_t* layout_attributes;
  std::vector<const wchar_t*> children;   // attribute lists
  // Matches children by index, so it needs an entry for each child, also for one that is not
  // placed.
  std::vector<std::optional<RECT>> expected;  // no value: not placed (invisible)
};

// A name other than the two layouts gives a plain container, so a misspelt kind shows up as wrong
// positions, not as an error.
std::unique_ptr<CContainerUI> MakeLayout(const std::wstring& kind) {
  if (kind == L"VerticalLayout") return std::make_unique<CVerticalLayoutUI>();
  if (kind == L"HorizontalLayout") return std::make_unique<CHorizontalLayoutUI>();
  return std::make_unique<CContainerUI>();
}

class LayoutTest : public uikit_test::KitTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(LayoutTest, PlacesChildren) {
  const LayoutCase& c = GetParam();
  auto layout = MakeLayout(c.layout);
  layout->ApplyAttributeList(c.layout_attributes);
  std::vector<CControlUI*> children;
  for (const wchar_t* attributes : c.children) {
    auto* child = new CControlUI;
    child->ApplyAttributeList(attributes);
    // The layout is handed the child; the list beside it only keeps pointers for reading the
    // positions afterwards.
    layout->Add(child);
    children.push_back(child);
  }
  layout->SetPos(c.rc);
  // Stops the test on a mismatch, because the loop below indexes both lists with the same counter.
  ASSERT_EQ(c.expected.size(), children.size());
  for (size_t i = 0; i < children.size(); ++i) {
    if (!c.expected[i]) {
      continue;
    }
    const RECT& want = *c.expected[i];
    const RECT& got = children[i]->GetPos();
    EXPECT_EQ(want.left, got.left) << c.title << " child " << i;
    EXPECT_EQ(want.top, got.top) << c.title << " child " << i;
    EXPECT_EQ(want.right, got.right) << c.title << " child " << i;
    EXPECT_EQ(want.bottom, got.bottom) << c.title << " child " << i;
  }
}

// Stretching children share what fixed sizes, insets and gaps leave. In the inset case 100 - 20 -
// 10 leaves 70: two children get 23 and the last gets 24, ending exactly at 90. With a maximum
// height the shares stay at 50 each: the first is cut to 20 and the second keeps its 50, ending at
// 70. A float child ignores the flow, so offset 5,6 in a container at 10,20 gives 15,26. On
// overflow the stretcher gets no height.
const LayoutCase kCases[] = {
    {"vertical fixed then two stretching",
     L"VerticalLayout", {0, 0, 100, 300}, L"",
     {L"height=\"50\"", L"", L""},
     {RECT{0, 0, 100, 50}, RECT{0, 50, 100, 175}, RECT{0, 175, 100, 300}}},
    {"vertical inset and child padding, last stretcher takes the remainder",
     L"VerticalLayout", {0, 0, 100, 100}, L"inset=\"10,10,10,10\" childpadding=\"5\"",
     {L"", L"", L""},
     {RECT{10, 10, 90, 33}, RECT{10, 38, 90, 61}, RECT{10, 66, 90, 90}}},
    {"vertical child padding is kept free",
     L"VerticalLayout", {0, 0, 100, 100}, L"",
     {L"height=\"20\" padding=\"5,2,5,3\"", L""},
     {RECT{5, 2, 95, 22}, RECT{0, 25, 100, 100}}},
    {"vertical invisible child takes no room, fixed width kept",
     L"VerticalLayout", {0, 0, 100, 100}, L"",
     {L"width=\"30\" height=\"10\"", L"height=\"40\" visible=\"false\"", L""},
     {RECT{0, 0, 30, 10}, std::nullopt, RECT{0, 10, 100, 100}}},
    {"vertical max height clamps a stretcher",
     L"VerticalLayout", {0, 0, 100, 100}, L"",
     {L"maxheight=\"20\"", L""},
     {RECT{0, 0, 100, 20}, RECT{0, 20, 100, 70}}},
    {"vertical float child sits at its offset",
     L"VerticalLayout", {10, 20, 110, 120}, L"",
     {L"float=\"true\" pos=\"5,6,30,40\"", L""},
     {RECT{15, 26, 40, 60}, RECT{10, 20, 110, 120}}},
    {"vertical overflow keeps fixed sizes",
     L"VerticalLayout", {0, 0, 100, 50}, L"",
     {L"height=\"40\"", L"height=\"40\"", L""},
     {RECT{0, 0, 100, 40}, RECT{0, 40, 100, 80}, RECT{0, 80, 100, 80}}},
    {"horizontal fixed and stretching",
     L"HorizontalLayout", {0, 0, 300, 40}, L"",
     {L"width=\"25\"", L"", L"width=\"75\""},
     {RECT{0, 0, 25, 40}, RECT{25, 0, 225, 40}, RECT{225, 0, 300, 40}}},
    {"horizontal inset, padding and fixed height",
     L"HorizontalLayout", {0, 0, 100, 50}, L"inset=\"2,2,2,2\" childpadding=\"4\"",
     {L"height=\"10\"", L"padding=\"1,1,1,1\""},
     {RECT{2, 2, 47, 12}, RECT{52, 3, 97, 47}}},
    {"plain container stacks its children",
     L"Container", {0, 0, 100, 100}, L"inset=\"1,1,1,1\"",
     {L"", L"width=\"10\" height=\"20\"", L"padding=\"5,5,5,5\""},
     {RECT{1, 1, 99, 99}, RECT{1, 1, 11, 21}, RECT{6, 6, 94, 94}}},
};

INSTANTIATE_TEST_SUITE_P(Figures, LayoutTest, ::testing::ValuesIn(kCases));

TEST(LayoutNeedsTest, ChangesAskTheParentForLayout) {
  CVerticalLayoutUI layout;
  auto* child = new CControlUI;
  layout.Add(child);
  layout.SetPos({0, 0, 10, 10});
  // SetPos has done the layout, so nothing is pending before the child changes.
  EXPECT_FALSE(layout.IsUpdateNeeded());
  child->SetFixedHeight(5);
  EXPECT_TRUE(layout.IsUpdateNeeded());
  // The rectangle is the same as before, so a SetPos that skipped unchanged rectangles would leave
  // the child at its old height.
  layout.SetPos({0, 0, 10, 10});
  EXPECT_EQ(5, child->GetHeight());
}

}  // namespace
