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

void NoteUserAction(WebKitWebView* view) { InputStateOf(view).user_action_unused = true; }

bool SpendUserAction(WebKitWebView* view) {
  InputState& state = InputStateOf(view);
  const bool unused = state.user_action_unused;
  state.user_action_unused = false;
  return unused;
}

}  // namespace korvel::webkit
