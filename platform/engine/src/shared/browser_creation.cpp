// CefBrowserHost's creation functions: the shared checks, then the backend.
#include "engine/backend.h"
#include "engine/runtime_state.h"
#include "include/cef_browser.h"
#include "include/cef_client.h"
#include "include/cef_values.h"
#include "shared/tasks.h"

namespace engine {

// A backend that does not override this creates no browser: CreateBrowserSync then returns null,
// and CreateBrowser returns false on the UI thread.
CefRefPtr<CefBrowser> EngineBackend::CreateBrowser(const BrowserCreation&) { return nullptr; }

}  // namespace engine

namespace {

CefRefPtr<CefBrowser> Create(const CefWindowInfo& windowInfo, CefRefPtr<CefClient> client, const CefString& url,
                             const CefBrowserSettings& settings, CefRefPtr<CefDictionaryValue> extra_info,
                             CefRefPtr<CefRequestContext> request_context, bool announce_before_return) {
  // Repeats the caller's check on purpose: a posted creation may run only after the engine has
  // been shut down.
  if (!engine::IsInitialized() || !CefCurrentlyOn(TID_UI)) return nullptr;
  // The backend is handed the global context when the caller names none.
  if (!request_context) request_context = CefRequestContext::GetGlobalContext();
  return engine::Backend().CreateBrowser(
      {windowInfo, client, url, settings, extra_info, request_context, announce_before_return});
}

}  // namespace

bool CefBrowserHost::CreateBrowser(const CefWindowInfo& windowInfo, CefRefPtr<CefClient> client,
                                   const CefString& url, const CefBrowserSettings& settings,
                                   CefRefPtr<CefDictionaryValue> extra_info,
                                   CefRefPtr<CefRequestContext> request_context) {
  // Checked before posting, so that a call without a running engine fails at once.
  if (!engine::IsInitialized()) return false;
  if (!CefCurrentlyOn(TID_UI)) {
    // Allowed from any thread: creation then starts from the loop.
    CefWindowInfo info = windowInfo;
    // The parameters are references to the caller's objects, which may be gone when the task runs.
    // Copying the info and the settings also duplicates their strings.
    CefBrowserSettings copied = settings;
    CefString target = url;
    // The result tells only whether the task was posted. If the creation then fails, the caller is
    // not told here.
    return engine::PostUi([info, client, target, copied, extra_info, request_context] {
      Create(info, client, target, copied, extra_info, request_context, false);
    });
  }
  return Create(windowInfo, client, url, settings, extra_info, request_context, false) != nullptr;
}

// Does not post: the caller needs the browser as the return value, so a call from any other thread
// than the UI thread gets null.
CefRefPtr<CefBrowser> CefBrowserHost::CreateBrowserSync(const CefWindowInfo& windowInfo, CefRefPtr<CefClient> client,
                                                        const CefString& url, const CefBrowserSettings& settings,
                                                        CefRefPtr<CefDictionaryValue> extra_info,
                                                        CefRefPtr<CefRequestContext> request_context) {
  return Create(windowInfo, client, url, settings, extra_info, request_context, true);
}
