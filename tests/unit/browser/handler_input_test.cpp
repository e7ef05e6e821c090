// The context menu and developer tools, the space bar, drags and downloads.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <thread>

#include "korvel/sim/records.h"
#include "unit/browser/handler_fixture.h"

namespace browser_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Spelled as UTF-8 bytes so that the comparison does not depend on the encoding of the source
// file.
const char kShowLabel[] = "\xe6\x98\xbe\xe7\xa4\xba\xe5\xbc\x80\xe5\x8f\x91\xe8\x80\x85\xe5\xb7\xa5\xe5\x85\xb7";
const char kCloseLabel[] = "\xe5\x85\xb3\xe9\x97\xad\xe5\xbc\x80\xe5\x8f\x91\xe8\x80\x85\xe5\xb7\xa5\xe5\x85\xb7";

class MenuTest : public HandlerTest {
 protected:
  // Shows a menu of the given type and runs the loop so that its outcome is there. Callers that
  // just inspect the items leave choose at 0; the others pass the id of the command to pick.
  korvel::sim::ContextMenuOutcome Menu(std::uint32_t flags, int choose = 0) {
    korvel::sim::ContextMenuRequest request;
    request.type_flags = flags;
    request.choose = choose;
    auto ticket = korvel::sim::ShowContextMenu(browser_, request);
    RunLoop();
    EXPECT_TRUE(ticket.done());
    return ticket.value();
  }
  void SetUp() override {
    HandlerTest::SetUp();
    browser_ = OpenBrowser("");
    ASSERT_TRUE(browser_);
  }
  void TearDown() override {
    // Released before the base class closes the browsers and stops the engine, so the test holds
    // no reference past that.
    browser_ = nullptr;
    HandlerTest::TearDown();
  }
  CefRefPtr<CefBrowser> browser_;
};

std::vector<int> Ids(const std::vector<korvel::sim::MenuItemSnapshot>& items) {
  std::vector<int> ids;
  for (const auto& item : items) ids.push_back(item.command_id);
  return ids;
}

TEST_F(MenuTest, PageAndFrameMenusLoseSourceAndPrintAndGainTheToolItems) {
  for (const std::uint32_t flags : {static_cast<std::uint32_t>(CM_TYPEFLAG_PAGE),
                                    static_cast<std::uint32_t>(CM_TYPEFLAG_FRAME)}) {
    SCOPED_TRACE(flags);
    const korvel::sim::ContextMenuOutcome outcome = Menu(flags);
    const std::vector<int> ids = Ids(outcome.items);
    // The checks below index from the end; with fewer than three items n - 3 would wrap round, as
    // size_t is unsigned. A fourth item shows that something of the engine's own menu is left.
    ASSERT_GE(outcome.items.size(), 4u);
    EXPECT_THAT(ids, ::testing::Not(::testing::Contains(MENU_ID_PRINT)));
    EXPECT_THAT(ids, ::testing::Not(::testing::Contains(MENU_ID_VIEW_SOURCE)));
    const size_t n = outcome.items.size();
    EXPECT_EQ(outcome.items[n - 3].type, MENUITEMTYPE_SEPARATOR);
    EXPECT_EQ(outcome.items[n - 2].command_id, 26500);
    EXPECT_EQ(outcome.items[n - 2].label, kShowLabel);
    EXPECT_EQ(outcome.items[n - 1].command_id, 26501);
    EXPECT_EQ(outcome.items[n - 1].label, kCloseLabel);
    // Equal lists mean the delegate was called after the handler had removed and added its items.
    EXPECT_EQ(delegate_.menu_seen, ids) << "the delegate edits the final menu";
  }
}

TEST_F(MenuTest, OtherMenusGetNoToolItems) {
  const korvel::sim::ContextMenuOutcome outcome = Menu(CM_TYPEFLAG_EDITABLE);
  EXPECT_FALSE(outcome.items.empty());
  EXPECT_THAT(Ids(outcome.items), ::testing::Not(::testing::Contains(26500)));
  EXPECT_THAT(delegate_.events("ContextMenuOpening"), ElementsAre("ContextMenuOpening @ui"));
}

TEST_F(MenuTest, ToolCommandsOpenThroughTheDelegateAndOthersGoToTheEngine) {
  // The delegate has to agree before tools open; here it also gives them a parent window.
  delegate_.prepare_devtools = true;
  delegate_.devtools_parent = parent_;
  korvel::sim::ContextMenuOutcome outcome = Menu(CM_TYPEFLAG_PAGE, 26500);
  EXPECT_TRUE(outcome.handled_by_client);
  EXPECT_TRUE(korvel::sim::Record(browser_).devtools_open);
  EXPECT_THAT(delegate_.events("PrepareDevToolsWindow"), ElementsAre("PrepareDevToolsWindow @ui"));

  // Open tools are brought forward without asking again.
  Menu(CM_TYPEFLAG_PAGE, 26500);
  EXPECT_EQ(delegate_.events("PrepareDevToolsWindow").size(), 1u);
  EXPECT_EQ(korvel::sim::Record(browser_).devtools_brought_forward, 1);

  outcome = Menu(CM_TYPEFLAG_PAGE, 26501);
  EXPECT_TRUE(outcome.handled_by_client);
  RunLoop();
  EXPECT_FALSE(korvel::sim::Record(browser_).devtools_open);
  // The tools are already closed here. The two close commands together still lead to two
  // DevToolsClosed lines.
  outcome = Menu(CM_TYPEFLAG_PAGE, 26501);
  EXPECT_THAT(delegate_.events("DevToolsClosed"), ElementsAre("DevToolsClosed @ui", "DevToolsClosed @ui"));

  outcome = Menu(CM_TYPEFLAG_PAGE, MENU_ID_RELOAD);
  EXPECT_FALSE(outcome.handled_by_client);
  EXPECT_TRUE(outcome.engine_ran_command);
}

TEST_F(MenuTest, ADeclinedPreparationOpensNothingAndOtherThreadsAreRelayed) {
  // prepare_devtools is false by default, so the delegate declines. The call comes from another
  // thread and nothing is recorded until the loop runs: the handler passes the request to the UI
  // thread instead of asking the delegate where it is.
  std::thread([this] { handler_->ShowDevToolsFor(browser_); }).join();
  EXPECT_THAT(delegate_.events("PrepareDevToolsWindow"), IsEmpty());
  RunLoop();
  EXPECT_THAT(delegate_.events("PrepareDevToolsWindow"), ElementsAre("PrepareDevToolsWindow @ui"));
  EXPECT_FALSE(korvel::sim::Record(browser_).devtools_open);
}

using InputTest = MenuTest;

TEST_F(InputTest, SpaceIsSwallowedOutsideEditableFieldsAndAlertsOnRawKeyDown) {
  struct Case {
    cef_key_event_type_t type;
    int key;
    bool editable;
    bool consumed;
  };
  // All four event types of a space are swallowed outside an editable field, so the page sees no
  // part of the key press. In an editable field the space goes through, and so does another key
  // outside one.
  const Case cases[] = {
      {KEYEVENT_RAWKEYDOWN, VK_SPACE, false, true}, {KEYEVENT_KEYDOWN, VK_SPACE, false, true},
      {KEYEVENT_CHAR, VK_SPACE, false, true},       {KEYEVENT_KEYUP, VK_SPACE, false, true},
      {KEYEVENT_RAWKEYDOWN, VK_SPACE, true, false}, {KEYEVENT_RAWKEYDOWN, 'A', false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + " key " + std::to_string(c.key) + (c.editable ? " editable" : ""));
    CefKeyEvent event;
    event.type = c.type;
    event.windows_key_code = c.key;
    event.focus_on_editable_field = c.editable;
    auto ticket = korvel::sim::SendKeyEvent(browser_, event);
    RunLoop();
    EXPECT_EQ(ticket.value().pre_consumed, c.consumed);
    EXPECT_EQ(ticket.value().reached_page, !c.consumed);
  }
  // One alert for the whole list: four events are swallowed, but just the raw key down shows the
  // message.
  EXPECT_THAT(korvel::sim::Record(browser_).alerts, ElementsAre("You pressed the space bar!"));
}

TEST_F(InputTest, LinkDragsOtherThanFragmentsAreRefusedWithAMessage) {
  struct Case {
    std::uint32_t operations;
    bool fragment;
    bool refused;
  };
  // A drag is refused when link is among the allowed operations and it is not a fragment. EVERY
  // includes link, so the first and the third case differ in the fragment flag alone; copy and
  // none pass without being a fragment.
  const Case cases[] = {{DRAG_OPERATION_EVERY, false, true}, {DRAG_OPERATION_LINK, false, true},
                        {DRAG_OPERATION_EVERY, true, false}, {DRAG_OPERATION_COPY, false, false},
                        {DRAG_OPERATION_NONE, false, false}};
  int refusals = 0;
  for (const Case& c : cases) {
    korvel::sim::DragRequest request;
    request.allowed_operations = c.operations;
    request.is_fragment = c.fragment;
    request.link_url = c.fragment ? "" : "https://link.test/";
    request.fragment_text = c.fragment ? "text" : "";
    auto ticket = korvel::sim::DragEnter(browser_, request);
    RunLoop();
    EXPECT_EQ(ticket.value().refused, c.refused) << c.operations << " fragment " << c.fragment;
    refusals += c.refused ? 1 : 0;
  }
  const std::vector<std::string> alerts = korvel::sim::Record(browser_).alerts;
  // Two of the five cases are refused, so two alerts are expected; the drags let through add none.
  EXPECT_EQ(alerts.size(), static_cast<size_t>(refusals));
  for (const std::string& alert : alerts) {
    EXPECT_EQ(alert, "cefclient blocks dragging of URLs and files  \xe7\xa6\x81\xe6\xad\xa2\xe6\x8b\x96\xe6\x94\xbe"
                     "url\xe5\x92\x8c\xe6\x96\x87\xe4\xbb\xb6");
  }
}

TEST_F(InputTest, ACompletedDownloadIsAnnouncedByScriptAfterTheSaveDialog) {
  auto ticket = korvel::sim::StartDownload(browser_, "https://a.test/f.bin", "f.bin", "bytes");
  RunLoop();
  ASSERT_TRUE(ticket.done());
  const korvel::sim::DownloadRecord download = ticket.value();
  EXPECT_TRUE(download.continued);
  EXPECT_TRUE(download.dialog_shown);
  EXPECT_TRUE(download.complete);
  const korvel::sim::BrowserRecord record = korvel::sim::Record(browser_);
  ASSERT_EQ(record.scripts.size(), 1u);
  std::string escaped_path;
  // The path goes into a single-quoted script string, where a backslash starts an escape, so each
  // one is doubled. The alert recorded once the script has run shows the path without the
  // doubling.
  for (const char c : download.full_path) escaped_path += c == '\\' ? std::string("\\\\") : std::string(1, c);
  EXPECT_EQ(record.scripts[0].code, "alert('File \"" + escaped_path + "\" downloaded successfully.');");
  EXPECT_THAT(record.alerts, ElementsAre("File \"" + download.full_path + "\" downloaded successfully."));
  // The file is named as the user knows it: the POSIX path it was saved to.
  EXPECT_EQ(download.full_path, (std::filesystem::path(korvel::sim::DownloadsDirectory()) / "f.bin").string());
}

}  // namespace
}  // namespace browser_test
