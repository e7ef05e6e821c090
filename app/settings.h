// Where the start page and the request policies come from: "Korvel.ini" beside
// the executable, overridden by command-line switches. The authentication
// password is kept only in protected form.
#pragma once

#include <string>

#include "browser/request_policy_settings.h"
#include "include/cef_command_line.h"

namespace client {

struct AppSettings {
  std::wstring start_host;
  RequestPolicySettings request_policy;
};

// The host the start page uses until one is configured (a reserved example host).
extern const wchar_t kDefaultStartHost[];

// The settings file beside the executable.
std::wstring SettingsFilePath(const std::wstring& exe_directory);

// Reads the settings file and applies the overriding switches. Anything that
// cannot be used (the file itself, a value) is reported on the debug output
// and left empty (or default).
AppSettings LoadAppSettings(const std::wstring& settings_file,
                            CefRefPtr<CefCommandLine> command_line);

// The service's start page on `host`.
std::wstring StartAddress(const std::wstring& host);

// Whether `host` is a plain host name, optionally with a port, so that it
// cannot change what the start address points to.
bool IsValidHost(const std::wstring& host);

// The trusted certificate prefix with a '/' added when it ends inside the
// URL's authority ("https://host" or "https://host:port"), where a byte prefix
// would also match "https://host.other/" and "https://host@other/".
std::string BoundTrustedCertUrlPrefix(const std::string& prefix);

// Protects `password`, stores it in the settings file and reads it back;
// true only when it reads back unchanged. On failure the file keeps its
// previous value and `problem` (when given) says why.
bool StoreAuthPassword(const std::wstring& settings_file, const std::string& password,
                       std::wstring* problem = nullptr);

}  // namespace client
