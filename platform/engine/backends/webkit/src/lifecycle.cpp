// A browser's life: its window and view, OnAfterCreated, and the close
// sequence DoClose -> window destroyed -> OnBeforeClose.
#include "lifecycle.h"

#include "browser_registry.h"
#include "client_handlers.h"
#include "first_frame.h"
#include "live_views.h"
#include "shared/tasks.h"
#include "shared/window_class.h"
#include "view_signals.h"
#include "web_context.h"
#include "win32/native_handles.h"
#include "windows.h"

namespace korvel::webkit {
namespace {

constexpr wchar_t kWindowClass[] = L"KorvelEngineBrowserWindow";

void OnBrowserWindowDestroyed(HWND window);

// The GtkLayout behind an engine window, or null on another display.
GtkWidget* AreaOf(HWND window) {
  auto* area = static_cast<GtkWidget*>(win32::NativeWindowHandle(window));
  return area != nullptr && GTK_IS_LAYOUT(area) ? area : nullptr;
}

void MakeView(const CefRefPtr<WebKitBrowser>& browser, GtkWidget* area, WebKitWebView* related_view) {
  WebKitWebContext* context = SharedContext();
  if (context == nullptr) {
    // WebKit is missing (said once): the page stays blank, the browser works on.
    browser->RunWaitingViewWork();
    return;
  }
  WebKitWebView* view = WEBKIT_WEB_VIEW(related_view != nullptr ? webkit_web_view_new_with_related_view(related_view)
                                                                 : webkit_web_view_new_with_context(context));
  CountWebView(view);
  RegisterPage(webkit_web_view_get_page_id(view), browser);
  if (!UserAgent().empty()) webkit_settings_set_user_agent(webkit_web_view_get_settings(view), UserAgent().c_str());
  browser->AttachView(view, area);
  ConnectViewSignals(browser);
  browser->RunWaitingViewWork();
}

LRESULT CALLBACK BrowserWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_DESTROY) OnBrowserWindowDestroyed(window);
  return ::DefWindowProcW(window, message, wparam, lparam);
}

// The last step: OnBeforeClose, then the browser lets go of everything.
void FinishClose(CefRefPtr<WebKitBrowser> browser) {
  if (browser->life() == Life::kClosed) return;
  browser->DestroyView();
  if (CefRefPtr<CefLifeSpanHandler> handler = LifeSpanHandlerOf(browser.get())) handler->OnBeforeClose(browser.get());
  browser->SetLife(Life::kClosed);
  RemoveLive(browser);
  browser->ReleaseReferences();
}

void DestroyOwnWindow(const CefRefPtr<WebKitBrowser>& browser) {
  // The view goes first, so that nothing it raises meets a window half gone.
  browser->DestroyView();
  HWND window = browser->window();
  if (!window) return;
  browser->MarkWindowDestroyedByEngine();
  browser->ForgetWindow();
  ::DestroyWindow(window);
}

void RunClose(CefRefPtr<WebKitBrowser> browser) {
  if (browser->life() != Life::kClosing) return;
  bool embedder_closes_window = false;
  if (!browser->MarkDoCloseRan()) {
    if (CefRefPtr<CefLifeSpanHandler> handler = LifeSpanHandlerOf(browser.get())) {
      embedder_closes_window = handler->DoClose(browser.get());
    }
  }
  if (embedder_closes_window && browser->window()) {
    // OnBeforeClose follows once the embedder destroys the window.
    browser->SetAwaitingWindow(true);
    return;
  }
  DestroyOwnWindow(browser);
  FinishClose(browser);
}

void FinishCloseNow(CefRefPtr<WebKitBrowser> browser) {
  if (browser->life() != Life::kClosing) return;
  if (!browser->MarkDoCloseRan()) {
    if (CefRefPtr<CefLifeSpanHandler> handler = LifeSpanHandlerOf(browser.get())) handler->DoClose(browser.get());
  }
  DestroyOwnWindow(browser);
  FinishClose(browser);
}

void OnBrowserWindowDestroyed(HWND window) {
  CefRefPtr<WebKitBrowser> browser = FindByWindow(window);
  if (!browser || browser->window_destroyed_by_engine()) return;
  browser->ForgetWindow();
  // The window's widgets go with it: the view must stop reporting now.
  browser->DestroyView();
  if (browser->IsAlive()) {
    // Destroyed from outside (its parent went): the engine closes it itself.
    RequestClose(browser, /*force_close=*/true);
    return;
  }
  if (browser->awaiting_window()) {
    browser->SetAwaitingWindow(false);
    engine::PostUi([browser] { FinishClose(browser); });
  }
}

}  // namespace

CefRefPtr<WebKitBrowser> MakeBrowser(const CefWindowInfo& info, CefRefPtr<CefClient> client,
                                     CefRefPtr<CefRequestContext> context, WebKitWebView* related_view) {
  if (!ContextStarted()) return nullptr;
  if (info.parent_window && !::IsWindow(info.parent_window)) return nullptr;
  HINSTANCE instance = ::GetModuleHandleW(nullptr);
  if (!engine::EnsureWindowClass(instance, kWindowClass, &BrowserWindowProc)) return nullptr;
  const CefString name(&info.window_name);
  HWND window = ::CreateWindowExW(info.ex_style, kWindowClass, name.ToWString().c_str(), info.style, info.x, info.y,
                                  info.width, info.height, info.parent_window,
                                  (info.style & WS_CHILD) ? nullptr : info.menu, instance, nullptr);
  if (!window) return nullptr;
  GtkWidget* area = AreaOf(window);
  if (area == nullptr) {
    // No native window to show a page in: the display is not GTK's.
    ::DestroyWindow(window);
    return nullptr;
  }
  CefRefPtr<WebKitBrowser> browser = new WebKitBrowser(NextBrowserId(), client, context);
  browser->AttachWindow(window);
  AddLive(browser);
  if (related_view != nullptr) {
    // A popup: WebKit wants its view at once, related to the opener's.
    browser->MarkPopup();
    MakeView(browser, area, related_view);
  } else {
    // The window paints first; what the browser is asked meanwhile waits.
    browser->SetViewWaiting();
    AfterFirstFrame(area, [browser] {
      // Closed meanwhile, or the engine has shut down.
      if (!browser->view_waiting() || !ContextStarted()) return;
      HWND window = browser->window();
      GtkWidget* area = window ? AreaOf(window) : nullptr;
      if (area != nullptr) MakeView(browser, area, nullptr);
    });
  }
  return browser;
}

void AnnounceBrowser(CefRefPtr<WebKitBrowser> browser, const std::string& url) {
  if (browser->life() != Life::kCreating) return;
  browser->SetLife(Life::kOpen);
  if (CefRefPtr<CefLifeSpanHandler> handler = LifeSpanHandlerOf(browser.get())) handler->OnAfterCreated(browser.get());
  if (!url.empty() && browser->IsAlive()) browser->GetMainFrame()->LoadURL(url);
}

void RequestClose(CefRefPtr<WebKitBrowser> browser, bool force_close) {
  if (!browser) return;
  if (!CefCurrentlyOn(TID_UI)) {
    engine::PostUi([browser, force_close] { RequestClose(browser, force_close); });
    return;
  }
  if (!browser->IsAlive()) return;
  browser->SetLife(Life::kClosing);
  // No page is asked about leaving (beforeunload): a forced close and a
  // normal one take the same path here.
  engine::PostUi([browser] { RunClose(browser); });
}

void ReleaseBrowsers() {
  for (CefRefPtr<WebKitBrowser>& browser : Live()) {
    if (browser->life() == Life::kClosing) FinishCloseNow(browser);
  }
  for (CefRefPtr<WebKitBrowser>& browser : TakeLive()) {
    browser->SetLife(Life::kClosed);
    browser->DestroyView();
    if (HWND window = browser->window()) {
      browser->MarkWindowDestroyedByEngine();
      browser->ForgetWindow();
      ::DestroyWindow(window);
    }
    browser->ReleaseReferences();
  }
}

}  // namespace korvel::webkit
