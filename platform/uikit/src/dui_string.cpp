/*
 * Implements a wide-character string over one std::wstring, text_, with int lengths and indexes.
 * Construction and assignment from a pointer go through Assign, which takes null as empty text.
 * The slicing methods bring their arguments into range and return new strings, while the searches
 * answer -1 when nothing matches. Formatting builds its result apart from text_ and moves it in at
 * the end.
 */
#include "uikit/dui_string.h"

#include <cstdarg>
#include <cwctype>

#include "wide_format.h"

namespace DuiLib {

namespace {

std::wstring Lowered(LPCTSTR text) {
  std::wstring out = text != nullptr ? text : L"";
  for (auto& c : out) {
    c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
  }
  return out;
}

}  // namespace

CDuiString::CDuiString(LPCTSTR lpsz, int nLen) { Assign(lpsz, nLen); }

CDuiString::CDuiString(TCHAR ch) : text_(1, ch) {}

CDuiString::CDuiString(int n) : text_(std::to_wstring(n)) {}

CDuiString& CDuiString::operator=(LPCTSTR lpsz) {
  Assign(lpsz);
  return *this;
}

CDuiString& CDuiString::operator=(TCHAR ch) {
  text_.assign(1, ch);
  return *this;
}

TCHAR CDuiString::GetAt(int nIndex) const {
  return nIndex >= 0 && nIndex < GetLength() ? text_[static_cast<size_t>(nIndex)] : L'\0';
}

void CDuiString::SetAt(int nIndex, TCHAR ch) {
  if (nIndex >= 0 && nIndex < GetLength()) {
    text_[static_cast<size_t>(nIndex)] = ch;
  }
}

// A negative nLength takes all of pstr, and one beyond its end is cut to the text: 2 of L"abc"
// gives L"ab", 10 gives L"abc". The whole text is read before the cut, so pstr must be
// null-terminated even when a length is given.
void CDuiString::Assign(LPCTSTR pstr, int nLength) {
  if (pstr == nullptr) {
    text_.clear();
    return;
  }
  // Assigning a piece of our own text: copy first.
  std::wstring source = pstr;
  if (nLength >= 0 && static_cast<size_t>(nLength) < source.size()) {
    source.resize(static_cast<size_t>(nLength));
  }
  text_ = std::move(source);
}

void CDuiString::Append(LPCTSTR pstr) {
  if (pstr != nullptr) {
    text_ += std::wstring(pstr);
  }
}

CDuiString& CDuiString::operator+=(const CDuiString& src) {
  text_ += src.text_;
  return *this;
}

CDuiString& CDuiString::operator+=(LPCTSTR pstr) {
  Append(pstr);
  return *this;
}

CDuiString& CDuiString::operator+=(TCHAR ch) {
  text_ += ch;
  return *this;
}

int CDuiString::Compare(LPCTSTR pstr) const { return text_.compare(pstr != nullptr ? pstr : L""); }

int CDuiString::CompareNoCase(LPCTSTR pstr) const { return Lowered(text_.c_str()).compare(Lowered(pstr)); }

void CDuiString::MakeUpper() {
  for (auto& c : text_) {
    c = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
  }
}

void CDuiString::MakeLower() { text_ = Lowered(text_.c_str()); }

CDuiString CDuiString::Left(int nLength) const {
  if (nLength <= 0) {
    return CDuiString();
  }
  return CDuiString(text_.substr(0, static_cast<size_t>(nLength)).c_str());
}

// A negative start becomes 0 without shortening nLength, so Mid(-2, 3) of L"abcdef" is L"abc"; a
// negative nLength runs to the end. The start is checked first because substr throws when it lies
// past the end.
CDuiString CDuiString::Mid(int iPos, int nLength) const {
  if (iPos < 0) {
    iPos = 0;
  }
  if (iPos >= GetLength() || nLength == 0) {
    return CDuiString();
  }
  size_t count = nLength < 0 ? std::wstring::npos : static_cast<size_t>(nLength);
  return CDuiString(text_.substr(static_cast<size_t>(iPos), count).c_str());
}

CDuiString CDuiString::Right(int nLength) const {
  if (nLength <= 0) {
    return CDuiString();
  }
  // Without this check the unsigned subtraction below would wrap for a length above the text's
  // own.
  if (nLength >= GetLength()) {
    return *this;
  }
  return CDuiString(text_.substr(text_.size() - static_cast<size_t>(nLength)).c_str());
}

int CDuiString::Find(TCHAR ch, int iPos) const {
  if (iPos < 0 || iPos > GetLength()) {
    return -1;
  }
  size_t at = text_.find(ch, static_cast<size_t>(iPos));
  return at == std::wstring::npos ? -1 : static_cast<int>(at);
}

int CDuiString::Find(LPCTSTR pstr, int iPos) const {
  if (pstr == nullptr || iPos < 0 || iPos > GetLength()) {
    return -1;
  }
  size_t at = text_.find(pstr, static_cast<size_t>(iPos));
  return at == std::wstring::npos ? -1 : static_cast<int>(at);
}

int CDuiString::ReverseFind(TCHAR ch) const {
  size_t at = text_.rfind(ch);
  return at == std::wstring::npos ? -1 : static_cast<int>(at);
}

int CDuiString::Replace(LPCTSTR pstrFrom, LPCTSTR pstrTo) {
  // An empty search text would match at every position and the loop would never end.
  if (pstrFrom == nullptr || *pstrFrom == L'\0') {
    return 0;
  }
  // Both are copied because either may point into text_, which the loop rewrites.
  const std::wstring from = pstrFrom;
  const std::wstring to = pstrTo != nullptr ? pstrTo : L"";
  int count = 0;
  size_t at = 0;
  while ((at = text_.find(from, at)) != std::wstring::npos) {
    text_.replace(at, from.size(), to);
    // Skipping the inserted text keeps it from being matched again: L"a" to L"ab" turns L"aa" into
    // L"abab" with a count of 2.
    at += to.size();
    ++count;
  }
  return count;
}

// On failure the string ends up empty and the result is -1; otherwise it is the new length. An
// argument may point into this string, since text_ changes only after formatting is done.
int CDuiString::Format(LPCTSTR pstrFormat, ...) {
  va_list args;
  va_start(args, pstrFormat);
  std::optional<std::wstring> text = detail::TryFormatWide(pstrFormat, args);
  va_end(args);
  if (!text) {
    text_.clear();
    return -1;
  }
  text_ = std::move(*text);
  return GetLength();
}

int CDuiString::SmallFormat(LPCTSTR pstrFormat, ...) {
  va_list args;
  va_start(args, pstrFormat);
  std::optional<std::wstring> text = detail::TryFormatWide(pstrFormat, args);
  va_end(args);
  if (!text) {
    text_.clear();
    return -1;
  }
  text_ = std::move(*text);
  return GetLength();
}

CDuiString operator+(const CDuiString& a, const CDuiString& b) {
  CDuiString out = a;
  out += b;
  return out;
}

CDuiString operator+(const CDuiString& a, LPCTSTR b) {
  CDuiString out = a;
  out += b;
  return out;
}

CDuiString operator+(LPCTSTR a, const CDuiString& b) {
  CDuiString out = a;
  out += b;
  return out;
}

CDuiString operator+(const CDuiString& a, TCHAR b) {
  CDuiString out = a;
  out += b;
  return out;
}

}  // namespace DuiLib
