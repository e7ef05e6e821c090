// CefStringUTF16: the C++ face of cef_string_utf16_t.
#pragma once

#include <compare>
#include <iosfwd>
#include <string>

#include "include/internal/cef_string_types.h"

// A UTF-16 string that either owns its cef_string_utf16_t or is attached to
// one it does not own (constructed from a non-const structure pointer, as in
// `CefString(&settings.locale) = "zh-CN";`): writes then go to that
// structure. Narrow strings are UTF-8, wide strings UTF-32 (wchar_t is 32 bits
// here); characters outside the BMP become surrogate pairs. Ill-formed input
// converts with U+FFFD in place of the bad units.
class CefStringUTF16 {
 public:
  using struct_type = cef_string_utf16_t;
  using char_type = char16;

  CefStringUTF16() = default;
  CefStringUTF16(const CefStringUTF16& other);
  CefStringUTF16(CefStringUTF16&& other) noexcept;
  CefStringUTF16(const std::string& utf8);
  CefStringUTF16(const char* utf8);
  CefStringUTF16(const std::wstring& wide);
  CefStringUTF16(const wchar_t* wide);
  CefStringUTF16(const std::u16string& utf16);
  CefStringUTF16(const char16* utf16);
  CefStringUTF16(const char16* utf16, size_t length, bool copy);
  // Attaches to `str` without owning it; `str` must outlive this object.
  CefStringUTF16(struct_type* str);
  // Copies the contents of `str` (null gives the empty string).
  CefStringUTF16(const struct_type* str);
  ~CefStringUTF16();

  CefStringUTF16& operator=(const CefStringUTF16& other);
  CefStringUTF16& operator=(CefStringUTF16&& other) noexcept;

  // Never null: an empty string answers a pointer to a NUL unit.
  const char16* c_str() const;
  size_t length() const { return Target()->length; }
  size_t size() const { return length(); }
  bool empty() const { return length() == 0; }
  void clear();

  // Exact comparison of code units, then of length.
  int compare(const CefStringUTF16& other) const;

  std::string ToString() const;
  std::wstring ToWString() const;
  std::u16string ToString16() const;
  operator std::string() const { return ToString(); }
  operator std::wstring() const { return ToWString(); }
  operator std::u16string() const { return ToString16(); }

  // Replace the contents; false when the input was ill-formed (the string
  // then holds the converted text with replacement characters).
  bool FromString(const std::string& utf8);
  bool FromString(const char* utf8, size_t length);
  bool FromWString(const std::wstring& wide);
  bool FromString16(const std::u16string& utf16);
  // Each byte one character; false (and empty) for a null pointer.
  bool FromASCII(const char* ascii);

  const struct_type* GetStruct() const { return Target(); }
  struct_type* GetWritableStruct() { return Target(); }
  bool IsOwner() const { return attached_ == nullptr; }

  friend bool operator==(const CefStringUTF16& a, const CefStringUTF16& b) { return a.compare(b) == 0; }
  friend std::strong_ordering operator<=>(const CefStringUTF16& a, const CefStringUTF16& b) {
    return a.compare(b) <=> 0;
  }

 private:
  struct_type* Target() const { return attached_ ? attached_ : &own_; }

  mutable struct_type own_{nullptr, 0, nullptr};
  struct_type* attached_ = nullptr;
};

// Writes the string as UTF-8.
std::ostream& operator<<(std::ostream& out, const CefStringUTF16& str);
