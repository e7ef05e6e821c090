// Encoding helpers of the engine.
#pragma once

#include <cstddef>

#include "include/cef_base.h"
#include "include/cef_values.h"

// Standard Base64 (RFC 4648 alphabet, "=" padding, no line breaks).
CefString CefBase64Encode(const void* data, size_t data_size);
// The bytes of Base64 text (padding optional); null for text that is not
// Base64.
CefRefPtr<CefBinaryValue> CefBase64Decode(const CefString& data);

// Percent-encodes the UTF-8 bytes of `text`: ASCII letters, digits and
// - _ . ! ~ * ' ( ) stay, every other byte becomes %XX (upper-case hex); a
// space becomes "+" instead when `use_plus` is true.
CefString CefURIEncode(const CefString& text, bool use_plus);
// Undoes the escapes that `unescape_rule` (cef_uri_unescape_rule_t flags)
// allows. With `convert_to_utf8` the decoded bytes are read as UTF-8 when they
// form valid UTF-8; otherwise each byte is one character.
CefString CefURIDecode(const CefString& text, bool convert_to_utf8, cef_uri_unescape_rule_t unescape_rule);
