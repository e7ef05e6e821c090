/*
 * Implements a UTF-16 string that either owns its buffer in `own_` or is attached to a struct of
 * the caller. Changes go through Target(), so they reach the attached struct where there is one.
 * Other encodings are converted first and then copied in, and buffers change owner only between
 * two strings that are not attached.
 */
#include <ostream>

#include "include/internal/cef_string.h"
#include "strings/utf_convert.h"

namespace {

// The last argument 1 asks for a copy, needed because `converted` is a temporary. Ill-formed input
// is still stored in its converted form; only the result reports it.
template <class Converted>
bool StoreInto(cef_string_utf16_t* target, const Converted& converted) {
  cef_string_utf16_set(converted.text.data(), converted.text.size(), target, 1);
  return converted.well_formed;
}

}  // namespace

CefStringUTF16::CefStringUTF16(const CefStringUTF16& other) {
  cef_string_utf16_set(other.c_str(), other.length(), &own_, 1);
}

CefStringUTF16::CefStringUTF16(CefStringUTF16&& other) noexcept {
  // An attached buffer belongs to someone else and is copied. An owned one is taken over, and
  // `other` is emptied so that its destructor does not free it too.
  if (other.attached_) {
    cef_string_utf16_set(other.c_str(), other.length(), &own_, 1);
  } else {
    own_ = other.own_;
    other.own_ = {nullptr, 0, nullptr};
  }
}

CefStringUTF16::CefStringUTF16(const std::string& utf8) { FromString(utf8); }
CefStringUTF16::CefStringUTF16(const char* utf8) {
  if (utf8) FromString(utf8, std::char_traits<char>::length(utf8));
}
CefStringUTF16::CefStringUTF16(const std::wstring& wide) { FromWString(wide); }
CefStringUTF16::CefStringUTF16(const wchar_t* wide) {
  if (wide) FromWString(wide);
}
CefStringUTF16::CefStringUTF16(const std::u16string& utf16) { FromString16(utf16); }
CefStringUTF16::CefStringUTF16(const char16* utf16) {
  if (utf16) cef_string_utf16_set(utf16, std::char_traits<char16>::length(utf16), &own_, 1);
}
// Without `copy` the string refers to the caller's buffer, which must then outlive it.
CefStringUTF16::CefStringUTF16(const char16* utf16, size_t length, bool copy) {
  cef_string_utf16_set(utf16, length, &own_, copy ? 1 : 0);
}
// Attaches without copying, so `str` must outlive this object. The const overload below copies
// instead.
CefStringUTF16::CefStringUTF16(struct_type* str) : attached_(str) {}
CefStringUTF16::CefStringUTF16(const struct_type* str) {
  if (str) cef_string_utf16_set(str->str, str->length, &own_, 1);
}

// Clears `own_` only; an attached struct keeps its contents for its owner.
CefStringUTF16::~CefStringUTF16() { cef_string_utf16_clear(&own_); }

CefStringUTF16& CefStringUTF16::operator=(const CefStringUTF16& other) {
  // Assigning a string to itself would pass the buffer being replaced as the source.
  if (this != &other) cef_string_utf16_set(other.c_str(), other.length(), Target(), 1);
  return *this;
}

CefStringUTF16& CefStringUTF16::operator=(CefStringUTF16&& other) noexcept {
  if (this == &other) return *this;
  if (attached_ || other.attached_) {
    cef_string_utf16_set(other.c_str(), other.length(), Target(), 1);
  } else {
    // Frees the old buffer before its pointer is overwritten, which would leak it.
    cef_string_utf16_clear(&own_);
    own_ = other.own_;
    other.own_ = {nullptr, 0, nullptr};
  }
  return *this;
}

const char16* CefStringUTF16::c_str() const {
  const struct_type* target = Target();
  // An empty string may have a null pointer; callers get a terminated empty text instead.
  return target->str ? target->str : u"";
}

void CefStringUTF16::clear() { cef_string_utf16_clear(Target()); }

int CefStringUTF16::compare(const CefStringUTF16& other) const {
  return cef_string_utf16_cmp(Target(), other.Target());
}

std::string CefStringUTF16::ToString() const { return engine::utf::Utf16ToUtf8(c_str(), length()).text; }
std::wstring CefStringUTF16::ToWString() const { return engine::utf::Utf16ToWide(c_str(), length()).text; }
std::u16string CefStringUTF16::ToString16() const { return std::u16string(c_str(), length()); }

bool CefStringUTF16::FromString(const std::string& utf8) { return FromString(utf8.data(), utf8.size()); }
bool CefStringUTF16::FromString(const char* utf8, size_t length) {
  return StoreInto(Target(), engine::utf::Utf8ToUtf16(utf8, length));
}
bool CefStringUTF16::FromWString(const std::wstring& wide) {
  return StoreInto(Target(), engine::utf::WideToUtf16(wide.data(), wide.size()));
}
bool CefStringUTF16::FromString16(const std::u16string& utf16) {
  return cef_string_utf16_set(utf16.data(), utf16.size(), Target(), 1) == 1;
}
bool CefStringUTF16::FromASCII(const char* ascii) {
  // Null empties the string and counts as a failure, unlike an empty text.
  if (!ascii) {
    clear();
    return false;
  }
  return cef_string_ascii_to_utf16(ascii, std::char_traits<char>::length(ascii), Target()) == 1;
}

std::ostream& operator<<(std::ostream& out, const CefStringUTF16& str) { return out << str.ToString(); }
