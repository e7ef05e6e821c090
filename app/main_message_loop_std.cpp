/*
 * Forwards each loop operation to the engine's global functions.
 */
#include "app/main_message_loop_std.h"

#include "include/cef_app.h"

namespace client {

int MainMessageLoopStd::Run() {
  // Blocks until Quit; it returns no value, hence the fixed 0.
  CefRunMessageLoop();
  return 0;
}

void MainMessageLoopStd::Quit() { CefQuitMessageLoop(); }

void MainMessageLoopStd::PostTask(CefRefPtr<CefTask> task) { CefPostTask(TID_UI, task); }

bool MainMessageLoopStd::IsOnMainThread() { return CefCurrentlyOn(TID_UI); }

}  // namespace client
