// Windows paths over POSIX: drive Z: is the root.
//
// POSIX names may hold what Windows names cannot: a backslash, or bytes that
// are not UTF-8. Each such character or byte c is carried as the private-use
// character U+F000 + c, so that every POSIX path maps to a Windows path and
// back to the same bytes. A name that really holds one of those carrier
// characters has each byte of its UTF-8 carried too: otherwise it would come
// back as the single byte it stands for.
#include <string>
#include <string_view>

#include "win32/paths.h"
#include "win32/utf.h"

namespace win32 {
namespace {

constexpr wchar_t kCarried = 0xF000;

bool IsCarrier(char32_t c) { return c == kCarried + U'\\' || (c >= kCarried + 0x80 && c <= kCarried + 0xFF); }

std::string EncodePosix(std::wstring_view path) {
  std::string out;
  out.reserve(path.size());
  for (wchar_t c : path) {
    if (IsCarrier(static_cast<char32_t>(c))) {
      out.push_back(static_cast<char>(c - kCarried));
    } else {
      utf::AppendUtf8(static_cast<char32_t>(c), out);
    }
  }
  return out;
}

bool IsWordCharacter(wchar_t c) {
  return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') || c == L'_';
}

}  // namespace

std::optional<std::string> ToPosixPath(const std::wstring& windows_path) {
  std::wstring path = windows_path;
  if (path.empty()) return std::nullopt;
  if (path.rfind(L"\\\\?\\", 0) == 0) path = path.substr(4);
  if (path[0] == L'/') return EncodePosix(path);
  if (path.size() >= 2 && path[0] == L'\\' && path[1] == L'\\') return std::nullopt;  // UNC
  std::wstring rest = path;
  bool absolute = false;
  if (path.size() >= 2 && path[1] == L':') {
    const wchar_t drive = path[0];
    if (drive != L'Z' && drive != L'z') return std::nullopt;
    rest = path.substr(2);
    absolute = true;  // "Z:x" is taken from the root too: Z:'s directory is /.
  }
  for (auto& c : rest) {
    if (c == L'\\') c = L'/';
  }
  if (absolute && (rest.empty() || rest[0] != L'/')) rest = L"/" + rest;
  return EncodePosix(rest);
}

std::wstring ToWindowsPath(const std::string& posix_path) {
  std::wstring path;
  path.reserve(posix_path.size());
  for (std::size_t at = 0; at < posix_path.size();) {
    const std::size_t start = at;
    const std::optional<char32_t> c = utf::DecodeUtf8(posix_path, at);
    if (!c || IsCarrier(*c)) {
      for (std::size_t k = start; k < at; ++k) path.push_back(kCarried + static_cast<unsigned char>(posix_path[k]));
    } else if (*c == U'/') {
      path.push_back(L'\\');
    } else if (*c == U'\\') {
      path.push_back(kCarried + L'\\');
    } else {
      path.push_back(static_cast<wchar_t>(*c));
    }
  }
  if (!path.empty() && path[0] == L'\\') path = L"Z:" + path;
  return path;
}

std::wstring PathsAsUserKnowsThem(std::wstring_view text) {
  std::wstring shown;
  shown.reserve(text.size());
  bool in_path = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const wchar_t c = text[i];
    if (!in_path) {
      const bool drive_z = (c == L'Z' || c == L'z') && i + 2 < text.size() && text[i + 1] == L':' &&
                           text[i + 2] == L'\\';
      // "XYZ:\" is not a drive.
      const bool word_start = i == 0 || !IsWordCharacter(text[i - 1]);
      if (drive_z && word_start) {
        in_path = true;
        ++i;  // past the drive; its backslash is the root
        continue;
      }
      shown.push_back(c);
    } else if (c == L'\n' || c == L'\r' || c == L'"') {
      in_path = false;
      shown.push_back(c);
    } else if (c == L'\\') {
      shown.push_back(L'/');
    } else if (c == kCarried + L'\\') {
      shown.push_back(L'\\');
    } else if (c >= kCarried + 0x80 && c <= kCarried + 0xFF) {
      shown.push_back(static_cast<wchar_t>(utf::kReplacement));
    } else {
      shown.push_back(c);
    }
  }
  return shown;
}

}  // namespace win32
