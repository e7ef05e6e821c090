// Korvel extension: what the program wrote with OutputDebugStringW/A, one
// entry per call, kept for tests. Thread-safe.
#pragma once

#include <string>
#include <vector>

namespace win32 {

class DebugOutput {
 public:
  static std::vector<std::wstring> Lines();
  static void Clear();
  static void Append(const std::wstring& line);
};

}  // namespace win32
