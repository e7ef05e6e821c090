// Hooks of a render process.
#pragma once

#include "include/cef_base.h"
#include "include/cef_dom.h"
#include "include/cef_load_handler.h"
#include "include/cef_process_message.h"
#include "include/cef_v8.h"
#include "include/cef_values.h"

class CefBrowser;
class CefFrame;

class CefRenderProcessHandler : public virtual CefBaseRefCounted {
 public:
  // Called when the render process's main thread starts, with the information
  // the browser process gave it (read-only).
  virtual void OnRenderThreadCreated(CefRefPtr<CefListValue> /*extra_info*/) {}
  // Called once the web engine is ready, before any page script runs.
  virtual void OnWebKitInitialized() {}
  // Called when a browser is created in this process, with the information
  // its creator passed.
  virtual void OnBrowserCreated(CefRefPtr<CefBrowser> /*browser*/,
                                CefRefPtr<CefDictionaryValue> /*extra_info*/) {}
  // Called just before a browser of this process is destroyed.
  virtual void OnBrowserDestroyed(CefRefPtr<CefBrowser> /*browser*/) {}
  // Called to get the handler of load events in this process; null for none.
  virtual CefRefPtr<CefLoadHandler> GetLoadHandler() { return nullptr; }
  // Called right after a frame's script context is created.
  virtual void OnContextCreated(CefRefPtr<CefBrowser> /*browser*/, CefRefPtr<CefFrame> /*frame*/,
                                CefRefPtr<CefV8Context> /*context*/) {}
  // Called just before a frame's script context is released.
  virtual void OnContextReleased(CefRefPtr<CefBrowser> /*browser*/, CefRefPtr<CefFrame> /*frame*/,
                                 CefRefPtr<CefV8Context> /*context*/) {}
  // Called for a script exception nobody caught (when enabled in settings).
  virtual void OnUncaughtException(CefRefPtr<CefBrowser> /*browser*/, CefRefPtr<CefFrame> /*frame*/,
                                   CefRefPtr<CefV8Context> /*context*/, CefRefPtr<CefV8Exception> /*exception*/,
                                   CefRefPtr<CefV8StackTrace> /*stackTrace*/) {}
  // Called when focus moves to another node of a frame (null: none).
  virtual void OnFocusedNodeChanged(CefRefPtr<CefBrowser> /*browser*/, CefRefPtr<CefFrame> /*frame*/,
                                    CefRefPtr<CefDOMNode> /*node*/) {}
  // Called when a message from another process arrives; true when handled.
  virtual bool OnProcessMessageReceived(CefRefPtr<CefBrowser> /*browser*/, CefRefPtr<CefFrame> /*frame*/,
                                        CefProcessId /*source_process*/,
                                        CefRefPtr<CefProcessMessage> /*message*/) {
    return false;
  }
};
