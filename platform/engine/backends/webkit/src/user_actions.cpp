#include "user_actions.h"

#include "input_state.h"

namespace korvel::webkit {
namespace {

gboolean OnButtonPress(GtkWidget* widget, GdkEventButton* event, gpointer) {
  // A double click is two presses, each already seen; the wheel comes as
  // scroll events and is no action.
  if (event->type == GDK_BUTTON_PRESS) NoteUserAction(WEBKIT_WEB_VIEW(widget));
  return FALSE;
}

}  // namespace

void ConnectUserActionSignals(const CefRefPtr<WebKitBrowser>& browser) {
  g_signal_connect(browser->view(), "button-press-event", G_CALLBACK(&OnButtonPress), nullptr);
}

void NoteUserAction(WebKitWebView* view) {
  InputState& state = InputStateOf(view);
  state.new_window_action_unused = true;
  state.desktop_handler_action_unused = true;
}

bool SpendUserAction(WebKitWebView* view, ActionUse use) {
  InputState& state = InputStateOf(view);
  bool& unused =
      use == ActionUse::kNewWindow ? state.new_window_action_unused : state.desktop_handler_action_unused;
  const bool was_unused = unused;
  unused = false;
  return was_unused;
}

}  // namespace korvel::webkit
