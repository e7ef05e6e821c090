// Application object of a render process: pages run with the engine's own
// behaviour; nothing is bound into their scripts and no messages are exchanged.
#pragma once

#include "app/client_app.h"
#include "include/cef_render_process_handler.h"

namespace client {

class ClientAppRenderer : public ClientApp, public CefRenderProcessHandler {
 public:
  ClientAppRenderer() = default;

  // CefApp:
  // Called so the engine can ask for the render-process handler.
  CefRefPtr<CefRenderProcessHandler> GetRenderProcessHandler() override { return this; }

  // CefRenderProcessHandler:
  // Called when the render process's main thread exists.
  void OnRenderThreadCreated(CefRefPtr<CefListValue> extra_info) override {}
  // Called once the page engine is initialised.
  void OnWebKitInitialized() override {}
  // Called when a browser is created in this process.
  void OnBrowserCreated(CefRefPtr<CefBrowser> browser, CefRefPtr<CefDictionaryValue> extra_info) override {}
  // Called when a browser of this process is destroyed.
  void OnBrowserDestroyed(CefRefPtr<CefBrowser> browser) override {}
  // Called to ask for a load handler in the render process; none is used.
  CefRefPtr<CefLoadHandler> GetLoadHandler() override { return nullptr; }
  // Called after a frame's script context is created.
  void OnContextCreated(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                        CefRefPtr<CefV8Context> context) override {}
  // Called before a frame's script context is released.
  void OnContextReleased(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                         CefRefPtr<CefV8Context> context) override {}
  // Called for an uncaught script exception.
  void OnUncaughtException(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                           CefRefPtr<CefV8Context> context, CefRefPtr<CefV8Exception> exception,
                           CefRefPtr<CefV8StackTrace> stack_trace) override {}
  // Called when the focused node of a frame changes.
  void OnFocusedNodeChanged(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                            CefRefPtr<CefDOMNode> node) override {}
  // Called for a message from another process; the browser process sends none.
  bool OnProcessMessageReceived(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                CefProcessId source_process,
                                CefRefPtr<CefProcessMessage> message) override {
    return false;
  }

 private:
  IMPLEMENT_REFCOUNTING(ClientAppRenderer);
};

}  // namespace client
