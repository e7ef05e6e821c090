// The executable's C entry point: picks the display, then hands over to the
// Windows-style entry.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/client_app.h"
#include "app/set_auth_password.h"
#include "app/win_main.h"
#include "engine/backend.h"
#include "korvel/sim/backend.h"
#include "korvel/webkit/backend.h"
#include "uikit/font_preparation.h"
#include "win32/display_backend.h"
#include "win32/end_session.h"
#include "win32/gtk_display.h"

namespace {

// Only the browser process shows windows; engine sub-processes and the
// password prompt run without a desktop, and so does everyone when asked to.
bool WantsDesktop() {
  const char* headless = std::getenv("KORVEL_HEADLESS");
  if (headless != nullptr && std::strcmp(headless, "1") == 0) return false;
  CefRefPtr<CefCommandLine> command_line = CefCommandLine::CreateCommandLine();
  command_line->InitFromString(::GetCommandLineW());
  return client::ClientApp::DetectProcessType(command_line) == client::ProcessType::Browser &&
         !command_line->HasSwitch(client::kSetAuthPasswordSwitch);
}

// Answers whether the program shows real windows on a desktop.
bool ChooseDisplay() {
  if (!WantsDesktop()) return false;
  std::string why;
  std::unique_ptr<win32::DisplayBackend> display = win32::OpenGtkDisplay(&why);
  if (!display) {
    std::fprintf(stderr, "korvel: %s; running without a window (pages still load)\n", why.c_str());
    return false;
  }
  // Fonts load on the other core while the first window is made.
  DuiLib::PrepareFontsInBackground();
  win32::SetDisplayBackend(std::move(display));
  return true;
}

// The engine behind the browsers, picked before the engine starts: real
// pages need real windows to show in; without them the simulated engine
// stands in.
void ChooseEngine(bool on_desktop) {
  if (on_desktop) {
    engine::SetBackend(korvel::webkit::MakeWebKitBackend());
  } else {
    engine::SetBackend(korvel::sim::MakeSimBackend());
  }
}

}  // namespace

int main() {
  // A request to end (a signal) reaches the program's windows as the end of
  // the session, so that it closes its browsers and its tray icon first.
  win32::EndSessionOnSignals();
  ChooseEngine(ChooseDisplay());
  return wWinMain(::GetModuleHandleW(nullptr), nullptr, ::GetCommandLineW(), SW_SHOWDEFAULT);
}
