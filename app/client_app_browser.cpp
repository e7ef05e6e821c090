/*
 * Adds three switches for whatever process is starting, then, for the browser process alone,
 * defaults that yield to switches already given.
 */
#include "app/client_app_browser.h"

namespace client {

void ClientAppBrowser::OnBeforeCommandLineProcessing(const CefString& process_type,
                                                     CefRefPtr<CefCommandLine> command_line) {
  command_line->AppendSwitch("enable-media-stream");
  command_line->AppendSwitch("enable-system-flash");
  command_line->AppendSwitch("enable-speech-input");

  // The remaining switches only concern the browser process itself.
  if (!process_type.empty()) {
    return;
  }

  // With off-screen rendering alone, both GPU switches are added; asking for shared textures or
  // the GPU prevents that.
  if (command_line->HasSwitch("off-screen-rendering-enabled") &&
      !command_line->HasSwitch("shared-texture-enabled") &&
      !command_line->HasSwitch("enable-gpu")) {
    command_line->AppendSwitch("disable-gpu");
    command_line->AppendSwitch("disable-gpu-compositing");
  }

  if (command_line->HasSwitch("use-views") && !command_line->HasSwitch("top-chrome-md")) {
    command_line->AppendSwitchWithValue("top-chrome-md", "non-material");
  }

  // Without a cache path, the shader cache is kept off the disk too.
  if (!command_line->HasSwitch("cache-path") &&
      !command_line->HasSwitch("disable-gpu-shader-disk-cache")) {
    command_line->AppendSwitch("disable-gpu-shader-disk-cache");
  }
}

}  // namespace client
