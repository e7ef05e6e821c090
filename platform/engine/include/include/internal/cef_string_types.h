// The engine's C string structures and the functions that fill, convert,
// compare and free them. Every structure owns its buffer when `dtor` is set.
#pragma once

#include <cstddef>

using char16 = char16_t;

struct cef_string_wide_t {
  wchar_t* str;
  size_t length;
  void (*dtor)(wchar_t* str);
};

struct cef_string_utf8_t {
  char* str;
  size_t length;
  void (*dtor)(char* str);
};

struct cef_string_utf16_t {
  char16* str;
  size_t length;
  void (*dtor)(char16* str);
};

// Setters: replace `output` with `src_len` units of `src`. With `copy` the
// structure gets its own NUL-terminated buffer; without, it points at `src`
// (which must outlive it). Return 1, or 0 for a null output or a null source
// of non-zero length.
int cef_string_wide_set(const wchar_t* src, size_t src_len, cef_string_wide_t* output, int copy);
int cef_string_utf8_set(const char* src, size_t src_len, cef_string_utf8_t* output, int copy);
int cef_string_utf16_set(const char16* src, size_t src_len, cef_string_utf16_t* output, int copy);

// Free an owned buffer and leave the structure empty. Null is ignored.
void cef_string_wide_clear(cef_string_wide_t* str);
void cef_string_utf8_clear(cef_string_utf8_t* str);
void cef_string_utf16_clear(cef_string_utf16_t* str);

// Exact comparison of code units, then of length: <0, 0 or >0. Null counts as
// empty.
int cef_string_wide_cmp(const cef_string_wide_t* str1, const cef_string_wide_t* str2);
int cef_string_utf8_cmp(const cef_string_utf8_t* str1, const cef_string_utf8_t* str2);
int cef_string_utf16_cmp(const cef_string_utf16_t* str1, const cef_string_utf16_t* str2);

// Conversions: `output` always receives an owned result. Ill-formed input
// units become U+FFFD and the call answers 0; well-formed input answers 1.
int cef_string_wide_to_utf8(const wchar_t* src, size_t src_len, cef_string_utf8_t* output);
int cef_string_utf8_to_wide(const char* src, size_t src_len, cef_string_wide_t* output);
int cef_string_wide_to_utf16(const wchar_t* src, size_t src_len, cef_string_utf16_t* output);
int cef_string_utf16_to_wide(const char16* src, size_t src_len, cef_string_wide_t* output);
int cef_string_utf8_to_utf16(const char* src, size_t src_len, cef_string_utf16_t* output);
int cef_string_utf16_to_utf8(const char16* src, size_t src_len, cef_string_utf8_t* output);

// Treats each byte of `src` as one character (ASCII / Latin-1).
int cef_string_ascii_to_utf16(const char* src, size_t src_len, cef_string_utf16_t* output);
