/*
 * Maps attribute names and their text values to the setters of a control. SetAttribute parses a
 * value first and calls the setter only on success, so a malformed value is reported and the old
 * state stays. ApplyAttributeList splits a whole list into pairs and sends them through
 * SetAttribute in order, so a later duplicate wins.
 */
#include <vector>

#include "debug_log.h"
#include "uikit/control.h"
#include "uikit/value_parse.h"

namespace DuiLib {

void CControlUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
  if (pstrName == nullptr) {
    return;
  }
  // Null becomes an empty string, so the string setters and parsers below get a valid pointer.
  if (pstrValue == nullptr) {
    pstrValue = L"";
  }
  const CDuiString name = pstrName;
  bool ok = true;
  if (name == L"name") {
    SetName(pstrValue);
  } else if (name == L"text") {
    SetText(pstrValue);
  } else if (name == L"tooltip") {
    SetToolTip(pstrValue);
  } else if (name == L"userdata") {
    SetUserData(pstrValue);
  } else if (name == L"pos") {
    RECT rc;
    if ((ok = ParseRectValue(pstrValue, rc))) {
      // Offset (for float controls) and size; a negative corner keeps the
      // other one as offset.
      SetFixedXY({rc.left >= 0 ? rc.left : rc.right, rc.top >= 0 ? rc.top : rc.bottom});
      // Left 10 and right 110 give offset 10 and width 100. Left -30 and right -10 give offset -10
      // and width 20. Reversed edges such as 50 and 20 give -30, which is stored as 0, meaning no
      // fixed width.
      const int cx = rc.right - rc.left;
      const int cy = rc.bottom - rc.top;
      SetFixedWidth(cx > 0 ? cx : 0);
      SetFixedHeight(cy > 0 ? cy : 0);
    }
  } else if (name == L"padding") {
    RECT rc;
    if ((ok = ParseRectValue(pstrValue, rc))) {
      SetPadding(rc);
    }
  } else if (name == L"width" || name == L"height" || name == L"minwidth" || name == L"maxwidth" ||
             name == L"minheight" || name == L"maxheight") {
    int v = 0;
    // The size setters ignore negative numbers without a word, so the check here is what gets them
    // reported.
    ok = ParseIntValue(pstrValue, v) && v >= 0;
    if (ok) {
      if (name == L"width") SetFixedWidth(v);
      else if (name == L"height") SetFixedHeight(v);
      else if (name == L"minwidth") SetMinWidth(v);
      else if (name == L"maxwidth") SetMaxWidth(v);
      else if (name == L"minheight") SetMinHeight(v);
      else SetMaxHeight(v);
    }
  } else if (name == L"bkcolor" || name == L"bkcolor1" || name == L"bordercolor" || name == L"focusbordercolor") {
    DWORD color = 0;
    if ((ok = ParseColorValue(pstrValue, color))) {
      // Both bkcolor and bkcolor1 end in SetBkColor, so if both are given the later one counts.
      if (name == L"bordercolor") SetBorderColor(color);
      else if (name == L"focusbordercolor") SetFocusBorderColor(color);
      else SetBkColor(color);
    }
  } else if (name == L"bordersize") {
    int v = 0;
    if ((ok = ParseIntValue(pstrValue, v) && v >= 0)) {
      SetBorderSize(v);
    }
  } else if (name == L"borderround") {
    SIZE sz;
    if ((ok = ParseSizeValue(pstrValue, sz))) {
      SetBorderRound(sz);
    }
  } else if (name == L"bkimage") {
    SetBkImage(pstrValue);
  } else if (name == L"visible" || name == L"enabled" || name == L"mouse" || name == L"keyboard" ||
             name == L"float" || name == L"menu") {
    // The flag reaches a setter only after a successful parse; the initial false is never applied
    // on its own.
    bool v = false;
    if ((ok = ParseBoolValue(pstrValue, v))) {
      if (name == L"visible") SetVisible(v);
      else if (name == L"enabled") SetEnabled(v);
      else if (name == L"mouse") SetMouseEnabled(v);
      else if (name == L"keyboard") SetKeyboardEnabled(v);
      else if (name == L"float") SetFloat(v);
      else SetContextMenuUsed(v);
    }
  }
  // Any other name belongs to no control of this class: ignored.
  if (!ok) {
    detail::ReportMalformedAttribute(this, pstrName, pstrValue);
  }
}

CControlUI* CControlUI::ApplyAttributeList(LPCTSTR pstrList) {
  std::vector<TAttributePair> pairs;
  const bool well_formed = ParseAttributeList(pstrList, pairs);
  // Pairs read before a syntax error are still applied; the error is reported afterwards with
  // their count.
  for (const auto& pair : pairs) {
    SetAttribute(pair.sName, pair.sValue);
  }
  if (!well_formed) {
    detail::DebugLine(L"malformed attribute list \"%s\" for %s \"%s\"; applied the %d attributes before the error",
                      pstrList, GetClass(), GetName().GetData(), static_cast<int>(pairs.size()));
  }
  // Returns the control itself so that calls can be chained.
  return this;
}

}  // namespace DuiLib
