#include "engine/file_names.h"

#include <climits>
#include <unistd.h>

#include <filesystem>

namespace engine {
namespace {

// The longest tail after a dot taken for an extension: beyond it the dot is
// one inside a title ("v1.2 of the minutes ..."), and the name's end is cut.
constexpr size_t kLongestExtension = 32;

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The first `limit` bytes of `text` at most, ending on a whole character.
std::string CutAtCharacter(const std::string& text, size_t limit) {
  if (text.size() <= limit) return text;
  size_t end = limit;
  while (end > 0 && IsContinuationByte(text[end])) --end;
  return text.substr(0, end);
}

}  // namespace

size_t FileNameLimit(const std::string& folder) {
  std::filesystem::path asked = folder.empty() ? std::filesystem::path(".") : std::filesystem::path(folder);
  std::error_code error;
  while (!std::filesystem::exists(asked, error) && asked.has_relative_path()) asked = asked.parent_path();
  const long limit = ::pathconf(asked.c_str(), _PC_NAME_MAX);
  // No answer, or none (no limit): the kernel still takes no longer name.
  if (limit <= 0 || limit > NAME_MAX) return NAME_MAX;
  return static_cast<size_t>(limit);
}

std::string FitFileName(const std::string& name, size_t limit) {
  if (name.size() <= limit) return name;
  const size_t dot = name.rfind('.');
  const bool has_extension = dot != std::string::npos && dot > 0 && name.size() - dot <= kLongestExtension;
  const std::string extension = has_extension ? name.substr(dot) : std::string();
  // A limit too small for the extension and a character before it leaves
  // only the name's start.
  if (extension.empty() || extension.size() + 1 > limit) return CutAtCharacter(name, limit);
  const std::string stem = CutAtCharacter(name.substr(0, dot), limit - extension.size());
  if (stem.empty()) return CutAtCharacter(name, limit);
  return stem + extension;
}

}  // namespace engine
