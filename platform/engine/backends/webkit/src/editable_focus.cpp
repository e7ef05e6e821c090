/*
 * Keeps one flag in the view's input state, set from the web process's reports and cleared when a
 * load commits.
 */
#include "editable_focus.h"

#include "input_state.h"

namespace korvel::webkit {
namespace {

void OnLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer) {
  // Earlier load events still belong to the old page, whose focus counts until the commit.
  if (event == WEBKIT_LOAD_COMMITTED) InputStateOf(view).editable_focused = false;
}

}  // namespace

void ForgetEditableFocusOnCommit(WebKitWebView* view) {
  g_signal_connect(view, "load-changed", G_CALLBACK(&OnLoadChanged), nullptr);
}

void TakeEditableFocusReport(WebKitWebView* view, GVariant* report) {
  if (!g_variant_is_of_type(report, G_VARIANT_TYPE_BOOLEAN)) return;
  InputStateOf(view).editable_focused = g_variant_get_boolean(report) != FALSE;
}

}  // namespace korvel::webkit
