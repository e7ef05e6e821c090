// GetPrivateProfileStringW and GetPrivateProfileIntW.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "profile/profile_lookup.h"
#include "win32/kernel.h"
#include "win32/profile.h"

namespace {

using win32::profile::LoadedProfile;
using win32::profile::LoadProfile;
using win32::profile::TrimBlanks;

// The size test keeps a lone quote character from serving as both ends of a pair. Only the outer
// pair goes, so single quotes inside double quotes stay.
std::wstring_view StripOneQuotePair(std::wstring_view value) {
  if (value.size() >= 2 && (value.front() == L'"' || value.front() == L'\'') && value.back() == value.front()) {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

// A value longer than the buffer loses its tail: size-1 characters and a NUL.
DWORD CopyValue(std::wstring_view text, LPWSTR out, DWORD size, DWORD error) {
  // The NUL needs a place too, so a text of exactly size characters is cut. With size 4, "abc" is
  // copied whole and "abcdef" becomes "abc"; both return 3, and only the last error tells them
  // apart.
  if (text.size() < size) {
    text.copy(out, text.size());
    out[text.size()] = L'\0';
    SetLastError(error);
    return static_cast<DWORD>(text.size());
  }
  text.copy(out, size - 1);
  out[size - 1] = L'\0';
  SetLastError(ERROR_MORE_DATA);
  return size - 1;
}

// Names each end with a NUL and the list with one more; a list that does not
// fit is cut at size-2 characters and closed with two NULs.
DWORD CopyList(const std::vector<std::wstring>& names, LPWSTR out, DWORD size, DWORD error) {
  std::wstring list;
  for (const std::wstring& name : names) {
    list += name;
    list += L'\0';
  }
  // Names "a" and "bc" make a list of 5 characters. Size 6 takes it whole and returns 5; size 5
  // keeps "a", NUL, "b", adds two NULs and returns 3.
  if (list.size() < size) {
    list.copy(out, list.size());
    out[list.size()] = L'\0';
    // An empty list has no name to supply the first NUL of the closing pair, so the second is
    // written here.
    if (list.empty() && size >= 2) out[1] = L'\0';
    SetLastError(error);
    return static_cast<DWORD>(list.size());
  }
  SetLastError(ERROR_MORE_DATA);
  // size is unsigned, so size - 2 below would wrap for a one-character buffer.
  if (size < 2) {
    out[0] = L'\0';
    return 0;
  }
  list.copy(out, size - 2);
  out[size - 2] = L'\0';
  out[size - 1] = L'\0';
  return size - 2;
}

// Only trailing spaces go; tabs, leading blanks and quotes in the default stay. Null counts as
// empty.
std::wstring DefaultText(LPCWSTR default_value) {
  std::wstring text = default_value != nullptr ? default_value : L"";
  while (!text.empty() && text.back() == L' ') text.pop_back();
  return text;
}

struct Lookup {
  DWORD error = ERROR_SUCCESS;
  std::optional<std::wstring> value;  // quotes removed
};

// Both names must be non-null because they become string views; the callers check first. A value
// that is not in the document gives the same error as a missing file.
Lookup FindValue(LPCWSTR app_name, LPCWSTR key_name, LPCWSTR file_name) {
  const LoadedProfile loaded = LoadProfile(file_name);
  if (loaded.error != ERROR_SUCCESS) return {loaded.error, std::nullopt};
  const std::optional<std::wstring> raw = loaded.parsed->document.Value(TrimBlanks(app_name), TrimBlanks(key_name));
  if (!raw) return {ERROR_FILE_NOT_FOUND, std::nullopt};
  // The stripped view points into raw, so it is copied before raw is destroyed.
  return {ERROR_SUCCESS, std::wstring(StripOneQuotePair(*raw))};
}

}  // namespace

DWORD GetPrivateProfileStringW(LPCWSTR lpAppName, LPCWSTR lpKeyName, LPCWSTR lpDefault, LPWSTR lpReturnedString,
                               DWORD nSize, LPCWSTR lpFileName) {
  if (lpReturnedString == nullptr || nSize == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (lpAppName == nullptr || lpKeyName == nullptr) {
    const LoadedProfile loaded = LoadProfile(lpFileName);
    std::vector<std::wstring> names;
    if (lpAppName == nullptr) {
      names = loaded.parsed->document.SectionNames();
    } else if (auto keys = loaded.parsed->document.KeyNames(TrimBlanks(lpAppName))) {
      names = std::move(*keys);
    }
    return CopyList(names, lpReturnedString, nSize, loaded.error);
  }
  const Lookup found = FindValue(lpAppName, lpKeyName, lpFileName);
  if (!found.value) return CopyValue(DefaultText(lpDefault), lpReturnedString, nSize, found.error);
  return CopyValue(*found.value, lpReturnedString, nSize, ERROR_SUCCESS);
}

UINT GetPrivateProfileIntW(LPCWSTR lpAppName, LPCWSTR lpKeyName, INT nDefault, LPCWSTR lpFileName) {
  if (lpAppName == nullptr || lpKeyName == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return static_cast<UINT>(nDefault);
  }
  const Lookup found = FindValue(lpAppName, lpKeyName, lpFileName);
  SetLastError(found.error);
  // Trimmed after the quotes are gone, since they may have enclosed blanks: a quoted " 12 " still
  // reads as 12.
  const std::wstring_view text = found.value ? TrimBlanks(*found.value) : std::wstring_view();
  if (text.empty()) return static_cast<UINT>(nDefault);

  // Like the C library's decimal conversion: an optional sign, then digits up
  // to the first other character; text without digits is 0. Values beyond
  // 32 bits stop at the nearest limit.
  std::size_t i = 0;
  const bool negative = text[0] == L'-';
  if (text[0] == L'-' || text[0] == L'+') ++i;
  long long magnitude = 0;
  for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i) {
    // The cap, 4294967296, lies beyond both limits, so it never alters the clamped result, and it
    // keeps a long run of digits from overflowing the multiplication.
    magnitude = std::min(magnitude * 10 + (text[i] - L'0'), 1LL << 32);
  }
  const long long value = negative ? std::max(-magnitude, static_cast<long long>(INT32_MIN))
                                   : std::min(magnitude, static_cast<long long>(INT32_MAX));
  // A negative value keeps its bit pattern: -5 is returned as 4294967291.
  return static_cast<UINT>(static_cast<INT>(value));
}
