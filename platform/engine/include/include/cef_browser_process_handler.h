// Hooks of the browser process.
#pragma once

#include "include/cef_base.h"
#include "include/cef_command_line.h"
#include "include/cef_print_handler.h"
#include "include/cef_values.h"

class CefBrowserProcessHandler : public virtual CefBaseRefCounted {
 public:
  // Called on the UI thread once the engine's context is ready, at the end of
  // CefInitialize.
  virtual void OnContextInitialized() {}
  // Called before a child process is started, to adjust its command line.
  virtual void OnBeforeChildProcessLaunch(CefRefPtr<CefCommandLine> /*command_line*/) {}
  // Called when a render process's main thread is created, to fill the
  // information that reaches its OnRenderThreadCreated.
  virtual void OnRenderProcessThreadCreated(CefRefPtr<CefListValue> /*extra_info*/) {}
  // Called when printing first needs a handler; null means none.
  virtual CefRefPtr<CefPrintHandler> GetPrintHandler() { return nullptr; }
  // Called, with an external message pump only, when the engine wants its
  // work done within `delay_ms` milliseconds.
  virtual void OnScheduleMessagePumpWork(int64 /*delay_ms*/) {}
};
