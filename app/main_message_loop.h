// The browser process's single main message loop: what start-up runs, and the
// way the rest of the process reaches the UI thread.
#pragma once

#include <functional>
#include <utility>

#include "include/cef_task.h"

namespace client {

class MainMessageLoop {
 public:
  // The current loop, or null before start-up creates it and after it is gone.
  static MainMessageLoop* Get();

  // Runs until the loop is quit; answers the browser process's exit code.
  virtual int Run() = 0;
  // Makes Run return.
  virtual void Quit() = 0;
  // Runs `task` later on the UI thread; callable from any thread.
  virtual void PostTask(CefRefPtr<CefTask> task) = 0;
  // Whether the caller runs on the UI thread.
  virtual bool IsOnMainThread() = 0;

  virtual ~MainMessageLoop();

  // Wraps `closure` in an engine task and posts it.
  void PostClosure(std::function<void()> closure);

 protected:
  MainMessageLoop();

 private:
  MainMessageLoop(const MainMessageLoop&) = delete;
  MainMessageLoop& operator=(const MainMessageLoop&) = delete;
};

}  // namespace client
