// Korvel extension: the seam between the engine's runtime and the web engine
// behind it. The runtime does the shared checks, ordering and state; a
// backend does what only a real web engine can (start processes, make
// browsers). Each backend is a library of its own with its own factory; the
// program picks one at start. This base does nothing, accepts everything and
// makes no browsers.
#pragma once

#include <memory>
#include <string>

#include "engine/runtime_state.h"
#include "include/internal/cef_browser_types.h"

class CefBrowser;
class CefClient;
class CefDictionaryValue;
class CefRequestContext;

namespace engine {

// What CefBrowserHost::CreateBrowser and CreateBrowserSync were given.
struct BrowserCreation {
  const CefWindowInfo& window_info;
  CefRefPtr<CefClient> client;
  const CefString& url;
  const CefBrowserSettings& settings;
  CefRefPtr<CefDictionaryValue> extra_info;
  CefRefPtr<CefRequestContext> request_context;
  // CreateBrowserSync: the browser is announced before creation returns.
  bool announce_before_return;
};

class EngineBackend {
 public:
  virtual ~EngineBackend() = default;
  // Called by CefInitialize on the UI thread once the settings and the global
  // command line are final and before the engine's threads start; false makes
  // CefInitialize fail.
  virtual bool Initialize(const AppliedSettings& /*settings*/) { return true; }
  // Called by CefShutdown on the UI thread after the engine's threads have
  // been drained and stopped.
  virtual void Shutdown() {}
  // Called by CefExecuteProcess in a sub-process after the application's
  // hooks ran; answers the sub-process's exit code (0 or more).
  virtual int RunSubProcess(const std::wstring& /*process_type*/) { return 0; }
  // Called by CefBrowserHost::CreateBrowser and CreateBrowserSync on the UI
  // thread while the engine runs; answers the new browser, or null when it
  // cannot be made. The default makes none.
  virtual CefRefPtr<CefBrowser> CreateBrowser(const BrowserCreation& creation);
};

using BackendFactory = std::unique_ptr<EngineBackend> (*)();

// Installs `backend` (null restores the default). Refused, answering false,
// while the engine runs.
bool SetBackend(std::unique_ptr<EngineBackend> backend);
// What the default backend is, from now on: the one `factory` makes (null:
// this base). Takes effect when the default is next installed.
void SetDefaultBackendFactory(BackendFactory factory);
// The installed backend.
EngineBackend& Backend();

}  // namespace engine
