// Text helpers shared by the layer: UTF-8 <-> wide conversion, bounded copies
// into caller buffers, and the case-insensitive comparisons Windows uses for
// class and property names.
#pragma once

#include <string>

#include "win32/types.h"

namespace win32::detail {

std::wstring FromUtf8(const std::string& text);
std::string ToUtf8(const std::wstring& text);

// Text of a possibly-null wide C string.
std::wstring WideOrEmpty(LPCWSTR text);

// Copies at most `capacity - 1` characters and a terminating NUL; answers the
// number of characters copied (0 when there is no room at all).
int CopyToBuffer(const std::wstring& text, LPWSTR buffer, int capacity);

// Upper-cases ASCII letters only, as atom names are compared.
std::wstring FoldCase(const std::wstring& text);
bool EqualsNoCase(const std::wstring& a, const std::wstring& b);

// A name given either as text or as MAKEINTRESOURCE/MAKEINTATOM: integer names
// become "#<number>" so both kinds share one key space.
std::wstring NameKey(LPCWSTR name);

}  // namespace win32::detail
