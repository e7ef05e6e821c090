// The application object and the engine's process-wide entry points.
#pragma once

#include "include/cef_base.h"
#include "include/cef_browser_process_handler.h"
#include "include/cef_command_line.h"
#include "include/cef_render_process_handler.h"
#include "include/cef_resource_bundle_handler.h"
#include "include/cef_scheme.h"
#include "include/internal/cef_win.h"

// The object through which every process of the application answers the
// engine.
class CefApp : public virtual CefBaseRefCounted {
 public:
  // Called before the engine reads its command line, in every process;
  // `process_type` is empty in the browser process. Switches appended here
  // take effect.
  virtual void OnBeforeCommandLineProcessing(const CefString& /*process_type*/,
                                             CefRefPtr<CefCommandLine> /*command_line*/) {}
  // Called once per process to register custom schemes; `registrar` is valid
  // only during the call.
  virtual void OnRegisterCustomSchemes(CefRawPtr<CefSchemeRegistrar> /*registrar*/) {}
  // Called to get the handler of localized resources; null for the engine's own.
  virtual CefRefPtr<CefResourceBundleHandler> GetResourceBundleHandler() { return nullptr; }
  // Called in the browser process to get its handler; null for none.
  virtual CefRefPtr<CefBrowserProcessHandler> GetBrowserProcessHandler() { return nullptr; }
  // Called in a render process to get its handler; null for none.
  virtual CefRefPtr<CefRenderProcessHandler> GetRenderProcessHandler() { return nullptr; }
};

// Runs a sub-process of the engine when the process command line has a
// "type" switch, and answers its exit code (0 or more). Answers -1 in the
// browser process (no "type"), which then goes on to CefInitialize.
int CefExecuteProcess(const CefMainArgs& args, CefRefPtr<CefApp> application, void* windows_sandbox_info);

// Starts the engine in the browser process on the calling thread, which
// becomes the UI thread. False when already running or when the backend
// refuses. May be called again after CefShutdown.
bool CefInitialize(const CefMainArgs& args, const CefSettings& settings, CefRefPtr<CefApp> application,
                   void* windows_sandbox_info);

// Stops the engine: drains and stops its threads and releases every task not
// yet run and every object it holds. Only on the UI thread; repeated calls do
// nothing.
void CefShutdown();

// Dispatches window messages and engine tasks on the calling thread until
// CefQuitMessageLoop or WM_QUIT. A call made while the loop already runs
// returns at once.
void CefRunMessageLoop();

// Makes the running loop return once the message being dispatched is done;
// when no loop runs, the next one returns at once. Safe from any thread and
// from inside a window procedure.
void CefQuitMessageLoop();
