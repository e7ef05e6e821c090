/*
 * Parses attribute text into colours, integers, booleans, rectangles, sizes and name/value pairs,
 * returning false when it is malformed. The single-value, rectangle and size parsers write their
 * output only on success, whereas ParseAttributeList keeps the pairs read before an error.
 * Rectangles and sizes go through ParseIntList, which hands each piece to ParseIntValue, so blanks
 * around the numbers are accepted.
 */
#include "uikit/value_parse.h"

#include <cwctype>
#include <limits>

namespace DuiLib {

namespace {

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n'; }

// Null becomes an empty string, so the parsers built on this need no check of their own.
std::wstring Trimmed(LPCTSTR text) {
  std::wstring s = text != nullptr ? text : L"";
  size_t begin = 0;
  while (begin < s.size() && IsBlank(s[begin])) {
    ++begin;
  }
  size_t end = s.size();
  while (end > begin && IsBlank(s[end - 1])) {
    --end;
  }
  return s.substr(begin, end - begin);
}

int HexDigit(wchar_t c) {
  if (c >= L'0' && c <= L'9') return c - L'0';
  if (c >= L'a' && c <= L'f') return c - L'a' + 10;
  if (c >= L'A' && c <= L'F') return c - L'A' + 10;
  return -1;
}

// Reads comma-separated integers; exactly `count` of them.
bool ParseIntList(LPCTSTR text, int* values, size_t count) {
  const std::wstring s = text != nullptr ? text : L"";
  size_t start = 0;
  for (size_t i = 0; i < count; ++i) {
    size_t comma = s.find(L',', start);
    bool last = i + 1 == count;
    // Every piece but the last must be followed by a comma. For four values, "1,2,3" fails at the
    // third piece and "1,2,3,4,5" at the fourth.
    if (last != (comma == std::wstring::npos)) {
      return false;
    }
    std::wstring piece = s.substr(start, last ? std::wstring::npos : comma - start);
    // A later failure leaves earlier values written, which is why callers pass a local array.
    if (!ParseIntValue(piece.c_str(), values[i])) {
      return false;
    }
    // After the last piece this wraps around to 0, but the loop ends before it is used.
    start = comma + 1;
  }
  return true;
}

}  // namespace

bool ParseColorValue(LPCTSTR text, DWORD& color) {
  std::wstring s = Trimmed(text);
  if (!s.empty() && s[0] == L'#') {
    s.erase(0, 1);
  } else if (s.size() > 2 && s[0] == L'0' && (s[1] == L'x' || s[1] == L'X')) {
    s.erase(0, 2);
  }
  // Counted without the prefix, so short forms such as "#FFF" are refused.
  if (s.size() != 6 && s.size() != 8) {
    return false;
  }
  DWORD value = 0;
  for (wchar_t c : s) {
    int digit = HexDigit(c);
    if (digit < 0) {
      return false;
    }
    value = (value << 4) | static_cast<DWORD>(digit);
  }
  // Six digits carry no alpha and become opaque: "#FF8000" gives 0xFFFF8000. Eight digits keep
  // their own alpha in front.
  color = s.size() == 6 ? (0xFF000000u | value) : value;
  return true;
}

bool ParseIntValue(LPCTSTR text, int& value) {
  const std::wstring s = Trimmed(text);
  size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == L'+' || s[i] == L'-')) {
    negative = s[i] == L'-';
    ++i;
  }
  // Catches blank text and a lone sign.
  if (i == s.size()) {
    return false;
  }
  long long result = 0;
  for (; i < s.size(); ++i) {
    if (s[i] < L'0' || s[i] > L'9') {
      return false;
    }
    result = result * 10 + (s[i] - L'0');
    // Lets the digits reach one more than the largest int, so that "-2147483648" can be read;
    // without the minus, the range check below refuses it. Stopping here also keeps long input
    // from overflowing `result`.
    if (result > static_cast<long long>(std::numeric_limits<int>::max()) + 1) {
      return false;
    }
  }
  if (negative) {
    result = -result;
  }
  if (result > std::numeric_limits<int>::max() || result < std::numeric_limits<int>::min()) {
    return false;
  }
  value = static_cast<int>(result);
  return true;
}

bool ParseBoolValue(LPCTSTR text, bool& value) {
  std::wstring s = Trimmed(text);
  // Ignores case, so "TRUE" is accepted as well.
  for (auto& c : s) {
    c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
  }
  if (s == L"true" || s == L"1") {
    value = true;
    return true;
  }
  if (s == L"false" || s == L"0") {
    value = false;
    return true;
  }
  return false;
}

bool ParseRectValue(LPCTSTR text, RECT& rc) {
  int v[4];
  if (!ParseIntList(text, v, 4)) {
    return false;
  }
  rc = {v[0], v[1], v[2], v[3]};
  return true;
}

bool ParseSizeValue(LPCTSTR text, SIZE& sz) {
  int v[2];
  if (!ParseIntList(text, v, 2)) {
    return false;
  }
  sz = {v[0], v[1]};
  return true;
}

// Reads pairs such as a="1" b='2', with blanks allowed around the equals sign. A null or blank
// list succeeds without pairs. Repeated names are all kept, in order.
bool ParseAttributeList(LPCTSTR list, std::vector<TAttributePair>& pairs) {
  if (list == nullptr) {
    return true;
  }
  const wchar_t* p = list;
  while (true) {
    while (IsBlank(*p)) {
      ++p;
    }
    if (*p == L'\0') {
      return true;
    }
    const wchar_t* name_begin = p;
    while (*p != L'\0' && *p != L'=' && !IsBlank(*p)) {
      ++p;
    }
    std::wstring name(name_begin, p);
    while (IsBlank(*p)) {
      ++p;
    }
    if (name.empty() || *p != L'=') {
      return false;
    }
    ++p;
    while (IsBlank(*p)) {
      ++p;
    }
    if (*p != L'"' && *p != L'\'') {
      return false;
    }
    // The value ends at the same kind of quote that opened it, so "it's" can hold the other kind.
    // There is no escape for the opening quote itself.
    const wchar_t quote = *p++;
    const wchar_t* value_begin = p;
    while (*p != L'\0' && *p != quote) {
      ++p;
    }
    // The scan stopped at the end of the text, so the value was never closed.
    if (*p != quote) {
      return false;
    }
    pairs.push_back({CDuiString(name.c_str()), CDuiString(value_begin, static_cast<int>(p - value_begin))});
    // Steps over the closing quote; the next name may follow directly, without a blank.
    ++p;
  }
}

}  // namespace DuiLib
