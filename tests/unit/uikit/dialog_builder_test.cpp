/*
 * Feeds skin XML to the dialog builder, as strings and as files, and checks the control tree, the
 * window settings and the debug lines that come out. Names the kit does not know go to a callback
 * that may supply a control, and refused elements are dropped with their contents. A recording
 * callback and name-logging controls show what was offered and in which order controls are
 * initialised. Bad input has to end in null and a debug line. Where no manager or parent takes the
 * tree, the test deletes the root itself.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "UIlib.h"
#include "uikit_test_support.h"

using namespace DuiLib;

namespace {

// Logs initialisation order into a shared list.
template <class Base>
class InitLogger : public Base {
 public:
  // `this->` is needed because SetName comes from a base that depends on the template parameter.
  InitLogger(std::vector<std::wstring>* log, LPCTSTR name) : log_(log) { this->SetName(name); }
  // Logs the name held when initialisation runs, not the one given at construction, so a test may
  // rename the controls in between.
  void DoInit() override { log_->push_back(this->GetName().str()); }

 private:
  // Borrowed from the callback, which therefore has to outlive the controls it made.
  std::vector<std::wstring>* log_;
};

// Creates system-style controls for a few names and records every name it
// was offered.
class RecordingCallback : public IDialogBuilderCallback {
 public:
  CControlUI* CreateControl(LPCTSTR pstrClass) override {
    // Recorded before the name is judged, so refused names appear in the list too.
    offered.push_back(pstrClass);
    const std::wstring name = pstrClass;
    if (name == L"TabBar") return new InitLogger<CContainerUI>(&init_log, L"");
    if (name == L"CefWebkit") return new InitLogger<CControlUI>(&init_log, L"");
    // Null refuses the element, and the builder then skips it.
    return nullptr;
  }
  std::vector<std::wstring> offered;
  std::vector<std::wstring> init_log;
};

class DialogBuilderTest : public uikit_test::KitTest {};

TEST_F(DialogBuilderTest, KitElementsBuildTheTreeInDocumentOrder) {
  CPaintManagerUI manager;
  CDialogBuilder builder;
  CControlUI* root = builder.Create(
      L"<?xml version=\"1.0\" encoding=\"utf-8\"?>"
      L"<Window size=\"800,600\" caption=\"0,0,0,66\" sizebox=\"4,4,4,4\" mininfo=\"400,300\" roundcorner=\"3,3\">"
      L" <Font id=\"0\" name=\"微软雅黑\" size=\"12\"/>"
      L" <Image name=\"x.png\"/>"
      L" <VerticalLayout name=\"root\" bkcolor=\"#FFFFFFFF\">"
      L"  <HorizontalLayout name=\"caption\" height=\"30\">"
      L"   <Label name=\"title\" text=\"标题\"/><Button name=\"btn_sys_close\" width=\"30\"/>"
      L"  </HorizontalLayout>"
      L"  <TabLayout name=\"tab_web\"><Container name=\"page\"/><Text name=\"note\"/></TabLayout>"
      L"  <Edit name=\"addr\"/><Option name=\"opt\" group=\"g\"/><Control name=\"gap\"/>"
      L" </VerticalLayout>"
      L"</Window>",
      nullptr, nullptr, &manager);
  ASSERT_NE(nullptr, root);
  EXPECT_STREQ(L"VerticalLayoutUI", root->GetClass());
  EXPECT_EQ(0xFFFFFFFFu, root->GetBkColor());
  // The cast goes through GetInterface so that the pointer is known to be a container before its
  // children are read.
  auto* container = static_cast<CContainerUI*>(root->GetInterface(L"Container"));
  // Font and Image add no controls, and only direct children count: the label and the button
  // belong to the caption row.
  ASSERT_EQ(5, container->GetCount());
  const wchar_t* names[] = {L"caption", L"tab_web", L"addr", L"opt", L"gap"};
  const wchar_t* classes[] = {L"HorizontalLayoutUI", L"TabLayoutUI", L"EditUI", L"OptionUI", L"ControlUI"};
  for (int i = 0; i < 5; ++i) {
    EXPECT_STREQ(names[i], container->GetItemAt(i)->GetName().GetData());
    EXPECT_STREQ(classes[i], container->GetItemAt(i)->GetClass());
    EXPECT_EQ(root, container->GetItemAt(i)->GetParent());
  }
  // The button lies one level further down, so this also shows that nested children were attached.
  CControlUI* close = container->FindSubControl(L"btn_sys_close");
  ASSERT_NE(nullptr, close);
  EXPECT_STREQ(L"ButtonUI", close->GetClass());
  EXPECT_STREQ(L"标题", container->FindSubControl(L"title")->GetText().GetData());
  auto* tab = static_cast<CTabLayoutUI*>(container->FindSubControl(L"tab_web"));
  EXPECT_EQ(2, tab->GetCount());
  // The first page is selected without the skin asking for it.
  EXPECT_EQ(0, tab->GetCurSel());

  // The attributes of Window end up in the manager and not in a control.
  EXPECT_EQ(800, manager.GetInitSize().cx);
  EXPECT_EQ(600, manager.GetInitSize().cy);
  EXPECT_EQ(66, manager.GetCaptionRect().bottom);
  EXPECT_EQ(4, manager.GetSizeBox().left);
  EXPECT_EQ(400, manager.GetMinInfo().cx);
  EXPECT_EQ(3, manager.GetRoundCorner().cy);
  // The manager was only handed to the builder and no dialog was attached to it, so the tree is
  // still the test's to delete.
  delete root;
}

TEST_F(DialogBuilderTest, CallbackIsOfferedExactlyTheNamesThatAreNotTheKits) {
  RecordingCallback callback;
  CDialogBuilder builder;
  CControlUI* root = builder.Create(
      L"<VerticalLayout>"
      L" <TabBar name=\"bar\"><Button name=\"in_bar\"/></TabBar>"
      L" <CefWebkit name=\"cefwebkit\" url=\"about:blank\"/>"
      L" <button name=\"lower\"><Label name=\"inside_lower\"/><Widget/></button>"
      L" <cefwebkit name=\"lower_web\"/>"
      L" <Label name=\"after\"/>"
      L"</VerticalLayout>",
      nullptr, &callback);
  ASSERT_NE(nullptr, root);
  // Kit names are matched by case, so `button` is offered while `Button` is not. `Widget` is
  // missing from the list because it stands inside the refused `button`, whose contents are never
  // visited.
  EXPECT_EQ((std::vector<std::wstring>{L"TabBar", L"CefWebkit", L"button", L"cefwebkit"}), callback.offered);
  auto* container = static_cast<CContainerUI*>(root);
  EXPECT_NE(nullptr, container->FindSubControl(L"bar"));
  EXPECT_NE(nullptr, container->FindSubControl(L"in_bar"));
  EXPECT_NE(nullptr, container->FindSubControl(L"cefwebkit"));
  EXPECT_NE(nullptr, container->FindSubControl(L"after"));
  EXPECT_EQ(nullptr, container->FindSubControl(L"lower"));
  EXPECT_EQ(nullptr, container->FindSubControl(L"inside_lower"));
  EXPECT_EQ(nullptr, container->FindSubControl(L"lower_web"));
  // Only bar, cefwebkit and after are left at the top; in_bar is inside bar.
  EXPECT_EQ(3, container->GetCount());
  EXPECT_EQ(1u, DebugLinesWith({L"<button>", L"skipped"}).size());
  EXPECT_EQ(1u, DebugLinesWith({L"<cefwebkit>", L"skipped"}).size());
  delete root;
}

TEST_F(DialogBuilderTest, UnknownElementWithoutCallbackIsSkippedWithALine) {
  CDialogBuilder builder;
  CControlUI* root =
      builder.Create(L"<HorizontalLayout><ChromePage><Label name=\"in\"/></ChromePage><Label name=\"kept\"/></HorizontalLayout>");
  ASSERT_NE(nullptr, root);
  auto* container = static_cast<CContainerUI*>(root);
  // The unknown element takes its own label with it, and its sibling is still built.
  EXPECT_EQ(1, container->GetCount());
  EXPECT_NE(nullptr, container->FindSubControl(L"kept"));
  EXPECT_EQ(nullptr, container->FindSubControl(L"in"));
  EXPECT_EQ(1u, DebugLinesWith({L"unknown skin element <ChromePage>"}).size());
  delete root;
}

TEST_F(DialogBuilderTest, BadSkinsGiveNullAndALine) {
  uikit_test::SkinFolder skin;
  CPaintManagerUI::SetResourcePath(skin.WindowsPath().c_str());
  // VerticalLayout is never closed, so the end tag does not match.
  skin.Write("broken.xml", "<Window><VerticalLayout></Window>");
  skin.Write("empty.xml", "");
  skin.Write("no_controls.xml", "<Window size=\"1,1\"><Font/></Window>");
  // Installation data a careless copy or a hostile user may leave: none of
  // these may hang, throw or be taken for a skin.
  ASSERT_EQ(0, ::mkdir(skin.PosixPath("folder.xml").c_str(), 0700));
  // Opening a pipe for reading normally blocks until a writer appears, so the builder must look at
  // the file's type first or this test would hang.
  ASSERT_EQ(0, ::mkfifo(skin.PosixPath("fifo.xml").c_str(), 0600));
  // The comma operator creates the file first and then yields its path for truncate, which extends
  // it to 64 MiB (64 << 20 bytes) without writing that much data.
  ASSERT_EQ(0, ::truncate((skin.Write("huge.xml", ""), skin.PosixPath("huge.xml")).c_str(), 64 << 20));
  struct Case {
    // Text beginning with '<' is parsed as markup, and other text is taken as a file name in the
    // skin folder.
    const wchar_t* xml;
    std::vector<std::wstring> line;  // words of the expected debug line
  } const cases[] = {
      {L"missing.xml", {L"cannot open skin file", L"missing.xml"}},
      {L"broken.xml", {L"broken.xml", L"not well-formed"}},
      {L"empty.xml", {L"empty.xml", L"not well-formed"}},
      {L"no_controls.xml", {L"no control"}},
      {L"folder.xml", {L"folder.xml", L"is a folder"}},
      {L"fifo.xml", {L"fifo.xml", L"is a pipe"}},
      {L"huge.xml", {L"huge.xml", L"is larger than"}},
      {L"<VerticalLayout><Label></VerticalLayout>", {L"not well-formed"}},
      {L"<Unknown/>", {L"unknown skin element <Unknown>"}},
      {L"", {L"without a name"}},
  };
  for (const Case& c : cases) {
    // Cleared for each case, so that a line left by an earlier one cannot satisfy this check.
    win32::DebugOutput::Clear();
    CDialogBuilder builder;
    EXPECT_EQ(nullptr, builder.Create(c.xml)) << c.xml;
    EXPECT_FALSE(DebugLinesWith(c.line).empty()) << c.xml;
  }
  CDialogBuilder builder;
  // The casts choose the overloads for a numeric id and for a string pointer; both must answer
  // with null.
  EXPECT_EQ(nullptr, builder.Create(static_cast<UINT>(101)));
  EXPECT_EQ(nullptr, builder.Create(static_cast<LPCTSTR>(nullptr)));
}

TEST_F(DialogBuilderTest, ReadsFilesFromTheSkinFolder) {
  uikit_test::SkinFolder skin;
  CPaintManagerUI::SetResourcePath(skin.WindowsPath().c_str());
  // The file starts with a UTF-8 byte order mark, which the parser has to pass over. The label's
  // text is given as raw UTF-8 bytes, three for each of its two characters, and must come back as
  // the wide string checked below.
  skin.Write("ChromePage.xml",
             "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
             "<VerticalLayout name=\"content\"><Label name=\"t\" text=\"\xE6\x96\xB0\xE5\xBB\xBA\"/></VerticalLayout>");
  CDialogBuilder builder;
  CControlUI* root = builder.Create(L"ChromePage.xml");
  ASSERT_NE(nullptr, root);
  EXPECT_STREQ(L"content", root->GetName().GetData());
  EXPECT_STREQ(L"新建", static_cast<CContainerUI*>(root)->FindSubControl(L"t")->GetText().GetData());
  // The builder keeps the parsed document after Create() until Release() is called. The controls
  // do not depend on it and are deleted afterwards.
  EXPECT_TRUE(builder.GetMarkup()->IsValid());
  builder.GetMarkup()->Release();
  EXPECT_FALSE(builder.GetMarkup()->IsValid());
  delete root;
}

TEST_F(DialogBuilderTest, ElementsThatHoldNoChildrenDropThem) {
  CDialogBuilder builder;
  CControlUI* root = builder.Create(L"<VerticalLayout><Button name=\"b\"><Label name=\"x\"/></Button></VerticalLayout>");
  ASSERT_NE(nullptr, root);
  EXPECT_NE(nullptr, static_cast<CContainerUI*>(root)->FindSubControl(L"b"));
  // The child is dropped and not moved up to the layout, and the button itself is still built.
  EXPECT_EQ(nullptr, static_cast<CContainerUI*>(root)->FindSubControl(L"x"));
  EXPECT_EQ(1u, DebugLinesWith({L"<Button> cannot hold children"}).size());
  delete root;
}

TEST_F(DialogBuilderTest, ChildrenAreInitialisedBeforeTheirParentOnce) {
  RecordingCallback callback;
  CDialogBuilder builder;
  CControlUI* root = builder.Create(
      L"<TabBar><TabBar><CefWebkit/></TabBar><CefWebkit/></TabBar>", nullptr, &callback);
  ASSERT_NE(nullptr, root);
  // Names are given after building so the log shows the tree's shape.
  auto* outer = static_cast<CContainerUI*>(root);
  outer->SetName(L"outer");
  auto* inner = static_cast<CContainerUI*>(outer->GetItemAt(0));
  inner->SetName(L"inner");
  inner->GetItemAt(0)->SetName(L"web1");
  outer->GetItemAt(1)->SetName(L"web2");
  // Building alone initialises nothing; it waits until the tree is attached to a manager.
  EXPECT_TRUE(callback.init_log.empty());  // no window yet

  CPaintManagerUI manager;
  manager.AttachDialog(root);
  // Each parent follows its own children, and siblings keep their order: web1 completes inner,
  // then comes web2, and outer is last.
  EXPECT_EQ((std::vector<std::wstring>{L"web1", L"inner", L"web2", L"outer"}), callback.init_log);

  // Leaving and joining again does not initialise twice.
  outer->Remove(inner, true);
  outer->Add(inner);
  // Still four entries: inner and web1 remember that they were initialised before they left.
  EXPECT_EQ(4u, callback.init_log.size());
  // After rejoining, the control can be found by name through the manager again, and the lookup is
  // case-sensitive.
  EXPECT_EQ(inner, manager.FindControl(L"inner"));
  EXPECT_EQ(root, manager.FindControl(L"outer"));
  EXPECT_EQ(nullptr, manager.FindControl(L"Outer"));
}

TEST_F(DialogBuilderTest, DefaultAttributesComeBeforeTheElementsOwn) {
  CPaintManagerUI manager;
  CDialogBuilder builder;
  // The default's value is an attribute list of its own, so its quotes are escaped inside the
  // outer attribute.
  CControlUI* root = builder.Create(
      L"<Window><Default name=\"Button\" value=\"height=&quot;22&quot; width=&quot;50&quot;\"/>"
      L"<HorizontalLayout><Button name=\"a\"/><Button name=\"b\" width=\"70\"/></HorizontalLayout></Window>",
      nullptr, nullptr, &manager);
  ASSERT_NE(nullptr, root);
  auto* layout = static_cast<CContainerUI*>(root);
  EXPECT_EQ(50, layout->GetItemAt(0)->GetFixedWidth());
  // The button's own width is applied after the default and replaces 50 by 70, while its height,
  // which it does not give, stays at the default 22.
  EXPECT_EQ(70, layout->GetItemAt(1)->GetFixedWidth());
  EXPECT_EQ(22, layout->GetItemAt(1)->GetFixedHeight());
  delete root;
}

TEST_F(DialogBuilderTest, TopLevelControlsGoToTheParent) {
  CVerticalLayoutUI parent;
  CDialogBuilder builder;
  CControlUI* first = builder.Create(L"<Window><Label name=\"one\"/><Label name=\"two\"/></Window>", nullptr, nullptr,
                                     nullptr, &parent);
  // With a parent given, both top-level controls are added to it and the first is returned. The
  // parent owns them, so neither is deleted here.
  ASSERT_NE(nullptr, first);
  EXPECT_STREQ(L"one", first->GetName().GetData());
  EXPECT_EQ(2, parent.GetCount());

  // Without a parent only the first is kept.
  CControlUI* alone = builder.Create(L"<Window><Label name=\"one\"/><Label name=\"two\"/></Window>");
  ASSERT_NE(nullptr, alone);
  // The returned control belongs to no one, so the test deletes it below.
  EXPECT_EQ(nullptr, alone->GetParent());
  EXPECT_EQ(1u, DebugLinesWith({L"more than one root control"}).size());
  delete alone;
}

TEST_F(DialogBuilderTest, VeryDeepSkinsAreCutNotCrashed) {
  std::wstring xml;
  // The markup is well-formed, so only its depth of 1000 can be at fault.
  for (int i = 0; i < 1000; ++i) xml += L"<Container>";
  for (int i = 0; i < 1000; ++i) xml += L"</Container>";
  CDialogBuilder builder;
  CControlUI* root = builder.Create(xml.c_str());
  // The outer levels are still built and returned.
  ASSERT_NE(nullptr, root);
  // The limit is reported once, not again for each of the levels below it.
  EXPECT_EQ(1u, DebugLinesWith({L"nested deeper"}).size());
  delete root;
}

}  // namespace
