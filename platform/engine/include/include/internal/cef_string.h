// The engine's string type: UTF-16 throughout.
#pragma once

#include "include/internal/cef_string_types.h"
#include "include/internal/cef_string_wrappers.h"

using cef_char_t = char16;
using cef_string_t = cef_string_utf16_t;

// These must match the width of cef_string_t, because the functions take pointers to that
// structure.
#define cef_string_set cef_string_utf16_set
#define cef_string_clear cef_string_utf16_clear
#define cef_string_cmp cef_string_utf16_cmp
// Bytes are not decoded: UTF-8 "é" (C3 A9) gives two characters here, but one through
// cef_string_from_utf8.
#define cef_string_from_ascii cef_string_ascii_to_utf16
#define cef_string_from_utf8 cef_string_utf8_to_utf16
#define cef_string_to_utf8 cef_string_utf16_to_utf8
// Lengths can differ: the single wide unit U+1F600 becomes the pair D83D DE00.
#define cef_string_from_wide cef_string_wide_to_utf16
#define cef_string_to_wide cef_string_utf16_to_wide

using CefString = CefStringUTF16;
