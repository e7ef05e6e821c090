// The view's context menu in the engine's order: WebKit's items are read
// into the engine's model (stock actions under the engine's command ids),
// OnBeforeContextMenu edits it, RunContextMenu may show it itself, else
// WebKit shows the edited menu. Commands the engine can run itself, and the
// embedder's own ones, go through OnContextMenuCommand first; WebKit's other
// stock actions stay WebKit's. OnContextMenuDismissed comes last.
//
// A command chosen from WebKit's menu runs once the page's process has
// handled the choice WebKit sent it: developer tools opened before that left
// the page answering nothing more.
#include "context_menu.h"

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "client_handlers.h"
#include "downloads.h"
#include "include/cef_context_menu_handler.h"
#include "page_round_trip.h"
#include "shared/menu_model_impl.h"
#include "shared/tasks.h"

namespace korvel::webkit {
namespace {

// WebKit's actions the engine has no command id for are known by these.
constexpr int kWebKitActionIds = 30000;
// Stock action N becomes id 30000 + N and WebKit's custom items count up from 31000, so the two
// ranges stay apart as long as stock action values are below 1000.
constexpr int kOwnIdsFirst = 31000;

// Building a std::string from a null pointer is undefined, so a null from WebKit or GTK becomes an
// empty string here.
std::string Text(const gchar* text) { return text != nullptr ? text : std::string(); }

// GTK marks a mnemonic with "_" and writes a literal underscore as "__"; the model uses "&" and
// "&&". "Save _As" becomes "Save &As", and "a__b & c" becomes "a_b && c".
std::string LabelFromMnemonic(const std::string& gtk_label) {
  std::string label;
  for (size_t i = 0; i < gtk_label.size(); ++i) {
    const char c = gtk_label[i];
    // The pair is tested before the single mark, and its second half is skipped, or "__" would
    // turn into two mnemonics. The length check lets a lone mark at the end fall through to the
    // next branch.
    if (c == '_' && i + 1 < gtk_label.size() && gtk_label[i + 1] == '_') {
      label += '_';
      ++i;
    } else if (c == '_') {
      label += '&';
    } else if (c == '&') {
      label += "&&";
    } else {
      label += c;
    }
  }
  return label;
}

// The reverse of LabelFromMnemonic, for labels going back to WebKit: "Cu&t" becomes "Cu_t", and
// "R&&D_1" becomes "R&D__1".
std::string MnemonicFromLabel(const std::string& label) {
  std::string gtk_label;
  for (size_t i = 0; i < label.size(); ++i) {
    const char c = label[i];
    if (c == '&' && i + 1 < label.size() && label[i + 1] == '&') {
      gtk_label += '&';
      ++i;
    } else if (c == '&') {
      gtk_label += '_';
    } else if (c == '_') {
      gtk_label += "__";
    } else {
      gtk_label += c;
    }
  }
  return gtk_label;
}

struct StockCommand {
  WebKitContextMenuAction action;
  int command_id;
  const char* label;  // When WebKit's own cannot be read.
};

// Searched in both directions, by action and by command id, so each action and each id may stand
// here only once: a second entry would never be found.
constexpr StockCommand kStockCommands[] = {
    {WEBKIT_CONTEXT_MENU_ACTION_GO_BACK, MENU_ID_BACK, "&Back"},
    {WEBKIT_CONTEXT_MENU_ACTION_GO_FORWARD, MENU_ID_FORWARD, "&Forward"},
    {WEBKIT_CONTEXT_MENU_ACTION_RELOAD, MENU_ID_RELOAD, "&Reload"},
    {WEBKIT_CONTEXT_MENU_ACTION_STOP, MENU_ID_STOPLOAD, "&Stop"},
    {WEBKIT_CONTEXT_MENU_ACTION_CUT, MENU_ID_CUT, "Cu&t"},
    {WEBKIT_CONTEXT_MENU_ACTION_COPY, MENU_ID_COPY, "&Copy"},
    {WEBKIT_CONTEXT_MENU_ACTION_PASTE, MENU_ID_PASTE, "&Paste"},
    {WEBKIT_CONTEXT_MENU_ACTION_DELETE, MENU_ID_DELETE, "&Delete"},
    {WEBKIT_CONTEXT_MENU_ACTION_SELECT_ALL, MENU_ID_SELECT_ALL, "Select &All"},
    {WEBKIT_CONTEXT_MENU_ACTION_NO_GUESSES_FOUND, MENU_ID_NO_SPELLING_SUGGESTIONS, "No Guesses Found"},
    {WEBKIT_CONTEXT_MENU_ACTION_LEARN_SPELLING, MENU_ID_ADD_TO_DICTIONARY, "&Learn Spelling"},
};

// Zero means that the table has no entry; ReadMenu then makes up an id from one of the two ranges
// above.
int CommandIdOf(WebKitContextMenuAction action) {
  for (const StockCommand& stock : kStockCommands) {
    if (stock.action == action) return stock.command_id;
  }
  return 0;
}

// Null for made-up ids, so an item outside the table has no fallback label.
const StockCommand* StockOfCommand(int command_id) {
  for (const StockCommand& stock : kStockCommands) {
    if (stock.command_id == command_id) return &stock;
  }
  return nullptr;
}

// The label WebKit gives an item; only the old action type carries it.
std::string LabelOf(WebKitContextMenuItem* item) {
  // GTK 3 has deprecated GtkAction, and the guards silence the warnings for these two calls alone.
  // The text is copied at once, as it belongs to the action.
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  GtkAction* action = webkit_context_menu_item_get_action(item);
  const std::string label = action != nullptr ? Text(gtk_action_get_label(action)) : std::string();
  G_GNUC_END_IGNORE_DEPRECATIONS
  return LabelFromMnemonic(label);
}

// An item without an action has no state to ask for and counts as enabled.
bool EnabledOf(WebKitContextMenuItem* item) {
  GAction* action = webkit_context_menu_item_get_gaction(item);
  return action == nullptr || g_action_get_enabled(action);
}

// What one opening of the menu was made from, for every item's command.
struct MenuRun {
  // A counted reference: a command may run long after the menu has closed, and the browser object
  // must still be there to be asked whether it is alive.
  CefRefPtr<WebKitBrowser> browser;
  CefRefPtr<CefContextMenuParams> params;
  CefRefPtr<CefContextMenuHandler> handler;
  CefRefPtr<CefMenuModel> model;
  // WebKit's items without an engine command id (or only WebKit can run),
  // by the id the model knows them by. Each holds a reference.
  std::map<int, WebKitContextMenuItem*> webkit_items;
  // Submenus are read with the same MenuRun, so these ids are unique over the whole menu and not
  // just within one level.
  int next_own_id = kOwnIdsFirst;

  // The run is shared by the menu's actions, the embedder's callback and waiting tasks; the items
  // are released when the last of these lets go.
  ~MenuRun() {
    for (auto& [id, item] : webkit_items) g_object_unref(item);
  }
};

// A snapshot: everything is copied out of the hit test, the event and the view in the constructor,
// so the handler can keep the object after the signal has returned.
class ContextMenuParamsImpl : public CefContextMenuParams {
 public:
  ContextMenuParamsImpl(WebKitWebView* view, WebKitHitTestResult* hit, GdkEvent* event, std::string page_url)
      : page_url_(std::move(page_url)) {
    gdouble x = 0;
    gdouble y = 0;
    // Without an event, or with one that has no position, the coordinates stay 0, 0.
    if (event != nullptr && gdk_event_get_coords(event, &x, &y)) {
      x_ = static_cast<int>(x);
      y_ = static_cast<int>(y);
    }
    // The flags add up: a linked image in a page gives PAGE, LINK and MEDIA together. Without a
    // hit test result PAGE stands alone.
    int flags = CM_TYPEFLAG_PAGE;
    if (hit != nullptr) {
      if (webkit_hit_test_result_context_is_link(hit)) flags |= CM_TYPEFLAG_LINK;
      if (webkit_hit_test_result_context_is_image(hit) || webkit_hit_test_result_context_is_media(hit)) {
        flags |= CM_TYPEFLAG_MEDIA;
      }
      if (webkit_hit_test_result_context_is_selection(hit)) flags |= CM_TYPEFLAG_SELECTION;
      if (webkit_hit_test_result_context_is_editable(hit)) flags |= CM_TYPEFLAG_EDITABLE;
      link_url_ = Text(webkit_hit_test_result_get_link_uri(hit));
      title_text_ = Text(webkit_hit_test_result_get_link_title(hit));
      if (webkit_hit_test_result_context_is_image(hit)) {
        media_type_ = CM_MEDIATYPE_IMAGE;
        source_url_ = Text(webkit_hit_test_result_get_image_uri(hit));
      } else if (webkit_hit_test_result_context_is_media(hit)) {
        // WebKit's hit test has a single media context for audio and video, so both are reported
        // as video.
        media_type_ = CM_MEDIATYPE_VIDEO;
        source_url_ = Text(webkit_hit_test_result_get_media_uri(hit));
      }
    }
    type_flags_ = static_cast<TypeFlags>(flags);
    // Edit flags are filled in for editable targets only; elsewhere they stay CM_EDITFLAG_NONE,
    // even when text is selected.
    if ((flags & CM_TYPEFLAG_EDITABLE) != 0) {
      int edit = CM_EDITFLAG_CAN_SELECT_ALL;
      if (WebKitEditorState* state = webkit_web_view_get_editor_state(view)) {
        if (webkit_editor_state_is_undo_available(state)) edit |= CM_EDITFLAG_CAN_UNDO;
        if (webkit_editor_state_is_redo_available(state)) edit |= CM_EDITFLAG_CAN_REDO;
        // The editor state has no question for deleting, so delete follows cut: both need a
        // selection that can be changed.
        if (webkit_editor_state_is_cut_available(state)) edit |= CM_EDITFLAG_CAN_CUT | CM_EDITFLAG_CAN_DELETE;
        if (webkit_editor_state_is_copy_available(state)) edit |= CM_EDITFLAG_CAN_COPY;
        if (webkit_editor_state_is_paste_available(state)) edit |= CM_EDITFLAG_CAN_PASTE;
      }
      edit_flags_ = static_cast<EditStateFlags>(edit);
    }
    // This is the charset set on the view by the program, not the one the page declares; empty
    // when none was set.
    charset_ = Text(webkit_web_view_get_custom_charset(view));
  }

  // CefContextMenuParams:
  int GetXCoord() override { return x_; }
  int GetYCoord() override { return y_; }
  TypeFlags GetTypeFlags() override { return type_flags_; }
  CefString GetLinkUrl() override { return link_url_; }
  CefString GetUnfilteredLinkUrl() override { return link_url_; }
  CefString GetSourceUrl() override { return source_url_; }
  bool HasImageContents() override { return media_type_ == CM_MEDIATYPE_IMAGE; }
  CefString GetTitleText() override { return title_text_; }
  CefString GetPageUrl() override { return page_url_; }
  // Sub-frames are not told apart: the frame is the page.
  CefString GetFrameUrl() override { return page_url_; }
  CefString GetFrameCharset() override { return charset_; }
  MediaType GetMediaType() override { return media_type_; }
  // WebKit does not hand the selected text to the menu.
  CefString GetSelectionText() override { return CefString(); }
  CefString GetMisspelledWord() override { return CefString(); }
  // The list is emptied even though the answer is false, so no old entries are left in the
  // caller's vector.
  bool GetDictionarySuggestions(std::vector<CefString>& suggestions) override {
    suggestions.clear();
    return false;
  }
  bool IsEditable() override { return (type_flags_ & CM_TYPEFLAG_EDITABLE) != 0; }
  bool IsSpellCheckEnabled() override { return false; }
  EditStateFlags GetEditStateFlags() override { return edit_flags_; }
  bool IsCustomMenu() override { return false; }
  bool IsPepperMenu() override { return false; }

 private:
  int x_ = 0;
  int y_ = 0;
  TypeFlags type_flags_ = CM_TYPEFLAG_NONE;
  MediaType media_type_ = CM_MEDIATYPE_NONE;
  EditStateFlags edit_flags_ = CM_EDITFLAG_NONE;
  std::string link_url_;
  std::string source_url_;
  std::string title_text_;
  std::string charset_;
  const std::string page_url_;
  IMPLEMENT_REFCOUNTING(ContextMenuParamsImpl);
};

// WebKit's menu, read into `model`.
void ReadMenu(WebKitContextMenu* menu, CefMenuModel& model, MenuRun& run) {
  // Walks one level and calls itself for submenus. Items are appended in WebKit's order, and
  // separators get neither an id nor an entry in webkit_items.
  for (GList* entry = webkit_context_menu_get_items(menu); entry != nullptr; entry = entry->next) {
    auto* item = WEBKIT_CONTEXT_MENU_ITEM(entry->data);
    if (webkit_context_menu_item_is_separator(item)) {
      model.AddSeparator();
      continue;
    }
    const WebKitContextMenuAction action = webkit_context_menu_item_get_stock_action(item);
    int id = CommandIdOf(action);
    if (id == 0) {
      // Custom items all share one action value, so they take a fresh id each: 31000, then 31001.
      // A stock action outside the table, say one with value 5, gets 30005.
      id = action == WEBKIT_CONTEXT_MENU_ACTION_CUSTOM ? run.next_own_id++ : kWebKitActionIds + action;
    }
    std::string label = LabelOf(item);
    if (label.empty()) {
      if (const StockCommand* stock = StockOfCommand(id)) label = stock->label;
    }
    // A submenu's own entry is not kept in webkit_items, as it only opens its children and has
    // nothing to run.
    if (WebKitContextMenu* submenu = webkit_context_menu_item_get_submenu(item)) {
      if (CefRefPtr<CefMenuModel> sub = model.AddSubMenu(id, label)) ReadMenu(submenu, *sub, run);
      continue;
    }
    model.AddItem(id, label);
    // The item just added is the last one, hence the count less one.
    model.SetEnabledAt(model.GetCount() - 1, EnabledOf(item));
    // Table commands are kept too, and ItemFor decides later who runs them. On a repeated id the
    // first item stays; overwriting it would lose the reference it holds.
    if (run.webkit_items.count(id) == 0) run.webkit_items[id] = WEBKIT_CONTEXT_MENU_ITEM(g_object_ref(item));
  }
}

// The modifiers come from the event GTK is handling right now, so this must be called from within
// the signal. Outside an event the result is EVENTFLAG_NONE.
cef_event_flags_t CurrentEventFlags() {
  GdkModifierType state{};
  int flags = EVENTFLAG_NONE;
  if (gtk_get_current_event_state(&state)) {
    if (state & GDK_SHIFT_MASK) flags |= EVENTFLAG_SHIFT_DOWN;
    if (state & GDK_CONTROL_MASK) flags |= EVENTFLAG_CONTROL_DOWN;
    if (state & GDK_MOD1_MASK) flags |= EVENTFLAG_ALT_DOWN;
    if (state & GDK_LOCK_MASK) flags |= EVENTFLAG_CAPS_LOCK_ON;
  }
  return static_cast<cef_event_flags_t>(flags);
}

// Runs a command the engine knows itself; false for ids it has none for.
bool RunEngineCommand(WebKitBrowser& browser, int command_id) {
  // A browser whose view is gone runs nothing here, not even the navigation commands.
  WebKitWebView* view = browser.view();
  if (view == nullptr) return false;
  switch (command_id) {
    case MENU_ID_BACK: browser.GoBack(); return true;
    case MENU_ID_FORWARD: browser.GoForward(); return true;
    case MENU_ID_RELOAD: browser.Reload(); return true;
    case MENU_ID_RELOAD_NOCACHE: browser.ReloadIgnoreCache(); return true;
    case MENU_ID_STOPLOAD: browser.StopLoad(); return true;
    case MENU_ID_UNDO: webkit_web_view_execute_editing_command(view, WEBKIT_EDITING_COMMAND_UNDO); return true;
    case MENU_ID_REDO: webkit_web_view_execute_editing_command(view, WEBKIT_EDITING_COMMAND_REDO); return true;
    case MENU_ID_CUT: webkit_web_view_execute_editing_command(view, WEBKIT_EDITING_COMMAND_CUT); return true;
    case MENU_ID_COPY: webkit_web_view_execute_editing_command(view, WEBKIT_EDITING_COMMAND_COPY); return true;
    case MENU_ID_PASTE: webkit_web_view_execute_editing_command(view, WEBKIT_EDITING_COMMAND_PASTE); return true;
    // WebKitGTK defines no constant for this editing command, so it goes by its name.
    case MENU_ID_DELETE: webkit_web_view_execute_editing_command(view, "Delete"); return true;
    case MENU_ID_SELECT_ALL:
      webkit_web_view_execute_editing_command(view, WEBKIT_EDITING_COMMAND_SELECT_ALL);
      return true;
    default: return false;
  }
}

// Must list the same ids as the switch in RunEngineCommand. ItemFor relies on it: an id missing
// here gets WebKit's own stock item, which acts without OnContextMenuCommand being asked.
bool EngineRunsItself(int command_id) {
  switch (command_id) {
    case MENU_ID_BACK: case MENU_ID_FORWARD: case MENU_ID_RELOAD: case MENU_ID_RELOAD_NOCACHE:
    case MENU_ID_STOPLOAD: case MENU_ID_UNDO: case MENU_ID_REDO: case MENU_ID_CUT: case MENU_ID_COPY:
    case MENU_ID_PASTE: case MENU_ID_DELETE: case MENU_ID_SELECT_ALL:
      return true;
    default:
      return false;
  }
}

// The user chose `command_id`: the embedder first, then the engine.
void RunCommand(MenuRun& run, int command_id, cef_event_flags_t flags) {
  // Commands are run from later tasks, and the browser may have closed since the menu was shown.
  if (!run.browser->IsAlive()) return;
  const bool handled = run.handler && run.handler->OnContextMenuCommand(run.browser.get(),
                                                                        run.browser->main_frame().get(), run.params,
                                                                        command_id, flags);
  if (handled) return;
  if (RunEngineCommand(*run.browser, command_id)) return;
  // One of WebKit's own items chosen through an embedder's own menu.
  auto found = run.webkit_items.find(command_id);
  if (found != run.webkit_items.end()) {
    // A custom item in WebKit's menu ends up here as well: ItemFor wraps it in an action of the
    // engine's, and the original is activated once the handler has declined.
    if (GAction* action = webkit_context_menu_item_get_gaction(found->second)) g_action_activate(action, nullptr);
  }
}

// One for each action made by ItemFor, owned by its signal connection and deleted by FreeChoice.
// Its share of the run keeps the model and WebKit's items alive.
struct Choice {
  std::shared_ptr<MenuRun> run;
  int command_id;
};

// Per browser, the commands chosen from WebKit's menu that wait for the
// page, and whether the menu's dismissal is to be told after them. UI thread.
struct CommandsInFlight {
  // Raised when an item is activated and lowered after its command has run; the entry is erased
  // when it reaches 0.
  int waiting = 0;
  // Set when the menu's dismissal comes up while commands still wait; the last of them then tells
  // it.
  bool dismissal_owed = false;
};

// The keys are plain pointers. A waiting command holds its run, and through it a reference to the
// browser, so the key stays valid while the command waits.
std::map<WebKitBrowser*, CommandsInFlight>& InFlight() {
  static std::map<WebKitBrowser*, CommandsInFlight> in_flight;
  return in_flight;
}

void TellDismissed(const CefRefPtr<WebKitBrowser>& browser) {
  if (!browser->IsAlive()) return;
  if (CefRefPtr<CefContextMenuHandler> handler = HandlerOf(browser.get(), &CefClient::GetContextMenuHandler)) {
    handler->OnContextMenuDismissed(browser.get(), browser->main_frame().get());
  }
}

// Notes the choice now and runs it once the page has caught up. Run, id and flags are taken out
// first, because the Choice may be freed with the menu and the current event is over by then.
void OnItemActivated(GSimpleAction*, GVariant*, gpointer data) {
  auto* choice = static_cast<Choice*>(data);
  std::shared_ptr<MenuRun> run = choice->run;
  const int command_id = choice->command_id;
  const cef_event_flags_t flags = CurrentEventFlags();
  // Counted before the wait begins, so that the task posted by OnContextMenuDismissed finds the
  // entry and holds the dismissal back.
  ++InFlight()[run->browser.get()].waiting;
  AfterPageCaughtUp(run->browser->view(), [run, command_id, flags] {
    RunCommand(*run, command_id, flags);
    // Looked up afresh, since the command may have run embedder code that changed the map. With
    // two commands waiting, the first lowers the count from 2 to 1 and stops here; the second goes
    // on.
    auto found = InFlight().find(run->browser.get());
    if (found == InFlight().end() || --found->second.waiting > 0) return;
    // Read before the entry is erased, and erased before the handler is called, so a menu opened
    // from within the handler starts with a clean count.
    const bool owed = found->second.dismissal_owed;
    InFlight().erase(found);
    if (owed) TellDismissed(run->browser);
  });
}

// GLib calls this when the connection's closure is invalidated, which happens at the latest when
// the action is finalized.
void FreeChoice(gpointer data, GClosure*) { delete static_cast<Choice*>(data); }

// Declared ahead because FillMenu and ItemFor call each other for submenus.
WebKitContextMenuItem* ItemFor(const std::shared_ptr<MenuRun>& run, CefMenuModel& model, int index);

// The edited model as WebKit's menu: hidden items left out.
void FillMenu(const std::shared_ptr<MenuRun>& run, CefMenuModel& model, WebKitContextMenu* menu) {
  // New items come with a floating reference, which the menu takes over on append, so nothing is
  // released here.
  for (int index = 0; index < model.GetCount(); ++index) {
    if (!model.IsVisibleAt(index)) continue;
    if (WebKitContextMenuItem* item = ItemFor(run, model, index)) webkit_context_menu_append(menu, item);
  }
}

// Separators and submenus are built directly. Anything else becomes either a WebKit stock item,
// which WebKit runs, or an action of the engine's, which leads to OnItemActivated.
WebKitContextMenuItem* ItemFor(const std::shared_ptr<MenuRun>& run, CefMenuModel& model, int index) {
  // Shared by all menus, so that no two actions get the same name while the counter does not wrap.
  static std::atomic<unsigned> serial{0};
  const int id = model.GetCommandIdAt(index);
  const std::string label = MnemonicFromLabel(model.GetLabelAt(index).ToString());
  switch (model.GetTypeAt(index)) {
    case MENUITEMTYPE_SEPARATOR:
      return webkit_context_menu_item_new_separator();
    case MENUITEMTYPE_SUBMENU: {
      WebKitContextMenu* submenu = webkit_context_menu_new();
      if (CefRefPtr<CefMenuModel> sub = model.GetSubMenuAt(index)) FillMenu(run, *sub, submenu);
      return webkit_context_menu_item_new_with_submenu(label.c_str(), submenu);
    }
    default:
      break;
  }
  auto found = run->webkit_items.find(id);
  // Copy is in webkit_items but the engine can run it, so it goes on to an action below and the
  // handler is asked first. A stock item known as 30005 takes this branch.
  if (found != run->webkit_items.end() && !EngineRunsItself(id)) {
    // Only WebKit can run this one: a fresh item of the same stock action,
    // labelled as the model says.
    const WebKitContextMenuAction action = webkit_context_menu_item_get_stock_action(found->second);
    // A custom item cannot be made again from its action value, so it goes on to an action below
    // that leads back to the original by its id.
    if (action != WEBKIT_CONTEXT_MENU_ACTION_CUSTOM) {
      return webkit_context_menu_item_new_from_stock_action_with_label(action, label.c_str());
    }
  }
  const std::string name = "korvel-menu-" + std::to_string(serial++);
  GSimpleAction* action = g_simple_action_new(name.c_str(), nullptr);
  g_simple_action_set_enabled(action, model.IsEnabledAt(index));
  // The connection owns the new Choice and hands it to FreeChoice in the end; it must not be
  // deleted anywhere else.
  g_signal_connect_data(action, "activate", G_CALLBACK(&OnItemActivated), new Choice{run, id}, &FreeChoice,
                        GConnectFlags{});
  WebKitContextMenuItem* item = webkit_context_menu_item_new_from_gaction(G_ACTION(action), label.c_str(), nullptr);
  // The item holds its own reference to the action, so the one from creation is dropped.
  g_object_unref(action);
  return item;
}

// Lets an embedder's own menu answer; no answer is a dismissal.
class RunContextMenuCallbackImpl : public CefRunContextMenuCallback {
 public:
  explicit RunContextMenuCallbackImpl(std::shared_ptr<MenuRun> run) : run_(std::move(run)) {}
  // A handler that drops the callback without answering thereby cancels: command 0 runs nothing,
  // but the dismissal is still told.
  ~RunContextMenuCallbackImpl() override { Answer(0, EVENTFLAG_NONE); }

  // CefRunContextMenuCallback:
  void Continue(int command_id, cef_event_flags_t event_flags) override { Answer(command_id, event_flags); }
  void Cancel() override { Answer(0, EVENTFLAG_NONE); }

  // The engine shows the menu after all: nothing is to be answered here.
  void Disarm() { answered_ = true; }

 private:
  void Answer(int command_id, cef_event_flags_t flags) {
    // The first answer wins. After Continue, a later Cancel or the destructor finds the flag set
    // and does nothing, so the dismissal is told once.
    if (answered_.exchange(true)) return;
    // The task takes its own share of the run and not this object, which may already be in its
    // destructor.
    std::shared_ptr<MenuRun> run = run_;
    engine::PostUi([run, command_id, flags] {
      // Command 0, an id the model does not have and a disabled item all run nothing; the
      // dismissal follows in each case.
      const int index = command_id != 0 ? run->model->GetIndexOf(command_id) : -1;
      if (index >= 0 && run->model->IsEnabledAt(index)) RunCommand(*run, command_id, flags);
      if (run->handler && run->browser->IsAlive()) {
        run->handler->OnContextMenuDismissed(run->browser.get(), run->browser->main_frame().get());
      }
    });
  }

  const std::shared_ptr<MenuRun> run_;
  std::atomic<bool> answered_{false};
  IMPLEMENT_REFCOUNTING(RunContextMenuCallbackImpl);
};

// Returning TRUE keeps WebKit from showing a menu, FALSE lets it show what `menu` then holds. The
// handler's calls come in a fixed order: edit the model first, then the offer to show it.
gboolean OnContextMenu(WebKitWebView* view, WebKitContextMenu* menu, GdkEvent* event, WebKitHitTestResult* hit,
                       gpointer data) {
  WebKitBrowser* browser = Of(data);
  if (!browser->IsAlive()) return TRUE;
  CefRefPtr<CefClient> client = browser->client();
  auto run = std::make_shared<MenuRun>();
  run->browser = browser;
  run->handler = client ? client->GetContextMenuHandler() : nullptr;
  run->params = new ContextMenuParamsImpl(view, hit, event, browser->main_frame()->url());
  run->model = new engine::MenuModelImpl();
  ReadMenu(menu, *run->model, *run);
  CefRefPtr<CefFrame> frame = browser->main_frame().get();
  if (run->handler) run->handler->OnBeforeContextMenu(browser, frame, run->params, run->model);
  // The handler may have emptied the model or closed the browser while editing, so both are
  // checked before going on.
  if (run->model->GetCount() == 0 || !browser->IsAlive()) return TRUE;  // Nothing left to show.
  if (run->handler) {
    CefRefPtr<RunContextMenuCallbackImpl> callback = new RunContextMenuCallbackImpl(run);
    // From here the embedder's menu is in charge, and the callback answers for it, at the latest
    // when its last reference goes.
    if (run->handler->RunContextMenu(browser, frame, run->params, run->model, callback.get())) return TRUE;
    // Without this, the callback's destructor would report a dismissal while WebKit's menu is
    // still to be shown.
    callback->Disarm();
  }
  // WebKit's own items go first, or the edited ones would be added behind them. Those in
  // webkit_items live on through the run's references.
  webkit_context_menu_remove_all(menu);
  FillMenu(run, *run->model, menu);
  // A model made up only of hidden items leaves the menu empty, and then none is shown.
  return webkit_context_menu_get_n_items(menu) == 0;
}

void OnContextMenuDismissed(WebKitWebView*, gpointer data) {
  // A counted reference for the posted task, as the signal's data is a bare pointer.
  CefRefPtr<WebKitBrowser> browser = Of(data);
  // GTK closes the menu before it activates the chosen item: the dismissal
  // is told after the command, from the loop.
  engine::PostUi([browser] {
    // An entry means that a command still waits, and it will tell the dismissal itself. Without
    // one, either nothing was chosen or the command has already run, so it is told here.
    auto found = InFlight().find(browser.get());
    if (found != InFlight().end()) {
      found->second.dismissal_owed = true;
      return;
    }
    TellDismissed(browser);
  });
}

}  // namespace

void ConnectMenusSignals(const CefRefPtr<WebKitBrowser>& browser) {
  // The signals carry the browser as a bare pointer without a reference, so they must be
  // disconnected before the browser goes.
  WebKitWebView* view = browser->view();
  gpointer data = browser.get();
  LinkViewToBrowser(view, browser.get());
  g_signal_connect(view, "context-menu", G_CALLBACK(&OnContextMenu), data);
  g_signal_connect(view, "context-menu-dismissed", G_CALLBACK(&OnContextMenuDismissed), data);
}

}  // namespace korvel::webkit
