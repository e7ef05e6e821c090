// Keys and drags the user gives a page.
#include "korvel/sim/page_events.h"
#include "sim/page_event.h"
#include "shared/drag_data_impl.h"
#include "windows.h"

namespace korvel::sim {
namespace {

// The native message a key event of `type` comes from.
MSG NativeMessage(HWND window, const CefKeyEvent& event) {
  // Value-initialising zeroes the fields not set here, and a `type` that matches no case leaves
  // `message` and `wParam` at zero.
  MSG message{};
  message.hwnd = window;
  switch (event.type) {
    case KEYEVENT_RAWKEYDOWN:
    case KEYEVENT_KEYDOWN:
      // Windows reports keys pressed with Alt held as system keys, so the flag picks between the
      // two key-down messages.
      message.message = event.is_system_key ? WM_SYSKEYDOWN : WM_KEYDOWN;
      message.wParam = static_cast<WPARAM>(event.windows_key_code);
      break;
    case KEYEVENT_KEYUP:
      message.message = WM_KEYUP;
      message.wParam = static_cast<WPARAM>(event.windows_key_code);
      break;
    case KEYEVENT_CHAR:
      message.message = WM_CHAR;
      message.wParam = static_cast<WPARAM>(event.character);
      break;
  }
  message.lParam = static_cast<LPARAM>(event.native_key_code);
  return message;
}

}  // namespace

Ticket<KeyOutcome> SendKeyEvent(CefRefPtr<CefBrowser> browser, const CefKeyEvent& event) {
  // The event is captured by value because the task runs on the UI thread and may outlive the
  // caller's `event`.
  return RaisePageEvent<KeyOutcome>(TID_UI, browser, [event](CefRefPtr<SimBrowser> sim, Ticket<KeyOutcome> ticket) {
    CefRefPtr<CefClient> client = sim->client();
    CefRefPtr<CefKeyboardHandler> handler = client ? client->GetKeyboardHandler() : nullptr;
    MSG native = NativeMessage(sim->window(), event);
    KeyOutcome outcome;
    if (handler) outcome.pre_consumed = handler->OnPreKeyEvent(sim.get(), event, &native, &outcome.is_keyboard_shortcut);
    // OnKeyEvent is asked only when OnPreKeyEvent returned false, so a key is consumed at one of
    // the two stages at most.
    if (!outcome.pre_consumed && handler) outcome.key_handler_consumed = handler->OnKeyEvent(sim.get(), event, &native);
    outcome.reached_page = !outcome.pre_consumed && !outcome.key_handler_consumed;
    if (outcome.reached_page) {
      // Only keys that neither callback took are recorded. If both return false, or the client has
      // no keyboard handler, the key lands in `keys_reached_page`.
      const PageKey key{event.type, event.windows_key_code, event.modifiers, event.character,
                        event.focus_on_editable_field != 0};
      sim->EditRecord([&key](BrowserRecord& record) { record.keys_reached_page.push_back(key); });
    }
    ticket.Update([&outcome](KeyOutcome& value) { value = outcome; }, true);
  });
}

Ticket<DragOutcome> DragEnter(CefRefPtr<CefBrowser> browser, const DragRequest& request) {
  return RaisePageEvent<DragOutcome>(TID_UI, browser, [request](CefRefPtr<SimBrowser> sim, Ticket<DragOutcome> ticket) {
    engine::DragDataImpl::Contents contents;
    contents.link_url = request.link_url;
    contents.fragment = request.is_fragment;
    contents.fragment_text = request.fragment_text;
    for (const std::string& name : request.file_names) {
      contents.file_paths.push_back(name);
      // The display name is what follows the last slash of either kind. For "C:\docs\a.txt" the
      // last one is at 7, so substr(8) gives "a.txt". Without a slash, npos + 1 wraps to 0 and the
      // whole name is kept.
      contents.file_display_names.push_back(name.substr(name.find_last_of("/\\") + 1));
    }
    CefRefPtr<CefDragData> data = new engine::DragDataImpl(std::move(contents), /*read_only=*/true);
    CefRefPtr<CefClient> client = sim->client();
    CefRefPtr<CefDragHandler> handler = client ? client->GetDragHandler() : nullptr;
    // OnDragEnter returns true to cancel the drag. Without a drag handler the drag is never
    // refused.
    const bool refused =
        handler && handler->OnDragEnter(sim.get(), data, static_cast<cef_drag_operations_mask_t>(request.allowed_operations));
    ticket.Update([refused](DragOutcome& outcome) { outcome.refused = refused; }, true);
  });
}

}  // namespace korvel::sim
