// The page's context menu: the engine's model, the handler's edits, the
// user's choice and the engine's own commands.
#include <memory>

#include "korvel/sim/page_events.h"
#include "sim/callbacks.h"
#include "sim/page_event.h"
#include "sim/rendezvous.h"
#include "shared/menu_model_impl.h"

namespace korvel::sim {
namespace {

// Answers the handler's questions about the click from its own const copies of the request and the
// two URLs. The answers therefore stay the same while a client holds the menu open, even if the
// page navigates. Details the request doesn't carry, such as a source URL or a misspelled word,
// come back empty.
class ContextMenuParamsImpl : public CefContextMenuParams {
 public:
  ContextMenuParamsImpl(const ContextMenuRequest& request, std::string page_url, std::string frame_url)
      : request_(request), page_url_(std::move(page_url)), frame_url_(std::move(frame_url)) {}

  int GetXCoord() override { return request_.x; }
  int GetYCoord() override { return request_.y; }
  TypeFlags GetTypeFlags() override { return static_cast<TypeFlags>(request_.type_flags); }
  CefString GetLinkUrl() override { return request_.link_url; }
  // The link is returned as the request gives it, so the filtered and unfiltered forms are the
  // same string.
  CefString GetUnfilteredLinkUrl() override { return request_.link_url; }
  CefString GetSourceUrl() override { return CefString(); }
  bool HasImageContents() override { return false; }
  CefString GetTitleText() override { return CefString(); }
  CefString GetPageUrl() override { return page_url_; }
  CefString GetFrameUrl() override { return frame_url_; }
  CefString GetFrameCharset() override { return "UTF-8"; }
  MediaType GetMediaType() override { return CM_MEDIATYPE_NONE; }
  CefString GetSelectionText() override { return request_.selection_text; }
  CefString GetMisspelledWord() override { return CefString(); }
  bool GetDictionarySuggestions(std::vector<CefString>& suggestions) override {
    suggestions.clear();
    return false;
  }
  bool IsEditable() override { return (request_.type_flags & CM_TYPEFLAG_EDITABLE) != 0; }
  bool IsSpellCheckEnabled() override { return IsEditable(); }
  // Outside an editable field the result is CM_EDITFLAG_NONE, even with text selected. Inside one,
  // paste and select all are offered at all times, and cut, copy and delete are added only when
  // `selection_text` is not empty.
  EditStateFlags GetEditStateFlags() override {
    if (!IsEditable()) return CM_EDITFLAG_NONE;
    return static_cast<EditStateFlags>(CM_EDITFLAG_CAN_PASTE | CM_EDITFLAG_CAN_SELECT_ALL |
                                       (request_.selection_text.empty()
                                            ? 0
                                            : CM_EDITFLAG_CAN_CUT | CM_EDITFLAG_CAN_COPY | CM_EDITFLAG_CAN_DELETE));
  }
  bool IsCustomMenu() override { return false; }
  bool IsPepperMenu() override { return false; }

 private:
  const ContextMenuRequest request_;
  const std::string page_url_;
  const std::string frame_url_;
  IMPLEMENT_REFCOUNTING(ContextMenuParamsImpl);
};

// The engine's own menu for what was clicked on.
void BuildDefaultModel(CefMenuModel& model, std::uint32_t flags, SimBrowser& browser) {
  // The order of the tests decides which menu wins, since the first match returns. Flags of
  // EDITABLE and SELECTION together give the edit menu, not the single Copy item. Flags that match
  // no test, such as a link alone, leave the model empty.
  if (flags & CM_TYPEFLAG_EDITABLE) {
    model.AddItem(MENU_ID_UNDO, "&Undo");
    model.AddItem(MENU_ID_REDO, "&Redo");
    model.AddSeparator();
    model.AddItem(MENU_ID_CUT, "Cu&t");
    model.AddItem(MENU_ID_COPY, "&Copy");
    model.AddItem(MENU_ID_PASTE, "&Paste");
    model.AddItem(MENU_ID_DELETE, "&Delete");
    model.AddSeparator();
    model.AddItem(MENU_ID_SELECT_ALL, "Select &all");
    return;
  }
  if (flags & CM_TYPEFLAG_SELECTION) {
    model.AddItem(MENU_ID_COPY, "&Copy");
    return;
  }
  if (flags & (CM_TYPEFLAG_PAGE | CM_TYPEFLAG_FRAME)) {
    model.AddItem(MENU_ID_BACK, "&Back");
    // The item stays in the menu when there is no history to go to. It is only disabled, which is
    // what CanChoose looks at.
    model.SetEnabled(MENU_ID_BACK, browser.CanGoBack());
    model.AddItem(MENU_ID_FORWARD, "&Forward");
    model.SetEnabled(MENU_ID_FORWARD, browser.CanGoForward());
    model.AddItem(MENU_ID_RELOAD, "Re&load");
    model.AddSeparator();
    model.AddItem(MENU_ID_PRINT, "&Print...");
    model.AddItem(MENU_ID_VIEW_SOURCE, "View s&ource");
  }
}

// Copies the top-level items in order, separators included, so the outcome keeps its own values
// and doesn't depend on the model afterwards.
std::vector<MenuItemSnapshot> Snapshot(CefMenuModel& model) {
  std::vector<MenuItemSnapshot> items;
  for (int i = 0; i < model.GetCount(); ++i) {
    items.push_back({model.GetCommandIdAt(i), model.GetTypeAt(i), model.GetLabelAt(i).ToString(),
                     model.IsVisibleAt(i), model.IsEnabledAt(i)});
  }
  return items;
}

bool CanChoose(CefMenuModel& model, int command_id) {
  const int index = model.GetIndexOf(command_id);
  // The index test must come before the calls that use `index`, because GetIndexOf gives a
  // negative value for an id not in the model. Id 0 is ruled out since it stands for a dismissed
  // menu.
  return command_id != 0 && index >= 0 && model.GetTypeAt(index) != MENUITEMTYPE_SEPARATOR &&
         model.GetTypeAt(index) != MENUITEMTYPE_SUBMENU && model.IsVisibleAt(index) && model.IsEnabledAt(index);
}

// Runs a built-in command; false for ids the engine has no command for.
bool RunEngineCommand(SimBrowser& browser, SimFrame& frame, int command_id) {
  // Adds the id to the browser's record. The cases that use it call it before the command, so the
  // id is noted whether or not the browser has anywhere to go.
  auto note = [&browser, command_id] {
    browser.EditRecord([command_id](BrowserRecord& record) { record.engine_commands.push_back(command_id); });
  };
  switch (command_id) {
    case MENU_ID_BACK: note(); browser.GoBack(); return true;
    case MENU_ID_FORWARD: note(); browser.GoForward(); return true;
    case MENU_ID_RELOAD: note(); browser.Reload(); return true;
    case MENU_ID_RELOAD_NOCACHE: note(); browser.ReloadIgnoreCache(); return true;
    case MENU_ID_STOPLOAD: note(); browser.StopLoad(); return true;
    case MENU_ID_FIND: note(); return true;
    case MENU_ID_UNDO: frame.Undo(); return true;
    case MENU_ID_REDO: frame.Redo(); return true;
    case MENU_ID_CUT: frame.Cut(); return true;
    case MENU_ID_COPY: frame.Copy(); return true;
    case MENU_ID_PASTE: frame.Paste(); return true;
    case MENU_ID_DELETE: frame.Del(); return true;
    case MENU_ID_SELECT_ALL: frame.SelectAll(); return true;
    case MENU_ID_PRINT: browser.Print(); return true;
    case MENU_ID_VIEW_SOURCE: frame.ViewSource(); return true;
    // Ids a client added itself end here if its handler didn't take them, and the outcome then has
    // `engine_ran_command` false.
    default: return false;
  }
}

// Holds what Chosen needs once the task that opened the menu has returned. A client that shows the
// menu itself may answer much later, so the run is shared and the answer's closure keeps it, and
// with it the browser, frame and handler, alive until then.
struct MenuRun {
  CefRefPtr<SimBrowser> browser;
  CefRefPtr<SimFrame> frame;
  CefRefPtr<CefContextMenuParams> params;
  CefRefPtr<CefContextMenuHandler> handler;
  Ticket<ContextMenuOutcome> ticket;

  // The menu closed with `command_id` chosen (0: dismissed). UI thread.
  void Chosen(int command_id) {
    bool handled = false;
    bool ran = false;
    // The browser can close while the menu is open. No command runs then, but the handler is still
    // told of the dismissal and the ticket is still completed.
    if (command_id != 0 && browser->IsAlive()) {
      handled = handler && handler->OnContextMenuCommand(browser.get(), frame.get(), params, command_id,
                                                         EVENTFLAG_NONE);
      // The client has the first say. The engine's command runs only if OnContextMenuCommand
      // returned false or there is no handler.
      if (!handled) ran = RunEngineCommand(*browser, *frame, command_id);
    }
    // Comes after the command and on every path through Chosen, dismissed menus included.
    if (handler) handler->OnContextMenuDismissed(browser.get(), frame.get());
    ticket.Update(
        [&](ContextMenuOutcome& outcome) {
          outcome.chosen = command_id;
          outcome.handled_by_client = handled;
          outcome.engine_ran_command = ran;
          outcome.dismissed_called = handler != nullptr;
        },
        true);
  }
};

}  // namespace

// Builds the default model, lets the handler edit it, and takes a snapshot of the result. Then
// either the client shows the menu and answers through a callback, or `request.choose` stands in
// for the user's click. Both ways end in MenuRun::Chosen, which makes the ticket's last update.
Ticket<ContextMenuOutcome> ShowContextMenu(CefRefPtr<CefBrowser> browser, const ContextMenuRequest& request) {
  return RaisePageEvent<ContextMenuOutcome>(
      TID_UI, browser, [request](CefRefPtr<SimBrowser> sim, Ticket<ContextMenuOutcome> ticket) {
        auto run = std::make_shared<MenuRun>();
        run->browser = sim;
        // The frame is settled before the params are made, because they take its URL. FrameOf
        // falls back to the main frame.
        run->frame = FrameOf(sim, request.frame);
        run->params = new ContextMenuParamsImpl(request, sim->main_frame()->url(), run->frame->url());
        CefRefPtr<CefClient> client = sim->client();
        run->handler = client ? client->GetContextMenuHandler() : nullptr;
        run->ticket = ticket;
        CefRefPtr<CefMenuModel> model = new engine::MenuModelImpl();
        BuildDefaultModel(*model, request.type_flags, *sim);
        if (run->handler) run->handler->OnBeforeContextMenu(sim.get(), run->frame.get(), run->params, model);
        // Taken after OnBeforeContextMenu, so `items` shows the handler's edits, and before
        // RunContextMenu gets the model.
        const std::vector<MenuItemSnapshot> items = Snapshot(*model);
        ticket.Update([&items](ContextMenuOutcome& outcome) { outcome.items = items; });
        // A handler can clear the model to suppress the menu. The run stops here, so neither
        // RunContextMenu nor OnContextMenuDismissed is called.
        if (items.empty()) {
          ticket.Finish();  // Nothing left to show.
          return;
        }
        // The answer is posted, which puts Chosen on the UI thread whichever thread the client
        // answers from.
        auto meeting = Rendezvous<int>::Make([run](int command_id) {
          engine::PostUi([run, command_id] { run->Chosen(command_id); });
        });
        CefRefPtr<CefRunContextMenuCallback> callback =
            new RunContextMenuCallbackImpl([meeting](int command_id) { meeting->Answer(command_id); });
        const bool shown_by_client =
            run->handler && run->handler->RunContextMenu(sim.get(), run->frame.get(), run->params, model, callback);
        // Drops the local reference, so from here only one the client kept holds the callback.
        callback = nullptr;
        if (shown_by_client) {
          ticket.Update([](ContextMenuOutcome& outcome) { outcome.shown_by_client = true; });
          meeting->Returned(/*waits=*/true, 0);
          return;
        }
        // The client declined to show the menu, so the callback's answer is given up before the
        // choice is made here. Otherwise a client that also used the callback could have Chosen
        // run twice.
        meeting->Abandon();
        // A choice the user couldn't make counts as a dismissal. With `choose` set to MENU_ID_BACK
        // and no history, the item is disabled, CanChoose is false and Chosen gets 0.
        run->Chosen(CanChoose(*model, request.choose) ? request.choose : 0);
      });
}

}  // namespace korvel::sim
