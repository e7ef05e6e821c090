/*
 * Exercises how containers own, order and find their children. Controls that count their own
 * destruction show whether a removal, a RemoveAll() or the container's end deleted a child or left
 * it to the caller. The other tests check which insertions and indexes are refused, the order in
 * which descendants are searched, and the interface names a control answers to.
 */
#include <gtest/gtest.h>

#include "UIlib.h"
#include "uikit_test_support.h"

using namespace DuiLib;

namespace {

// Counts destructions into a shared counter.
class CountedControl : public CControlUI {
 public:
  explicit CountedControl(int* deaths, LPCTSTR name = L"") : deaths_(deaths) { SetName(name); }
  ~CountedControl() override { ++*deaths_; }

 private:
  // Points at a local of the test, which must outlive the control because the destructor writes
  // through it.
  int* deaths_;
};

class ContainerTest : public uikit_test::KitTest {};

TEST_F(ContainerTest, RemoveDestroysUnlessToldNotTo) {
  int deaths = 0;
  auto* container = new CContainerUI;
  auto* kept = new CountedControl(&deaths, L"kept");
  auto* dropped = new CountedControl(&deaths, L"dropped");
  ASSERT_TRUE(container->Add(kept));
  ASSERT_TRUE(container->Add(dropped));
  EXPECT_EQ(container, kept->GetParent());

  EXPECT_TRUE(container->Remove(dropped));
  EXPECT_EQ(1, deaths);
  // The second argument keeps the child alive and hands it back to the test.
  EXPECT_TRUE(container->Remove(kept, true));
  EXPECT_EQ(1, deaths);
  EXPECT_EQ(nullptr, kept->GetParent());
  EXPECT_EQ(0, container->GetCount());
  EXPECT_FALSE(container->Remove(kept));  // no longer a child

  // Adding the child again returns ownership, so deleting the container takes the count to 2 with
  // nothing leaked.
  container->Add(kept);
  delete container;  // owns its children
  EXPECT_EQ(2, deaths);
}

TEST_F(ContainerTest, RemoveAtAndRemoveAll) {
  int deaths = 0;
  CContainerUI container;
  for (int i = 0; i < 4; ++i) {
    container.Add(new CountedControl(&deaths));
  }
  // Valid indexes are 0 to 3; an index equal to the count is refused.
  EXPECT_FALSE(container.RemoveAt(4));
  EXPECT_FALSE(container.RemoveAt(-1));
  EXPECT_TRUE(container.RemoveAt(1));
  EXPECT_EQ(1, deaths);
  container.RemoveAll();
  EXPECT_EQ(4, deaths);
  EXPECT_EQ(0, container.GetCount());
}

TEST_F(ContainerTest, AutoDestroyOffLeavesChildrenToTheCaller) {
  int deaths = 0;
  // The child lives on the stack, so a container that deleted it would corrupt memory.
  CountedControl child(&deaths);
  {
    CContainerUI container;
    container.SetAutoDestroy(false);
    container.Add(&child);
    EXPECT_TRUE(container.Remove(&child));
    // Added again so that the container's destructor is tested as well as Remove(); it too must
    // clear the child's parent pointer.
    container.Add(&child);
  }
  EXPECT_EQ(0, deaths);
  EXPECT_EQ(nullptr, child.GetParent());
}

TEST_F(ContainerTest, AddRefusesNullDuplicatesSelfAndBadIndexes) {
  CContainerUI container;
  auto* child = new CControlUI;
  EXPECT_FALSE(container.Add(nullptr));
  EXPECT_FALSE(container.Add(&container));
  EXPECT_TRUE(container.Add(child));
  // A child held twice by an owning container would be deleted twice.
  EXPECT_FALSE(container.Add(child));
  CControlUI orphan;
  // The only valid positions are 0 and 1. A refused control must stay unowned, since this one is
  // on the stack.
  EXPECT_FALSE(container.AddAt(&orphan, 5));
  EXPECT_EQ(nullptr, orphan.GetParent());
  EXPECT_EQ(1, container.GetCount());
}

TEST_F(ContainerTest, IndexesAndOrder) {
  CContainerUI container;
  CControlUI* a = new CControlUI;
  CControlUI* b = new CControlUI;
  CControlUI* c = new CControlUI;
  container.Add(a);
  container.Add(c);
  container.AddAt(b, 1);
  EXPECT_EQ(0, container.GetItemIndex(a));
  EXPECT_EQ(1, container.GetItemIndex(b));
  EXPECT_EQ(2, container.GetItemIndex(c));
  CControlUI stranger;
  EXPECT_EQ(-1, container.GetItemIndex(&stranger));
  EXPECT_EQ(-1, container.GetItemIndex(nullptr));
  // A move, not a swap: a, b, c becomes c, a, b.
  EXPECT_TRUE(container.SetItemIndex(c, 0));
  EXPECT_EQ(c, container.GetItemAt(0));
  EXPECT_EQ(a, container.GetItemAt(1));
  EXPECT_FALSE(container.SetItemIndex(&stranger, 0));
  EXPECT_FALSE(container.SetItemIndex(a, 3));
  EXPECT_EQ(nullptr, container.GetItemAt(3));
}

TEST_F(ContainerTest, FindSubControlSearchesDescendantsDepthFirst) {
  CVerticalLayoutUI root;
  root.SetName(L"target");
  auto* branch = new CHorizontalLayoutUI;
  auto* deep = new CLabelUI;
  deep->SetName(L"target");
  branch->Add(deep);
  auto* later = new CButtonUI;
  later->SetName(L"target");
  root.Add(branch);
  root.Add(later);
  // The search goes down into `branch` before it looks at `later`, so the deeper label wins.
  EXPECT_EQ(deep, root.FindSubControl(L"target"));  // not the root itself, and document order
  EXPECT_EQ(nullptr, root.FindSubControl(L"Target"));
  EXPECT_EQ(nullptr, root.FindSubControl(nullptr));
}

TEST_F(ContainerTest, InterfacesFollowTheClassTree) {
  CTabLayoutUI tab;
  EXPECT_EQ(&tab, tab.GetInterface(L"TabLayout"));
  EXPECT_EQ(&tab, tab.GetInterface(L"Container"));
  EXPECT_EQ(&tab, tab.GetInterface(L"Control"));
  // Interface names are case-sensitive.
  EXPECT_EQ(nullptr, tab.GetInterface(L"container"));
  EXPECT_EQ(nullptr, tab.GetInterface(L"Button"));
  COptionUI option;
  EXPECT_EQ(&option, option.GetInterface(L"Button"));
  EXPECT_EQ(&option, option.GetInterface(L"Label"));
  EXPECT_STREQ(L"OptionUI", option.GetClass());
}

}  // namespace
