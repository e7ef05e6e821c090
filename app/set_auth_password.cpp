#include "app/set_auth_password.h"

#include <iostream>
#include <string>

#include "app/exe_directory.h"
#include "app/settings.h"

namespace client {

const char kSetAuthPasswordSwitch[] = "set-auth-password";

int RunSetAuthPassword() {
  std::string password;
  std::getline(std::cin, password);
  if (!password.empty() && password.back() == '\r') {
    password.pop_back();
  }
  if (password.empty()) {
    std::cerr << "Korvel: no password on standard input; nothing was stored.\n";
    return 1;
  }
  const std::wstring settings_file = SettingsFilePath(GetExeDirectory());
  const bool stored = StoreAuthPassword(settings_file, password);
  password.assign(password.size(), '\0');
  if (!stored) {
    std::cerr << "Korvel: the password could not be stored (see the debug output).\n";
    return 1;
  }
  std::cerr << "Korvel: the password is stored in protected form in the settings file.\n";
  return 0;
}

}  // namespace client
