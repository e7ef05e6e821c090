// OutputDebugStringW/A: kept for tests; echoed to stderr when
// KORVEL_DEBUG_OUTPUT=1. Whoever reads these lines knows the files by their
// POSIX paths, so drive paths in them are written that way.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "core/text.h"
#include "win32/debug_output.h"
#include "win32/paths.h"

namespace win32 {
namespace {

struct Sink {
  std::mutex mutex;
  std::vector<std::wstring> lines;
};

Sink& TheSink() {
  static auto* sink = new Sink;
  return *sink;
}

bool EchoToStderr() {
  const char* value = std::getenv("KORVEL_DEBUG_OUTPUT");
  return value != nullptr && std::strcmp(value, "1") == 0;
}

}  // namespace

std::vector<std::wstring> DebugOutput::Lines() {
  auto& sink = TheSink();
  std::lock_guard lock(sink.mutex);
  return sink.lines;
}

void DebugOutput::Clear() {
  auto& sink = TheSink();
  std::lock_guard lock(sink.mutex);
  sink.lines.clear();
}

void DebugOutput::Append(const std::wstring& line) {
  auto& sink = TheSink();
  std::lock_guard lock(sink.mutex);
  sink.lines.push_back(line);
  if (EchoToStderr()) {
    std::string text = detail::ToUtf8(line);
    if (text.empty() || text.back() != '\n') text += '\n';
    std::fwrite(text.data(), 1, text.size(), stderr);
  }
}

}  // namespace win32

void OutputDebugStringW(LPCWSTR lpOutputString) {
  if (lpOutputString == nullptr) return;
  win32::DebugOutput::Append(win32::PathsAsUserKnowsThem(lpOutputString));
}

void OutputDebugStringA(LPCSTR lpOutputString) {
  if (lpOutputString == nullptr) return;
  win32::DebugOutput::Append(win32::PathsAsUserKnowsThem(win32::detail::FromUtf8(lpOutputString)));
}
