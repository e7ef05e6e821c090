/*
 * Turns an image description into a TDrawInfo, taking it either as a bare file name or as a list
 * of key and value pairs. ParseImageDescription resets the result, picks the form and passes each
 * pair to ApplyKey, which checks and stores one value. The first bad value ends the parse, and a
 * list must name a file to succeed.
 */
#include "uikit/image_description.h"

#include "debug_log.h"
#include "uikit/value_parse.h"

namespace DuiLib {

namespace {

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n'; }

bool ApplyKey(const TAttributePair& pair, TDrawInfo& info) {
  const CDuiString& key = pair.sName;
  LPCTSTR value = pair.sValue;
  // Both keys fill the same field, so the later one in the list wins.
  if (key == L"file" || key == L"res") {
    info.sFile = value;
    return true;
  }
  if (key == L"source") {
    // The flag follows the parse result, so a bad rectangle is not marked as present.
    info.bHasSource = ParseRectValue(value, info.rcSource);
    return info.bHasSource;
  }
  if (key == L"dest") {
    info.bHasDest = ParseRectValue(value, info.rcDest);
    return info.bHasDest;
  }
  if (key == L"corner") {
    return ParseRectValue(value, info.rcCorner);
  }
  if (key == L"mask") {
    return ParseColorValue(value, info.dwMask);
  }
  if (key == L"fade") {
    int fade = 0;
    // The range is checked before the cast to BYTE, where 256 would become 0.
    if (!ParseIntValue(value, fade) || fade < 0 || fade > 255) {
      return false;
    }
    info.uFade = static_cast<BYTE>(fade);
    return true;
  }
  if (key == L"hole") {
    return ParseBoolValue(value, info.bHole);
  }
  if (key == L"xtiled") {
    return ParseBoolValue(value, info.bTiledX);
  }
  if (key == L"ytiled") {
    return ParseBoolValue(value, info.bTiledY);
  }
  // Keys such as restype or hsl change nothing headless.
  return true;
}

}  // namespace

bool ParseImageDescription(LPCTSTR description, TDrawInfo& info) {
  // Clears values left from an earlier use. After a failure in the pair loop, info may still hold
  // the pairs applied before it.
  info = TDrawInfo();
  if (description == nullptr) {
    return false;
  }
  const wchar_t* p = description;
  while (IsBlank(*p)) {
    ++p;
  }
  if (*p == L'\0') {
    return false;
  }
  const CDuiString text(p);
  // A description is a list of key='value' pairs when it has an '=' before
  // any quote; anything else is a plain file name.
  const int eq = text.Find(L'=');
  if (eq < 0) {
    info.sFile = text;
    return true;
  }
  std::vector<TAttributePair> pairs;
  if (!ParseAttributeList(text, pairs)) {
    detail::DebugLine(L"malformed image description \"%s\"", description);
    return false;
  }
  for (const auto& pair : pairs) {
    if (!ApplyKey(pair, info)) {
      detail::DebugLine(L"image description \"%s\": bad value for \"%s\"", description, pair.sName.GetData());
      return false;
    }
  }
  if (info.sFile.IsEmpty()) {
    detail::DebugLine(L"image description \"%s\" names no file", description);
    return false;
  }
  return true;
}

}  // namespace DuiLib
