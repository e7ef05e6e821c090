// Reads the module's resource script: "NAME TYPE [options] FILE" lines,
// #define'd names, comments; blocks (BEGIN ... END) are skipped.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "win32/types.h"

namespace win32::detail {

struct ResourceEntry {
  std::wstring name;  // "#106" for a numeric id, else the upper-cased name.
  std::wstring type;  // Upper-cased: ICON, CURSOR, "#24"...
  std::string file;   // Absolute POSIX path.
};

std::vector<ResourceEntry> ParseResourceScript(const std::string& text, const std::string& base_directory);
// The script in use: the test override, else resources.rc beside the executable.
std::string ResourceScriptPath();
std::optional<ResourceEntry> FindResourceEntry(LPCWSTR name, const std::wstring& type);
void ResetResourceScript();

}  // namespace win32::detail
