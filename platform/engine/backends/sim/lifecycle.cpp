// A browser's life: its window, OnAfterCreated, and the close sequence
// DoClose -> window destroyed -> OnBeforeClose.
#include "sim/lifecycle.h"

#include "sim/navigation.h"
#include "shared/tasks.h"
#include "shared/window_class.h"
#include "sim/world.h"
#include "windows.h"

namespace korvel::sim {
namespace {

constexpr wchar_t kWindowClass[] = L"KorvelEngineBrowserWindow";

// WM_DESTROY arrives whether the engine, the embedder or a dying parent destroys the window;
// OnBrowserWindowDestroyed tells these cases apart.
LRESULT CALLBACK BrowserWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_DESTROY) OnBrowserWindowDestroyed(window);
  return ::DefWindowProcW(window, message, wparam, lparam);
}

CefRefPtr<CefLifeSpanHandler> LifeSpanHandlerOf(const CefRefPtr<SimBrowser>& browser) {
  CefRefPtr<CefClient> client = browser->client();
  return client ? client->GetLifeSpanHandler() : nullptr;
}

// The last step: OnBeforeClose, then the browser lets go of everything.
void FinishClose(CefRefPtr<SimBrowser> browser) {
  // A FinishClose posted by OnBrowserWindowDestroyed can run after FinishCloseNow has already
  // ended the close; this keeps OnBeforeClose to one call.
  if (browser->life() == Life::kClosed) return;
  if (CefRefPtr<CefLifeSpanHandler> handler = LifeSpanHandlerOf(browser)) handler->OnBeforeClose(browser.get());
  // The browser leaves the live table and drops its references only after OnBeforeClose has
  // returned, so the handler still sees a complete browser.
  browser->SetLife(Life::kClosed);
  World::Get().RemoveLive(browser->GetIdentifier());
  if (browser->origin().is_devtools) {
    if (CefRefPtr<SimBrowser> inspected = World::Get().FindLive(browser->origin().inspected_id)) {
      // The link may be gone already, as RunClose of the inspected browser clears it before
      // closing its tools.
      if (inspected->devtools() == browser) inspected->SetDevTools(nullptr);
    }
  }
  browser->ReleaseReferences();
}

void DestroyOwnWindow(const CefRefPtr<SimBrowser>& browser) {
  HWND window = browser->window();
  if (!window) return;
  // DestroyWindow sends WM_DESTROY before it returns. Marking and forgetting the window first
  // makes OnBrowserWindowDestroyed ignore that message instead of posting another FinishClose.
  browser->MarkWindowDestroyedByEngine();
  browser->ForgetWindow();
  ::DestroyWindow(window);
}

void RunClose(CefRefPtr<SimBrowser> browser) {
  if (browser->life() != Life::kClosing) return;
  if (CefRefPtr<SimBrowser> tools = browser->devtools()) {
    browser->SetDevTools(nullptr);
    RequestClose(tools, /*force_close=*/true);
  }
  bool embedder_closes_window = false;
  // True means DoClose was asked before, so the embedder gets the question once per browser,
  // whether RunClose or FinishCloseNow comes first.
  if (!browser->MarkDoCloseRan()) {
    if (CefRefPtr<CefLifeSpanHandler> handler = LifeSpanHandlerOf(browser)) {
      embedder_closes_window = handler->DoClose(browser.get());
    }
  }
  // If the window is already gone, perhaps destroyed inside DoClose itself, no WM_DESTROY will
  // follow to resume the close, so it goes straight on to FinishClose.
  if (embedder_closes_window && browser->window()) {
    // OnBeforeClose follows once the embedder destroys the window.
    browser->SetAwaitingWindow(true);
    return;
  }
  DestroyOwnWindow(browser);
  FinishClose(browser);
}

}  // namespace

CefRefPtr<SimBrowser> MakeBrowser(const BrowserCreationParams& params) {
  const CefWindowInfo& info = params.window_info;
  if (info.parent_window && !::IsWindow(info.parent_window)) return nullptr;
  HINSTANCE instance = ::GetModuleHandleW(nullptr);
  if (!engine::EnsureWindowClass(instance, kWindowClass, &BrowserWindowProc)) return nullptr;
  const CefString name(&info.window_name);
  // For a WS_CHILD window this argument is a child id rather than a menu, hence the null below.
  HWND window = ::CreateWindowExW(info.ex_style, kWindowClass, name.ToWString().c_str(), info.style, info.x, info.y,
                                  info.width, info.height, info.parent_window,
                                  (info.style & WS_CHILD) ? nullptr : info.menu, instance, nullptr);
  if (!window) return nullptr;
  CefRefPtr<SimBrowser> browser = new SimBrowser(World::Get().NextBrowserId(), params.client, params.settings,
                                                 params.context, params.origin);
  browser->AttachWindow(window);
  World::Get().AddLive(browser);
  return browser;
}

void AnnounceBrowser(CefRefPtr<SimBrowser> browser, const std::string& url) {
  if (browser->life() != Life::kCreating) return;
  browser->SetLife(Life::kOpen);
  if (CefRefPtr<CefLifeSpanHandler> handler = LifeSpanHandlerOf(browser)) handler->OnAfterCreated(browser.get());
  // OnAfterCreated may have closed the browser, in which case nothing is loaded.
  if (!url.empty() && browser->IsAlive()) StartNavigation(browser->main_frame(), NavigationRequest{url});
}

void RequestClose(CefRefPtr<SimBrowser> browser, bool force_close) {
  if (!browser) return;
  if (!CefCurrentlyOn(TID_UI)) {
    engine::PostUi([browser, force_close] { RequestClose(browser, force_close); });
    return;
  }
  if (!browser->IsAlive()) return;
  // Set before the task is posted, so a second request fails the IsAlive test above and the first
  // caller's force_close stays on record.
  browser->SetLife(Life::kClosing);
  browser->EditRecord([force_close](BrowserRecord& record) { record.close_forced = force_close; });
  engine::PostUi([browser] { RunClose(browser); });
}

void FinishCloseNow(CefRefPtr<SimBrowser> browser) {
  if (browser->life() != Life::kClosing) return;
  if (!browser->MarkDoCloseRan()) {
    // The answer is ignored: at shutdown the engine destroys the window itself rather than wait
    // for the embedder.
    if (CefRefPtr<CefLifeSpanHandler> handler = LifeSpanHandlerOf(browser)) handler->DoClose(browser.get());
  }
  DestroyOwnWindow(browser);
  FinishClose(browser);
}

void OnBrowserWindowDestroyed(HWND window) {
  CefRefPtr<SimBrowser> browser = World::Get().FindByWindow(window);
  if (!browser || browser->window_destroyed_by_engine()) return;
  browser->ForgetWindow();
  if (browser->IsAlive()) {
    // Destroyed from outside (its parent went): the engine closes it itself.
    browser->EditRecord([](BrowserRecord& record) { record.window_destroyed_from_outside = true; });
    // The window is already forgotten, so RunClose still asks DoClose but cannot end up waiting
    // for a window.
    RequestClose(browser, /*force_close=*/true);
    return;
  }
  // RunClose stopped here to wait for the embedder. Without this flag the close is still running
  // or queued and will reach FinishClose by itself.
  if (browser->awaiting_window()) {
    browser->SetAwaitingWindow(false);
    engine::PostUi([browser] { FinishClose(browser); });
  }
}

}  // namespace korvel::sim
