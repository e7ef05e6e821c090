/*
 * Finds the file behind an icon or cursor resource by reading a resource script as text at run
 * time. FindResourceEntry picks the script, decodes it to UTF-8, has ParseResourceScript turn its
 * lines into entries, and returns the first one whose name and type match. Nothing is cached, so
 * each lookup sees the script as it is on disk. The only state is the path override, guarded by
 * its own mutex.
 */
#include "resources/rc_script.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <sstream>

#include "core/text.h"
#include "kernel/module.h"
#include "win32/file_read.h"
#include "win32/resources.h"
#include "win32/utf.h"

namespace win32::detail {
namespace {

std::mutex& OverrideMutex() {
  static std::mutex mutex;
  return mutex;
}

// Callers must hold OverrideMutex while they use the reference.
std::string& Override() {
  static auto* path = new std::string;
  return *path;
}

// Script files may be UTF-16LE with a byte-order mark, as editors save them.
std::string ReadAsUtf8(const std::string& path) {
  // A resource script is a few lines; a larger file is not one.
  const FileContents file = ReadRegularFile(path, 1u << 20);
  // An unreadable script counts as an empty one, so lookups simply find nothing.
  if (!file.ok()) return std::string();
  const std::string& raw = file.bytes;
  if (raw.size() >= 2 && static_cast<unsigned char>(raw[0]) == 0xFF && static_cast<unsigned char>(raw[1]) == 0xFE) {
    return ToUtf8(utf::Utf16ToWideLenient(utf::Utf16Units(std::string_view(raw).substr(2), false)));
  }
  // Left in place, the mark would stick to the first token, and a #define on the first line would
  // not be recognised.
  if (raw.rfind("\xEF\xBB\xBF", 0) == 0) return raw.substr(3);
  return raw;
}

// Splits a line at blanks and commas. A token that starts with // ends the line, but inside quotes
// it is plain text. In quotes a backslash takes the next character as it is and a doubled quote
// gives one quote, so "a\\b.ico" becomes a\b.ico. A missing closing quote ends with the line.
std::vector<std::string> Tokens(const std::string& line) {
  std::vector<std::string> tokens;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == ',')) ++i;
    if (i >= line.size()) break;
    if (line.compare(i, 2, "//") == 0) break;
    std::string token;
    if (line[i] == '"') {
      ++i;
      while (i < line.size()) {
        if (line[i] == '\\' && i + 1 < line.size()) {
          token += line[i + 1];
          i += 2;
        } else if (line[i] == '"' && i + 1 < line.size() && line[i + 1] == '"') {
          token += '"';
          i += 2;
        } else if (line[i] == '"') {
          ++i;
          break;
        } else {
          token += line[i++];
        }
      }
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != ',') token += line[i++];
    }
    tokens.push_back(token);
  }
  return tokens;
}

std::optional<unsigned long> Number(const std::string& text) {
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  // Base 0 accepts decimal, hexadecimal and octal, so 0x65 gives 101. Trailing characters are
  // refused, and so is -1, which wraps to a huge value.
  const unsigned long value = std::strtoul(text.c_str(), &end, 0);
  if (end == nullptr || *end != '\0' || value > 0xFFFF) return std::nullopt;
  return value;
}

// Gives names the form FindResourceEntry compares with NameKey. With IDI_APP defined as 101, both
// IDI_APP and 101 become #101; a word without a define is kept as a case-folded name.
std::wstring NameOf(const std::string& token, const std::map<std::string, unsigned long>& defines) {
  if (auto number = Number(token)) return L"#" + std::to_wstring(*number);
  auto it = defines.find(token);
  if (it != defines.end()) return L"#" + std::to_wstring(it->second);
  return FoldCase(FromUtf8(token));
}

std::string Upper(std::string text) {
  for (auto& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

}  // namespace

// Works in a single pass, so a #define must come before the line that uses it.
std::vector<ResourceEntry> ParseResourceScript(const std::string& text, const std::string& base_directory) {
  std::vector<ResourceEntry> entries;
  std::map<std::string, unsigned long> defines;
  std::istringstream lines(text);
  std::string line;
  int depth = 0;
  while (std::getline(lines, line)) {
    // getline splits at the line feed only, so a file with Windows line ends leaves a carriage
    // return that would join the last token.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const auto tokens = Tokens(line);
    if (tokens.empty()) continue;
    const std::string first = Upper(tokens[0]);
    if (first == "BEGIN" || first == "{") {
      ++depth;
      continue;
    }
    if (first == "END" || first == "}") {
      if (depth > 0) --depth;
      continue;
    }
    // Lines inside a block, such as the controls of a dialog, can look like entries and must not
    // be taken for them.
    if (depth > 0) continue;
    if (tokens[0] == "#define" && tokens.size() >= 3) {
      if (auto value = Number(tokens[2])) defines[tokens[1]] = *value;
      continue;
    }
    if (tokens[0][0] == '#' || tokens.size() < 3) continue;
    ResourceEntry entry;
    entry.name = NameOf(tokens[0], defines);
    entry.type = NameOf(Upper(tokens[1]), {});
    // The file is the last token, so words between type and file are passed over: 101 ICON
    // DISCARDABLE "app.ico" gives app.ico.
    std::string file = tokens.back();
    for (auto& c : file) {
      if (c == '\\') c = '/';
    }
    entry.file = (!file.empty() && file[0] == '/') ? file : base_directory + "/" + file;
    entries.push_back(entry);
  }
  return entries;
}

std::string ResourceScriptPath() {
  {
    std::lock_guard lock(OverrideMutex());
    if (!Override().empty()) return Override();
  }
  return ExecutableDirectory() + "/resources.rc";
}

std::optional<ResourceEntry> FindResourceEntry(LPCWSTR name, const std::wstring& type) {
  const std::wstring key = NameKey(name);
  if (key.empty()) return std::nullopt;
  const std::string path = ResourceScriptPath();
  const auto slash = path.rfind('/');
  // Relative files are found beside the script: /opt/app/x.rc gives /opt/app. A script directly
  // under the root gives an empty directory, and the slash added later still makes a correct path.
  const std::string directory = slash == std::string::npos ? "." : path.substr(0, slash);
  for (const auto& entry : ParseResourceScript(ReadAsUtf8(path), directory)) {
    if (entry.name == key && entry.type == type) return entry;
  }
  return std::nullopt;
}

void ResetResourceScript() {
  std::lock_guard lock(OverrideMutex());
  Override().clear();
}

}  // namespace win32::detail

namespace win32 {

// Stays in force until ResetResourceScript clears it.
void SetResourceScriptForTesting(const std::string& posix_path) {
  std::lock_guard lock(detail::OverrideMutex());
  detail::Override() = posix_path;
}

}  // namespace win32
