// The application object every process hands the engine, and the rule that
// picks which one a process gets.
#pragma once

#include "include/cef_app.h"
#include "include/cef_command_line.h"

namespace client {

// The kind of engine process this executable was started as.
enum class ProcessType {
  Browser = 0,
  Renderer = 1,
  Other = 3,
};

class ClientApp : public CefApp {
 public:
  ClientApp() = default;

  // Decides the process kind from the engine's "type" switch.
  static ProcessType DetectProcessType(CefRefPtr<CefCommandLine> command_line);
};

}  // namespace client
