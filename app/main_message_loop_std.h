// The main message loop on the engine's own message loop, which runs on the
// main thread.
#pragma once

#include "app/main_message_loop.h"

namespace client {

class MainMessageLoopStd : public MainMessageLoop {
 public:
  MainMessageLoopStd() = default;

  int Run() override;
  void Quit() override;
  void PostTask(CefRefPtr<CefTask> task) override;
  bool IsOnMainThread() override;
};

}  // namespace client
