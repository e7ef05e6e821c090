// The kit's wide string: what controls hold as names, texts and attribute
// values, and what notifications carry.
#pragma once

#include <string>

#include "uikit/base.h"

namespace DuiLib {

class CDuiString {
 public:
  CDuiString() = default;
  // A null text gives an empty string; nLen < 0 takes the whole text.
  CDuiString(LPCTSTR lpsz, int nLen = -1);  // NOLINT: converts implicitly like the kit's callers expect
  explicit CDuiString(TCHAR ch);
  // The decimal text of n.
  explicit CDuiString(int n);
  CDuiString(const CDuiString& src) = default;
  CDuiString(CDuiString&& src) noexcept = default;
  CDuiString& operator=(const CDuiString& src) = default;
  CDuiString& operator=(CDuiString&& src) noexcept = default;
  CDuiString& operator=(LPCTSTR lpsz);
  CDuiString& operator=(TCHAR ch);
  ~CDuiString() = default;

  LPCTSTR GetData() const { return text_.c_str(); }
  operator LPCTSTR() const { return text_.c_str(); }
  const std::wstring& str() const { return text_; }
  int GetLength() const { return static_cast<int>(text_.size()); }
  bool IsEmpty() const { return text_.empty(); }
  void Empty() { text_.clear(); }
  // Out-of-range indexes answer 0.
  TCHAR GetAt(int nIndex) const;
  TCHAR operator[](int nIndex) const { return GetAt(nIndex); }
  void SetAt(int nIndex, TCHAR ch);

  void Assign(LPCTSTR pstr, int nLength = -1);
  void Append(LPCTSTR pstr);
  CDuiString& operator+=(const CDuiString& src);
  CDuiString& operator+=(LPCTSTR pstr);
  CDuiString& operator+=(TCHAR ch);

  // <0, 0, >0 like wcscmp; a null text compares as empty.
  int Compare(LPCTSTR pstr) const;
  int CompareNoCase(LPCTSTR pstr) const;
  bool operator==(LPCTSTR str) const { return Compare(str) == 0; }
  bool operator==(const CDuiString& str) const { return text_ == str.text_; }
  bool operator!=(LPCTSTR str) const { return Compare(str) != 0; }
  bool operator!=(const CDuiString& str) const { return text_ != str.text_; }
  bool operator<(const CDuiString& str) const { return text_ < str.text_; }

  void MakeUpper();
  void MakeLower();

  // Pieces; counts are clamped to the string.
  CDuiString Left(int nLength) const;
  CDuiString Mid(int iPos, int nLength = -1) const;
  CDuiString Right(int nLength) const;

  // Index of the first match at or after iPos, or -1.
  int Find(TCHAR ch, int iPos = 0) const;
  int Find(LPCTSTR pstr, int iPos = 0) const;
  int ReverseFind(TCHAR ch) const;
  // Replaces every occurrence of pstrFrom (not empty) and answers how many.
  int Replace(LPCTSTR pstrFrom, LPCTSTR pstrTo);

  // printf-style formatting with the Windows meaning of the conversions:
  // %s and %c take wide arguments, %S a narrow (UTF-8) string. Answers the
  // length, or -1 (and an empty string) when the format cannot be applied.
  int Format(LPCTSTR pstrFormat, ...);
  int SmallFormat(LPCTSTR pstrFormat, ...);

 private:
  std::wstring text_;
};

CDuiString operator+(const CDuiString& a, const CDuiString& b);
CDuiString operator+(const CDuiString& a, LPCTSTR b);
CDuiString operator+(LPCTSTR a, const CDuiString& b);
CDuiString operator+(const CDuiString& a, TCHAR b);

// A skin named either by text (file name or markup) or by resource id.
class STRINGorID {
 public:
  STRINGorID(LPCTSTR lpString) : m_lpstr(lpString) {}  // NOLINT: implicit by design
  STRINGorID(UINT nID) : m_lpstr(MAKEINTRESOURCEW(nID)) {}  // NOLINT: implicit by design
  LPCTSTR m_lpstr;
};

}  // namespace DuiLib
