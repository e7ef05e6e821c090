#include "page_scripts.h"

#include <jsc/jsc.h>

#include "input_state.h"

namespace korvel::webkit {
namespace {

constexpr char kWorld[] = "korvel-engine";
constexpr char kEditableChannel[] = "korvelEditableFocus";

// Reports, from every frame, whether the element holding the focus takes
// text. focusout comes before the next focusin, so moving between two fields
// ends on true. Checked again on focusin because a field can stop being
// editable (readonly, disabled) while it holds the focus.
constexpr char kEditableFocusScript[] = R"js(
(function () {
  const channel = window.webkit && window.webkit.messageHandlers &&
                  window.webkit.messageHandlers.korvelEditableFocus;
  if (!channel) return;
  const textless = new Set(['button', 'checkbox', 'color', 'file', 'hidden', 'image', 'radio',
                            'range', 'reset', 'submit']);
  function takesText(element) {
    if (!element) return false;
    if (element.isContentEditable) return true;
    if (element.ownerDocument && element.ownerDocument.designMode === 'on') return true;
    if (element.disabled || element.readOnly) return false;
    const tag = element.localName;
    if (tag === 'textarea') return true;
    return tag === 'input' && !textless.has((element.type || 'text').toLowerCase());
  }
  document.addEventListener('focusin', function (event) {
    channel.postMessage(takesText(event.target));
  }, true);
  document.addEventListener('focusout', function () {
    channel.postMessage(false);
  }, true);
})();
)js";

void OnEditableFocus(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer view) {
  JSCValue* value = webkit_javascript_result_get_js_value(result);
  InputStateOf(WEBKIT_WEB_VIEW(view)).editable_focused = value != nullptr && jsc_value_to_boolean(value);
}

// A new document starts with nothing focused.
void OnLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer) {
  if (event == WEBKIT_LOAD_COMMITTED) InputStateOf(view).editable_focused = false;
}

}  // namespace

void InstallPageScripts(WebKitWebView* view) {
  WebKitUserContentManager* manager = webkit_web_view_get_user_content_manager(view);
  if (manager == nullptr) return;
  if (!webkit_user_content_manager_register_script_message_handler_in_world(manager, kEditableChannel, kWorld)) {
    return;
  }
  WebKitUserScript* script = webkit_user_script_new_for_world(
      kEditableFocusScript, WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, kWorld,
      nullptr, nullptr);
  webkit_user_content_manager_add_script(manager, script);
  webkit_user_script_unref(script);
  // Tied to the view: once it is finalized nothing is reported to it.
  g_signal_connect_object(manager, "script-message-received::korvelEditableFocus", G_CALLBACK(&OnEditableFocus),
                          view, static_cast<GConnectFlags>(0));
  g_signal_connect(view, "load-changed", G_CALLBACK(&OnLoadChanged), nullptr);
}

}  // namespace korvel::webkit
