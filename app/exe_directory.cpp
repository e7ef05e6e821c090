#include "app/exe_directory.h"

#include <windows.h>

std::wstring g_exeDirectory;

std::wstring GetExeDirectory() {
  wchar_t path[MAX_PATH + 1] = {0};
  ::GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring directory(path);
  const std::wstring::size_type last_separator = directory.rfind(L'\\');
  if (last_separator == std::wstring::npos) {
    return std::wstring();
  }
  return directory.substr(0, last_separator + 1);
}
