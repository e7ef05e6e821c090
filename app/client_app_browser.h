// Application object of the browser process: adds the engine switches the
// browser process runs with.
#pragma once

#include "app/client_app.h"
#include "include/cef_browser_process_handler.h"

namespace client {

class ClientAppBrowser : public ClientApp, public CefBrowserProcessHandler {
 public:
  ClientAppBrowser() = default;

  // CefApp:
  // Called before the engine processes the command line of any process.
  void OnBeforeCommandLineProcessing(const CefString& process_type,
                                     CefRefPtr<CefCommandLine> command_line) override;
  // Called once so the engine can ask for the browser-process handler.
  CefRefPtr<CefBrowserProcessHandler> GetBrowserProcessHandler() override { return this; }

  // CefBrowserProcessHandler:
  // Called on the UI thread once the engine's context exists.
  void OnContextInitialized() override {}
  // Called before a child process starts; its command line stays as it is.
  void OnBeforeChildProcessLaunch(CefRefPtr<CefCommandLine> command_line) override {}
  // Called when a render process's main thread is created.
  void OnRenderProcessThreadCreated(CefRefPtr<CefListValue> extra_info) override {}
  // Called when printing is first used; the engine's default printing stays.
  CefRefPtr<CefPrintHandler> GetPrintHandler() override { return nullptr; }
  // Called by an external message pump; this process uses the engine's own loop.
  void OnScheduleMessagePumpWork(int64 delay_ms) override {}

 private:
  IMPLEMENT_REFCOUNTING(ClientAppBrowser);
};

}  // namespace client
