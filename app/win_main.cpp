#include "app/win_main.h"

#include <cstdio>

#include "app/client_app_browser.h"
#include "app/client_app_other.h"
#include "app/client_app_renderer.h"
#include "app/exe_directory.h"
#include "app/main_message_loop_std.h"
#include "app/set_auth_password.h"
#include "app/settings.h"
#include "browser/client_handler.h"
#include "include/cef_app.h"
#include "include/cef_command_line.h"
#include "ui/main_wnd.h"

namespace {

const wchar_t kInstanceMutexName[] = L"Korvel";
const wchar_t kMainWindowClass[] = L"MainWndClass";

// A second start hands over to the running instance: its window comes back
// to its normal place and to the front. When that instance cannot be reached
// the person who started this one is told, rather than left with nothing.
void ActivateRunningInstance() {
  HWND running = ::FindWindowW(kMainWindowClass, nullptr);
  if (running) {
    ::ShowWindow(running, SW_RESTORE);
    if (::SetForegroundWindow(running)) {
      return;
    }
  }
  std::fprintf(stderr, "korvel: another instance is already running, but its window could not be reached\n");
}

void FillSettings(CefSettings& settings) {
  settings.no_sandbox = 1;
  settings.multi_threaded_message_loop = 0;
  settings.windowless_rendering_enabled = 1;
  CefString(&settings.cache_path) = g_exeDirectory + L"Cache";
  CefString(&settings.locale) = "zh-CN";
  settings.log_severity = LOGSEVERITY_DISABLE;
  CefString(&settings.accept_language_list) = "zh-CN,zh";
  settings.background_color = 0;
}

}  // namespace

int APIENTRY wWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine, int nCmdShow) {
  CefMainArgs main_args(hInstance);

  CefRefPtr<CefCommandLine> command_line = CefCommandLine::CreateCommandLine();
  command_line->InitFromString(::GetCommandLineW());

  CefRefPtr<CefApp> app;
  switch (client::ClientApp::DetectProcessType(command_line)) {
    case client::ProcessType::Browser: {
      if (command_line->HasSwitch(client::kSetAuthPasswordSwitch)) {
        return client::RunSetAuthPassword();
      }
      // Held, never released, for the whole life of the first instance.
      HANDLE instance_mutex = ::CreateMutexW(nullptr, TRUE, kInstanceMutexName);
      if (!instance_mutex) {
        std::fprintf(stderr, "korvel: the single-instance lock is unavailable (error %lu); starting without it\n",
                     static_cast<unsigned long>(::GetLastError()));
      } else if (::GetLastError() == ERROR_ALREADY_EXISTS) {
        ::ReleaseMutex(instance_mutex);
        ActivateRunningInstance();
        return 0;
      }
      app = new client::ClientAppBrowser();
      break;
    }
    case client::ProcessType::Renderer:
      app = new client::ClientAppRenderer();
      break;
    case client::ProcessType::Other:
      app = new client::ClientAppOther();
      break;
  }

  const int exit_code = CefExecuteProcess(main_args, app, nullptr);
  if (exit_code >= 0) {
    return exit_code;  // A sub-process has finished.
  }

  g_exeDirectory = GetExeDirectory();
  if (g_exeDirectory.empty()) {
    // Everything the program reads and writes lies beside the executable; a
    // guessed folder could be another installation's.
    std::fprintf(stderr, "korvel: the program's own path cannot be read (too long or unavailable); not starting\n");
    return 1;
  }

  // Read before the first browser exists; fixed from then on.
  const client::AppSettings app_settings =
      client::LoadAppSettings(client::SettingsFilePath(g_exeDirectory), command_line);
  client::ClientHandler::SetRequestPolicySettings(app_settings.request_policy);

  CefSettings settings;
  FillSettings(settings);

  // Exists already after the first start; either way the engine copes.
  ::CreateDirectoryW(CefString(&settings.cache_path).ToWString().c_str(), nullptr);

  auto* message_loop = new client::MainMessageLoopStd();

  CefInitialize(main_args, settings, app, nullptr);

  DuiLib::CPaintManagerUI::SetInstance(hInstance);
  DuiLib::CWndShadow::Initialize(hInstance);

  // Deletes itself on its final message, which also ends the loop.
  auto* main_window = new CMainWnd(client::StartAddress(app_settings.start_host), g_exeDirectory);
  main_window->Create(nullptr, kProductDisplayName, WS_VISIBLE | WS_OVERLAPPEDWINDOW, 0,
                      CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr);
  main_window->CenterWindow();
  main_window->ShowWindow(true, true);

  const int result = message_loop->Run();

  CefShutdown();
  delete message_loop;
  return result;
}
