/*
 * Converts text between UTF-8 and wide strings, copies it into caller buffers and builds the keys
 * for comparing names. Conversion uses the lenient codec, so ill-formed input turns into U+FFFD
 * instead of an error. Comparison and keys both rest on FoldCase.
 */
#include "core/text.h"

#include <algorithm>

#include "win32/paths.h"
#include "win32/utf.h"

namespace win32::detail {

std::wstring FromUtf8(const std::string& text) { return utf::Utf8ToWideLenient(text); }

std::string ToUtf8(const std::wstring& text) { return utf::WideToUtf8Lenient(text); }

std::wstring WideOrEmpty(LPCWSTR text) { return text == nullptr ? std::wstring() : std::wstring(text); }

int CopyToBuffer(const std::wstring& text, LPWSTR buffer, int capacity) {
  if (buffer == nullptr || capacity <= 0) return 0;
  // One place is kept for the NUL: "window" with capacity 4 is cut to "win" and answers 3.
  const int count = std::min(static_cast<int>(text.size()), capacity - 1);
  std::copy_n(text.begin(), count, buffer);
  buffer[count] = L'\0';
  return count;
}

std::wstring FoldCase(const std::wstring& text) {
  std::wstring out = text;
  for (auto& c : out) {
    if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
  }
  return out;
}

bool EqualsNoCase(const std::wstring& a, const std::wstring& b) { return FoldCase(a) == FoldCase(b); }

std::wstring NameKey(LPCWSTR name) {
  if (name == nullptr) return std::wstring();
  // Must come before any read through name, since an integer name is no valid address. The integer
  // 12 becomes "#12".
  if (IS_INTRESOURCE(name)) return L"#" + std::to_wstring(reinterpret_cast<ULONG_PTR>(name));
  return FoldCase(name);
}

}  // namespace win32::detail

namespace win32 {

std::wstring Utf8ToWide(const std::string& text) { return detail::FromUtf8(text); }
std::string WideToUtf8(const std::wstring& text) { return detail::ToUtf8(text); }

}  // namespace win32
