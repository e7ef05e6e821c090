/*
 * Tells browser, renderer and other processes apart by a single command-line switch.
 */
#include "app/client_app.h"

#include <string>

namespace client {

namespace {
const char kProcessTypeSwitch[] = "type";
const char kRendererProcess[] = "renderer";
}  // namespace

ProcessType ClientApp::DetectProcessType(CefRefPtr<CefCommandLine> command_line) {
  // The engine gives its child processes this switch, so its absence marks the browser process.
  if (!command_line->HasSwitch(kProcessTypeSwitch)) {
    return ProcessType::Browser;
  }
  const std::string process_type = command_line->GetSwitchValue(kProcessTypeSwitch).ToString();
  if (process_type == kRendererProcess) {
    return ProcessType::Renderer;
  }
  return ProcessType::Other;
}

}  // namespace client
