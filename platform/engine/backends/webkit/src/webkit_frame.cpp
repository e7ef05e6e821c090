/*
 * Carries a frame's loads, scripts and editing commands to the browser's view, and keeps the URL
 * and validity that other threads may read under the mutex. An action first takes its own
 * reference to the browser, lets the mutex go, and only then hands its work to OnView, which may
 * run it at once or later. After Detach the reference is null and actions return without effect.
 */
#include "webkit_frame.h"

#include <webkit2/webkit2.h>

#include <utility>

#include "addresses.h"
#include "include/cef_request.h"
#include "include/cef_task.h"
#include "navigation_policy.h"
#include "program_script_world.h"
#include "webkit_browser.h"

namespace korvel::webkit {

WebKitFrame::WebKitFrame(CefRefPtr<WebKitBrowser> browser) : browser_(std::move(browser)) {}

CefRefPtr<WebKitBrowser> WebKitFrame::browser() {
  std::lock_guard lock(mutex_);
  return browser_;
}

std::string WebKitFrame::url() {
  std::lock_guard lock(mutex_);
  return url_;
}

void WebKitFrame::SetUrl(const std::string& url) {
  std::lock_guard lock(mutex_);
  url_ = url;
}

void WebKitFrame::Detach() {
  // Declared outside the lock's scope, so the browser is released after the mutex is unlocked;
  // were this the last reference, its destructor would otherwise run with the mutex held.
  CefRefPtr<WebKitBrowser> released;
  {
    std::lock_guard lock(mutex_);
    valid_ = false;
    released = std::move(browser_);
    browser_ = nullptr;
  }
}

bool WebKitFrame::IsValid() {
  std::lock_guard lock(mutex_);
  return valid_;
}

void WebKitFrame::RunEditCommand(const char* command) {
  CefRefPtr<WebKitBrowser> owner = browser();
  if (!owner) return;
  // Only the pointer is captured, and the work may run later: `command` must outlive it, as the
  // string literals passed by the header do.
  owner->OnView([command](WebKitWebView* view) { webkit_web_view_execute_editing_command(view, command); });
}

void WebKitFrame::LoadURL(const CefString& url) {
  CefRefPtr<WebKitBrowser> owner = browser();
  const std::string target = ToWebKitUri(url.ToString());
  if (!owner || url.empty()) return;
  owner->OnView([owner, target](WebKitWebView* view) {
    // Asked again here because the work may have waited, and the browser may have begun closing
    // since. The transition and the note come before the load, so its signals find them set.
    if (!owner->IsAlive()) return;
    owner->SetPendingTransition(TT_EXPLICIT);
    NoteEmbedderLoad(view, target);
    webkit_web_view_load_uri(view, target.c_str());
  });
}

void WebKitFrame::LoadRequest(CefRefPtr<CefRequest> request) {
  if (request) LoadURL(request->GetURL());
}

namespace {

// Scripts run for their effects; their value and errors are not reported.
// They run in the program's own world, so a page that replaced window.alert
// neither reads the program's messages nor keeps them from showing.
void ScriptRan(GObject* view, GAsyncResult* result, gpointer) {
  GError* error = nullptr;
  if (JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, &error)) {
    g_object_unref(value);
  }
  if (error != nullptr) g_error_free(error);
}

}  // namespace

void WebKitFrame::ExecuteJavaScript(const CefString& code, const CefString& script_url, int) {
  CefRefPtr<WebKitBrowser> owner = browser();
  if (!owner || !IsValid()) return;
  const std::string script = code.ToString();
  const std::string source = script_url.ToString();
  owner->OnView([script, source](WebKitWebView* view) {
    webkit_web_view_evaluate_javascript(view, script.c_str(), static_cast<gssize>(script.size()),
                                        kProgramScriptWorld, source.empty() ? nullptr : source.c_str(), nullptr,
                                        &ScriptRan, nullptr);
  });
}

bool WebKitFrame::IsFocused() {
  CefRefPtr<WebKitBrowser> owner = browser();
  // The view belongs to the UI thread, so the thread is checked before view() is touched; other
  // threads get false.
  if (!owner || !CefCurrentlyOn(TID_UI) || owner->view() == nullptr) return false;
  return gtk_widget_has_focus(GTK_WIDGET(owner->view()));
}

int64 WebKitFrame::GetIdentifier() {
  std::lock_guard lock(mutex_);
  return valid_ ? kMainFrameId : -1;
}

CefRefPtr<CefBrowser> WebKitFrame::GetBrowser() { return browser().get(); }

}  // namespace korvel::webkit
