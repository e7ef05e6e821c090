// The engine's C string functions. Owned buffers are allocated with new[] and
// freed by the structure's dtor, so a structure filled here can be cleared by
// anyone holding it.
#include <algorithm>
#include <cstring>
#include <string>
#include <type_traits>

#include "include/internal/cef_string_types.h"
#include "strings/utf_convert.h"

namespace {

// Releases what Set allocated with new[]. Set stores this function's address as dtor, and a
// non-null dtor is what marks a structure as the owner of its text.
template <class Char>
void FreeBuffer(Char* str) {
  delete[] str;
}

// Frees the text only when a dtor is present, so borrowed text is merely forgotten. All three
// fields are reset, which leaves a second call with nothing to free.
template <class Struct>
void Clear(Struct* str) {
  if (!str) return;
  if (str->dtor && str->str) str->dtor(str->str);
  str->str = nullptr;
  str->length = 0;
  str->dtor = nullptr;
}

// Gives 1 on success and 0 for a null output, or for a null source with a non-zero length. In that
// last case the output has still been cleared, so its old text is gone.
template <class Char, class Struct>
int Set(const Char* src, size_t src_len, Struct* output, int copy) {
  if (!output) return 0;
  if (!src) {
    Clear(output);
    return src_len == 0 ? 1 : 0;
  }
  // For example, an owning "hello" set to its own buffer with src_len 2 becomes "he", with the
  // terminator written at index 2. This test comes before the copy test because borrowing would
  // first free the very buffer that src points to.
  if (src == output->str && output->dtor && src_len <= output->length) {
    // Re-setting an owning structure to (a prefix of) its own text keeps the
    // buffer instead of freeing the source.
    output->length = src_len;
    output->str[src_len] = Char();
    return 1;
  }
  // A borrowed source leaves dtor null, so a later clear does not free it. The caller must keep
  // that memory alive for as long as the structure refers to it.
  if (!copy) {
    Clear(output);
    output->str = const_cast<Char*>(src);
    output->length = src_len;
    return 1;
  }
  // Copy before clearing: `src` may live inside the buffer being replaced.
  auto* buffer = new Char[src_len + 1];
  std::copy(src, src + src_len, buffer);
  // The extra unit holds a terminator that length does not count.
  buffer[src_len] = Char();
  Clear(output);
  output->str = buffer;
  output->length = src_len;
  output->dtor = &FreeBuffer<Char>;
  return 1;
}

// Orders by code unit, then puts the shorter text first: "ab" against "abc" agrees on two units
// and gives -1. A null structure or null text counts as empty, so it equals an empty string. Since
// units and not code points are compared, a UTF-16 surrogate pair sorts before U+FFFD.
template <class Struct>
int Compare(const Struct* a, const Struct* b) {
  const size_t a_len = a && a->str ? a->length : 0;
  const size_t b_len = b && b->str ? b->length : 0;
  const size_t common = std::min(a_len, b_len);
  for (size_t i = 0; i < common; ++i) {
    // Compare as unsigned units so UTF-8 bytes above 0x7F sort after ASCII.
    using Unit = std::make_unsigned_t<std::remove_pointer_t<decltype(a->str)>>;
    const auto x = static_cast<Unit>(a->str[i]);
    const auto y = static_cast<Unit>(b->str[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  if (a_len == b_len) return 0;
  return a_len < b_len ? -1 : 1;
}

// The result tells whether the source was well-formed, not whether anything was stored. Ill-formed
// input gives 0 but still leaves its converted text, replacements included, in the output.
template <class Struct, class Converted>
int Store(const Converted& converted, Struct* output) {
  if (!output) return 0;
  // The converted text dies with the caller's expression, so it must be copied, never borrowed. An
  // empty result becomes an owned buffer holding just the terminator.
  Set(converted.text.data(), converted.text.size(), output, 1);
  return converted.well_formed ? 1 : 0;
}

}  // namespace

// In the three setters src_len counts units of the source type, not bytes.
int cef_string_wide_set(const wchar_t* src, size_t src_len, cef_string_wide_t* output, int copy) {
  return Set(src, src_len, output, copy);
}
int cef_string_utf8_set(const char* src, size_t src_len, cef_string_utf8_t* output, int copy) {
  return Set(src, src_len, output, copy);
}
int cef_string_utf16_set(const char16* src, size_t src_len, cef_string_utf16_t* output, int copy) {
  return Set(src, src_len, output, copy);
}

void cef_string_wide_clear(cef_string_wide_t* str) { Clear(str); }
void cef_string_utf8_clear(cef_string_utf8_t* str) { Clear(str); }
void cef_string_utf16_clear(cef_string_utf16_t* str) { Clear(str); }

int cef_string_wide_cmp(const cef_string_wide_t* str1, const cef_string_wide_t* str2) {
  return Compare(str1, str2);
}
int cef_string_utf8_cmp(const cef_string_utf8_t* str1, const cef_string_utf8_t* str2) {
  return Compare(str1, str2);
}
int cef_string_utf16_cmp(const cef_string_utf16_t* str1, const cef_string_utf16_t* str2) {
  return Compare(str1, str2);
}

int cef_string_wide_to_utf8(const wchar_t* src, size_t src_len, cef_string_utf8_t* output) {
  return Store(engine::utf::WideToUtf8(src, src_len), output);
}
int cef_string_utf8_to_wide(const char* src, size_t src_len, cef_string_wide_t* output) {
  return Store(engine::utf::Utf8ToWide(src, src_len), output);
}
int cef_string_wide_to_utf16(const wchar_t* src, size_t src_len, cef_string_utf16_t* output) {
  return Store(engine::utf::WideToUtf16(src, src_len), output);
}
int cef_string_utf16_to_wide(const char16* src, size_t src_len, cef_string_wide_t* output) {
  return Store(engine::utf::Utf16ToWide(src, src_len), output);
}
int cef_string_utf8_to_utf16(const char* src, size_t src_len, cef_string_utf16_t* output) {
  return Store(engine::utf::Utf8ToUtf16(src, src_len), output);
}
int cef_string_utf16_to_utf8(const char16* src, size_t src_len, cef_string_utf8_t* output) {
  return Store(engine::utf::Utf16ToUtf8(src, src_len), output);
}

// Widens each byte to one UTF-16 unit without checking that it is ASCII.
int cef_string_ascii_to_utf16(const char* src, size_t src_len, cef_string_utf16_t* output) {
  if (!output) return 0;
  // Handled before the loop, which would otherwise read through the null pointer. The answers
  // match those of Set.
  if (!src) {
    cef_string_utf16_clear(output);
    return src_len == 0 ? 1 : 0;
  }
  std::u16string text(src_len, u'\0');
  // Going through unsigned char keeps byte 0xE9 as 0x00E9; a signed char would be sign-extended to
  // 0xFFE9.
  for (size_t i = 0; i < src_len; ++i) text[i] = static_cast<unsigned char>(src[i]);
  return cef_string_utf16_set(text.data(), text.size(), output, 1);
}
