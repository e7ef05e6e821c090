// GetCommandLineW from the process's real arguments, and the Windows rules
// for quoting and splitting command lines.
#include <windows.h>
#include <shellapi.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>

#include "core/text.h"
#include "kernel/module.h"
#include "win32/command_line.h"
#include "win32/paths.h"

namespace win32 {

std::wstring QuoteCommandLineArgument(const std::wstring& argument) {
  if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) return argument;
  std::wstring quoted = L"\"";
  std::size_t backslashes = 0;
  for (wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes before a quote are doubled, and the quote escaped.
    quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    quoted += c;
  }
  // Backslashes before the closing quote are doubled too.
  quoted.append(backslashes * 2, L'\\');
  quoted += L'"';
  return quoted;
}

std::wstring BuildCommandLine(const std::vector<std::wstring>& arguments) {
  std::wstring line;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    if (i > 0) line += L' ';
    if (i == 0) {
      // The program name is read up to the next quote, without escapes.
      const bool needs_quotes = arguments[0].empty() || arguments[0].find_first_of(L" \t") != std::wstring::npos;
      line += needs_quotes ? L"\"" + arguments[0] + L"\"" : arguments[0];
    } else {
      line += QuoteCommandLineArgument(arguments[i]);
    }
  }
  return line;
}

std::vector<std::wstring> SplitCommandLine(const std::wstring& command_line) {
  std::vector<std::wstring> arguments;
  std::size_t i = 0;
  const std::size_t n = command_line.size();
  // The program name: quoted up to the next quote, else up to white space.
  std::wstring program;
  if (i < n && command_line[i] == L'"') {
    ++i;
    while (i < n && command_line[i] != L'"') program += command_line[i++];
    if (i < n) ++i;
  } else {
    while (i < n && command_line[i] != L' ' && command_line[i] != L'\t') program += command_line[i++];
  }
  arguments.push_back(program);
  for (;;) {
    while (i < n && (command_line[i] == L' ' || command_line[i] == L'\t')) ++i;
    if (i >= n) break;
    std::wstring argument;
    bool quoted = false;
    while (i < n && (quoted || (command_line[i] != L' ' && command_line[i] != L'\t'))) {
      if (command_line[i] == L'\\') {
        std::size_t backslashes = 0;
        while (i < n && command_line[i] == L'\\') ++backslashes, ++i;
        if (i < n && command_line[i] == L'"') {
          argument.append(backslashes / 2, L'\\');
          if (backslashes % 2 == 1) {
            argument += L'"';
            ++i;
          }
        } else {
          argument.append(backslashes, L'\\');
        }
        continue;
      }
      if (command_line[i] == L'"') {
        quoted = !quoted;
        ++i;
        continue;
      }
      argument += command_line[i++];
    }
    arguments.push_back(argument);
  }
  return arguments;
}

}  // namespace win32

namespace {

std::vector<std::wstring> ProcessArguments() {
  std::ifstream file("/proc/self/cmdline", std::ios::binary);
  const std::string raw((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::vector<std::wstring> arguments;
  std::size_t start = 0;
  while (start < raw.size()) {
    const std::size_t end = raw.find('\0', start);
    const std::string argument = raw.substr(start, end - start);
    // The program as Windows shows it: a drive path (which keeps every byte).
    arguments.push_back(arguments.empty() && !argument.empty() && argument[0] == '/'
                            ? win32::ToWindowsPath(argument)
                            : win32::detail::FromUtf8(argument));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  if (arguments.empty()) arguments.push_back(win32::ToWindowsPath(win32::detail::ExecutablePath()));
  return arguments;
}

}  // namespace

LPWSTR GetCommandLineW() {
  // Built once and kept for the life of the process, as on Windows.
  static std::once_flag once;
  static std::wstring* line = nullptr;
  std::call_once(once, [] { line = new std::wstring(win32::BuildCommandLine(ProcessArguments())); });
  return line->data();
}

LPWSTR* CommandLineToArgvW(LPCWSTR lpCmdLine, int* pNumArgs) {
  if (pNumArgs == nullptr || lpCmdLine == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::vector<std::wstring> arguments;
  if (lpCmdLine[0] == L'\0') {
    arguments.push_back(win32::ToWindowsPath(win32::detail::ExecutablePath()));
  } else {
    arguments = win32::SplitCommandLine(lpCmdLine);
  }
  // One block, pointers first and the strings after them, so one LocalFree
  // releases everything.
  std::size_t characters = 0;
  for (const auto& argument : arguments) characters += argument.size() + 1;
  const std::size_t pointer_bytes = (arguments.size() + 1) * sizeof(LPWSTR);
  auto* block = static_cast<unsigned char*>(std::malloc(pointer_bytes + characters * sizeof(wchar_t)));
  if (block == nullptr) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  auto** argv = reinterpret_cast<LPWSTR*>(block);
  auto* text = reinterpret_cast<wchar_t*>(block + pointer_bytes);
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    argv[i] = text;
    std::memcpy(text, arguments[i].c_str(), (arguments[i].size() + 1) * sizeof(wchar_t));
    text += arguments[i].size() + 1;
  }
  argv[arguments.size()] = nullptr;
  *pNumArgs = static_cast<int>(arguments.size());
  return argv;
}

HLOCAL LocalFree(HLOCAL hMem) {
  std::free(hMem);
  return nullptr;
}
