// Korvel extension: what the running engine was told, for tests and for the
// engine backend to read back.
#pragma once

#include <string>
#include <vector>

#include "include/cef_app.h"

namespace engine {

// The settings CefInitialize applied, in plain C++ types.
struct AppliedSettings {
  bool no_sandbox = false;
  bool multi_threaded_message_loop = false;
  bool external_message_pump = false;
  bool windowless_rendering_enabled = false;
  bool command_line_args_disabled = false;
  bool persist_session_cookies = false;
  bool ignore_certificate_errors = false;
  std::wstring browser_subprocess_path;
  std::wstring cache_path;
  std::wstring root_cache_path;
  std::wstring user_data_path;
  std::wstring user_agent;
  std::wstring locale;
  std::wstring log_file;
  std::wstring accept_language_list;
  cef_log_severity_t log_severity = LOGSEVERITY_DEFAULT;
  // False when log_severity is LOGSEVERITY_DISABLE.
  bool logging_enabled = true;
  int remote_debugging_port = 0;
  cef_color_t background_color = 0;
};

struct CustomScheme {
  std::wstring name;
  int options = 0;
};

// Whether CefInitialize succeeded and CefShutdown has not run since.
bool IsInitialized();
// The settings of the running engine (defaults when it is not running).
AppliedSettings CurrentSettings();
// The schemes the application registered in OnRegisterCustomSchemes.
std::vector<CustomScheme> RegisteredSchemes();
// The application object of the running engine (null when not running).
CefRefPtr<CefApp> CurrentApp();
// The sub-process type CefExecuteProcess ran last ("renderer", ...), empty
// when it found no "type" switch or was never called.
std::wstring LastSubProcessType();

}  // namespace engine
