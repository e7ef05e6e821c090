/*
 * Finds headers by walking the whole multimap, since its own ordering is case-sensitive and would
 * miss a name written in another case.
 */
#include "shared/header_map.h"

namespace engine {
namespace {

// Folds A to Z only, independent of locale; other characters must match exactly.
char16 Lower(char16 c) { return (c >= u'A' && c <= u'Z') ? static_cast<char16>(c - u'A' + u'a') : c; }

}  // namespace

bool SameHeaderName(const CefString& a, const CefString& b) {
  if (a.length() != b.length()) return false;
  for (size_t i = 0; i < a.length(); ++i) {
    if (Lower(a.c_str()[i]) != Lower(b.c_str()[i])) return false;
  }
  return true;
}

CefString FindHeader(const HeaderMultimap& headers, const CefString& name) {
  for (const auto& [key, value] : headers) {
    if (SameHeaderName(key, name)) return value;
  }
  return CefString();
}

// Changes the first match only. Without `overwrite` an existing header stays, even one with an
// empty value.
void SetHeader(HeaderMultimap& headers, const CefString& name, const CefString& value, bool overwrite) {
  for (auto it = headers.begin(); it != headers.end(); ++it) {
    if (!SameHeaderName(it->first, name)) continue;
    if (!overwrite) return;
    it->second = value;
    return;
  }
  headers.emplace(name, value);
}

}  // namespace engine
