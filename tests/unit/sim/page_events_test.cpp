/*
 * Plays the part of the page and the user: popups, links, context menus, keys, drags and display
 * changes are injected through the simulation's functions. An injecting call returns a ticket,
 * RunLoop lets the client's handlers answer, and the ticket then holds the outcome. How the client
 * answers is set beforehand in its answers structure. The tests compare the ticket with the
 * recorded events and often with the engine's record of the browser, so that what was reported and
 * what happened must agree.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "unit/sim/sim_fixture.h"

namespace sim_test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

class PageEventsTest : public SimTest {};

TEST_F(PageEventsTest, PopupOpensItsOwnTopLevelBrowserOnTheSameClient) {
  korvel::sim::SetSite("https://pop.test/", korvel::sim::SiteEntry::Page("<title>Pop</title>"));
  CefRefPtr<CefBrowser> opener = LoadedBrowser("");
  korvel::sim::PopupRequest request;
  request.url = "https://pop.test/";
  // Only queues the request. The ticket is asserted to be done after the loop and before its value
  // is used.
  auto ticket = korvel::sim::OpenPopup(opener, request);
  RunLoop();
  ASSERT_TRUE(ticket.done());
  EXPECT_FALSE(ticket.value().cancelled);
  ASSERT_EQ(client_->created().size(), 2u);
  // The list of created browsers also holds the opener, at index 0, so the popup is the second
  // entry.
  CefRefPtr<CefBrowser> popup = client_->created()[1];
  EXPECT_EQ(popup->GetIdentifier(), ticket.value().popup_id);
  EXPECT_TRUE(popup->IsPopup());
  HWND window = popup->GetHost()->GetWindowHandle();
  // The popup has no parent window; its link to the opener is kept separately and read with
  // GetOpenerWindowHandle.
  EXPECT_EQ(GetParent(window), nullptr);
  EXPECT_EQ(popup->GetHost()->GetOpenerWindowHandle(), opener->GetHost()->GetWindowHandle());
  EXPECT_THAT(client_->events({"OnBeforePopup", "OnAfterCreated", "OnTitleChange"}),
              ElementsAre("OnBeforePopup main https://pop.test/ wod=3 gesture=true @ui",
                          "OnAfterCreated " + std::to_string(popup->GetIdentifier()) + " @ui", "OnTitleChange Pop @ui"));
  EXPECT_THAT(korvel::sim::Record(opener).popups_opened, ElementsAre(popup->GetIdentifier()));
}

TEST_F(PageEventsTest, CancelledPopupMakesNoBrowser) {
  client_->answers.cancel_popup = true;
  CefRefPtr<CefBrowser> opener = LoadedBrowser("");
  korvel::sim::PopupRequest request;
  request.url = "https://pop.test/";
  auto ticket = korvel::sim::OpenPopup(opener, request);
  RunLoop();
  EXPECT_TRUE(ticket.value().cancelled);
  // A cancelled popup has no browser to name, so the identifier is 0 and the opener stays the only
  // live browser.
  EXPECT_EQ(ticket.value().popup_id, 0);
  EXPECT_EQ(korvel::sim::LiveBrowserCount(), 1);
}

TEST_F(PageEventsTest, LinkDispositions) {
  struct Case {
    cef_window_open_disposition_t disposition;
    bool cancel;
    korvel::sim::LinkOutcome expected;
    int live_browsers;
  };
  // Exactly one outcome holds in each row. Cancelling wins over the disposition; otherwise the
  // current tab navigates and a new foreground tab goes through the popup path, which adds a
  // second live browser.
  const Case cases[] = {
      {WOD_CURRENT_TAB, false, {false, true, false}, 1},
      {WOD_CURRENT_TAB, true, {true, false, false}, 1},
      {WOD_NEW_BACKGROUND_TAB, true, {true, false, false}, 1},
      {WOD_NEW_FOREGROUND_TAB, false, {false, false, true}, 2},
  };
  for (const Case& c : cases) {
    // The rows expect absolute counts of live browsers, so those of the row before must be gone
    // first.
    korvel::sim::Reset();
    client_->answers.cancel_open_url = c.cancel;
    CefRefPtr<CefBrowser> browser = LoadedBrowser("");
    auto ticket = korvel::sim::OpenLink(browser, nullptr, "https://link.test/", c.disposition);
    RunLoop();
    SCOPED_TRACE(c.disposition);
    EXPECT_EQ(ticket.value().cancelled, c.expected.cancelled);
    EXPECT_EQ(ticket.value().navigated, c.expected.navigated);
    EXPECT_EQ(ticket.value().popup_requested, c.expected.popup_requested);
    EXPECT_EQ(korvel::sim::LiveBrowserCount(), c.live_browsers);
    // Looks for a main-frame load start with tt=0, which proves that a link in the current tab
    // really navigated and that the other outcomes left the page alone.
    EXPECT_EQ(client_->events({"OnLoadStart main tt=0"}).size(), c.expected.navigated ? 1u : 0u);
  }
}

// Reduces the menu to its command ids in order. Separators stay in the list and show up as -1 in
// the tables below.
std::vector<int> Ids(const std::vector<korvel::sim::MenuItemSnapshot>& items) {
  std::vector<int> ids;
  for (const auto& item : items) ids.push_back(item.command_id);
  return ids;
}

TEST_F(PageEventsTest, DefaultContextMenuDependsOnWhatWasClicked) {
  struct Case {
    std::uint32_t flags;
    std::vector<int> ids;
  };
  // An editable field replaces the page menu, even when the page flag is set too. Back and forward
  // are listed although the browser has no history, because the ids say nothing about whether an
  // item is enabled. Without any flag the menu is empty.
  const Case cases[] = {
      {CM_TYPEFLAG_PAGE, {MENU_ID_BACK, MENU_ID_FORWARD, MENU_ID_RELOAD, -1, MENU_ID_PRINT, MENU_ID_VIEW_SOURCE}},
      {CM_TYPEFLAG_FRAME, {MENU_ID_BACK, MENU_ID_FORWARD, MENU_ID_RELOAD, -1, MENU_ID_PRINT, MENU_ID_VIEW_SOURCE}},
      {CM_TYPEFLAG_PAGE | CM_TYPEFLAG_EDITABLE,
       {MENU_ID_UNDO, MENU_ID_REDO, -1, MENU_ID_CUT, MENU_ID_COPY, MENU_ID_PASTE, MENU_ID_DELETE, -1,
        MENU_ID_SELECT_ALL}},
      {CM_TYPEFLAG_SELECTION, {MENU_ID_COPY}},
      {CM_TYPEFLAG_NONE, {}},
  };
  CefRefPtr<CefBrowser> browser = LoadedBrowser("");
  for (const Case& c : cases) {
    korvel::sim::ContextMenuRequest request;
    request.type_flags = c.flags;
    auto ticket = korvel::sim::ShowContextMenu(browser, request);
    RunLoop();
    SCOPED_TRACE(c.flags);
    EXPECT_TRUE(ticket.done());
    EXPECT_THAT(Ids(ticket.value().items), ElementsAreArray(c.ids));
  }
}

TEST_F(PageEventsTest, ChosenCommandGoesToTheHandlerAndElseTheEngineRunsIt) {
  struct Case {
    bool handled;
    int choose;
    int chosen;
    bool engine_ran;
  };
  // The columns are whether the client handles the command, the id the user picks, the id that
  // takes effect and whether the engine runs it. Picking a disabled or absent item counts as no
  // choice, which is 0.
  const Case cases[] = {
      {false, MENU_ID_RELOAD, MENU_ID_RELOAD, true},
      {true, MENU_ID_RELOAD, MENU_ID_RELOAD, false},
      {false, MENU_ID_BACK, 0, false},  // Disabled without history.
      {false, 4242, 0, false},          // Not in the menu.
  };
  for (const Case& c : cases) {
    korvel::sim::Reset();
    korvel::sim::SetSite("https://a.test/", korvel::sim::SiteEntry::Page("a"));
    client_->answers.handle_menu_command = c.handled;
    CefRefPtr<CefBrowser> browser = LoadedBrowser("https://a.test/");
    korvel::sim::ContextMenuRequest request;
    request.choose = c.choose;
    auto ticket = korvel::sim::ShowContextMenu(browser, request);
    RunLoop();
    SCOPED_TRACE(c.choose);
    EXPECT_EQ(ticket.value().chosen, c.chosen);
    // The client can only handle a command that was really chosen, so an answer of true alone is
    // not enough.
    EXPECT_EQ(ticket.value().handled_by_client, c.handled && c.chosen != 0);
    EXPECT_EQ(ticket.value().engine_ran_command, c.engine_ran);
    // Expected in every row, including those where nothing was chosen.
    EXPECT_TRUE(ticket.value().dismissed_called);
    // The engine's reload is a real navigation.
    EXPECT_EQ(client_->events({"OnLoadStart main tt=8"}).size(), c.engine_ran ? 1u : 0u);
  }
}

TEST_F(PageEventsTest, RemovedItemsCannotBeChosenAndACustomMenuAnswersThroughItsCallback) {
  // The client takes the item out before the menu is shown, so picking it later has the same
  // result as picking an unknown id: 0, and no command callback.
  client_->answers.remove_menu_items = {MENU_ID_PRINT};
  CefRefPtr<CefBrowser> browser = LoadedBrowser("");
  korvel::sim::ContextMenuRequest request;
  request.choose = MENU_ID_PRINT;
  auto removed = korvel::sim::ShowContextMenu(browser, request);
  RunLoop();
  EXPECT_EQ(removed.value().chosen, 0);
  EXPECT_THAT(client_->events({"OnContextMenuCommand"}), IsEmpty());

  client_->answers.run_custom_menu = true;
  client_->answers.custom_menu_choice = MENU_ID_VIEW_SOURCE;
  // The request still picks MENU_ID_PRINT, but with a custom menu the client's callback decides,
  // so MENU_ID_VIEW_SOURCE is the result.
  auto custom = korvel::sim::ShowContextMenu(browser, request);
  RunLoop();
  EXPECT_TRUE(custom.value().shown_by_client);
  EXPECT_EQ(custom.value().chosen, MENU_ID_VIEW_SOURCE);
  EXPECT_THAT(korvel::sim::Record(browser).engine_commands, ElementsAre(MENU_ID_VIEW_SOURCE));
}

TEST_F(PageEventsTest, KeyEventsPassTheKeyboardHandlerBeforeThePage) {
  struct Case {
    bool pre_consumes;
    bool key_consumes;
    bool editable;
    std::vector<std::string> calls;
    bool reached_page;
  };
  // OnPreKeyEvent comes first, and consuming the key there skips OnKeyEvent. Consuming it in
  // either callback keeps it from the page. In the expected text, type 0 is KEYEVENT_RAWKEYDOWN
  // and key 32 is VK_SPACE.
  const Case cases[] = {
      {false, false, true, {"OnPreKeyEvent type=0 key=32 editable=true native=true", "OnKeyEvent type=0"}, true},
      {true, false, false, {"OnPreKeyEvent type=0 key=32 editable=false native=true"}, false},
      {false, true, false, {"OnPreKeyEvent type=0 key=32 editable=false native=true", "OnKeyEvent type=0"}, false},
  };
  CefRefPtr<CefBrowser> browser = LoadedBrowser("");
  for (const Case& c : cases) {
    client_->ClearEvents();
    client_->answers.pre_key_consumes = c.pre_consumes;
    client_->answers.key_consumes = c.key_consumes;
    CefKeyEvent event;
    event.type = KEYEVENT_RAWKEYDOWN;
    event.windows_key_code = VK_SPACE;
    event.focus_on_editable_field = c.editable;
    // The browser is shared by the rows and its record keeps growing, so the test compares with
    // the count before the event instead of a fixed number.
    const size_t reached_before = korvel::sim::Record(browser).keys_reached_page.size();
    auto ticket = korvel::sim::SendKeyEvent(browser, event);
    RunLoop();
    std::vector<std::string> expected;
    for (const std::string& call : c.calls) expected.push_back(call + " @ui");
    EXPECT_THAT(client_->events(), ElementsAreArray(expected));
    EXPECT_EQ(ticket.value().reached_page, c.reached_page);
    const auto reached = korvel::sim::Record(browser).keys_reached_page;
    // Asserted rather than expected, since back() below needs at least one recorded key.
    ASSERT_EQ(reached.size(), reached_before + (c.reached_page ? 1 : 0));
    if (c.reached_page) {
      EXPECT_EQ(reached.back().focus_on_editable_field, c.editable);
    }
  }
}

TEST_F(PageEventsTest, DragEnterPassesMaskAndFragmentAndRecordsTheAnswer) {
  CefRefPtr<CefBrowser> browser = LoadedBrowser("");
  for (bool refuse : {false, true}) {
    client_->ClearEvents();
    client_->answers.refuse_drag = refuse;
    korvel::sim::DragRequest request;
    request.allowed_operations = DRAG_OPERATION_COPY | DRAG_OPERATION_LINK;
    request.link_url = "https://dragged.test/";
    auto ticket = korvel::sim::DragEnter(browser, request);
    RunLoop();
    // The mask is copy (1) combined with link (2), which gives 3. The event is the same for both
    // passes; only the ticket shows whether the client refused.
    EXPECT_THAT(client_->events(), ElementsAre("OnDragEnter mask=3 fragment=false link=true @ui"));
    EXPECT_EQ(ticket.value().refused, refuse);
  }
}

TEST_F(PageEventsTest, EventsForAClosedOrForeignBrowserAreDoneAtOnce) {
  CefRefPtr<CefBrowser> browser = LoadedBrowser("");
  browser->GetHost()->CloseBrowser(true);
  RunLoop();
  client_->ClearEvents();
  // The tickets are checked before the loop runs: without a live browser there is nothing to wait
  // for, so they are done at once with a default outcome. A null browser is treated like a closed
  // one.
  auto closed = korvel::sim::SendKeyEvent(browser, CefKeyEvent());
  auto none = korvel::sim::RequestQuota(nullptr, "https://a.test/", 1);
  EXPECT_TRUE(closed.done());
  EXPECT_TRUE(none.done());
  EXPECT_FALSE(closed.value().reached_page);
  RunLoop();
  EXPECT_THAT(client_->events(), IsEmpty());
}

TEST_F(PageEventsTest, DisplayEventsReachTheDisplayHandler) {
  CefRefPtr<CefBrowser> browser = LoadedBrowser("");
  // Auto resize has not been enabled yet, so this request is answered with false and sends no
  // event, as the complete event list at the end confirms.
  auto while_disabled = korvel::sim::AutoResize(browser, CefSize(10, 10));
  RunLoop();
  EXPECT_TRUE(while_disabled.done());
  EXPECT_FALSE(while_disabled.value());
  browser->GetHost()->SetAutoResizeEnabled(true, CefSize(20, 20), CefSize(100, 100));
  auto fullscreen = korvel::sim::SetFullscreen(browser, true);
  // The requested size is clamped to the limits set above: the width 500 falls to 100 and the
  // height 5 rises to 20, so 100x20 is reported.
  auto resized = korvel::sim::AutoResize(browser, CefSize(500, 5));
  // The null frame stands for the main frame here, so the new title reaches OnTitleChange.
  auto sub_title = korvel::sim::ChangeTitle(browser, nullptr, "Main title");
  RunLoop();
  EXPECT_TRUE(fullscreen.value());
  EXPECT_TRUE(resized.value());
  EXPECT_TRUE(sub_title.value());
  EXPECT_THAT(client_->events(), ElementsAre("OnFullscreenModeChange true @ui", "OnAutoResize 100x20 @ui",
                                             "OnTitleChange Main title @ui"));
}

}  // namespace
}  // namespace sim_test
