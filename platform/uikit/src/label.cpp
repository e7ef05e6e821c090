/*
 * Implements a text control whose color, font, style and padding can be set by method or by
 * attribute text. SetAttribute parses a value and passes it to the matching setter, which stores
 * it and asks for a repaint. A value that does not parse leaves the setting alone and is reported,
 * while names not known here go to the base class. PaintText reads the same fields when drawing.
 */
#include "uikit/label.h"

#include "debug_log.h"
#include "uikit/value_parse.h"

namespace DuiLib {

CLabelUI::CLabelUI() = default;

LPCTSTR CLabelUI::GetClass() const { return _T("LabelUI"); }

LPVOID CLabelUI::GetInterface(LPCTSTR pstrName) {
  if (pstrName != nullptr && _tcscmp(pstrName, DUI_CTR_LABEL) == 0) {
    return this;
  }
  return CControlUI::GetInterface(pstrName);
}

void CLabelUI::SetTextColor(DWORD dwTextColor) {
  text_color_ = dwTextColor;
  Invalidate();
}

void CLabelUI::SetDisabledTextColor(DWORD dwTextColor) {
  disabled_text_color_ = dwTextColor;
  Invalidate();
}

void CLabelUI::SetFont(int index) {
  font_ = index;
  Invalidate();
}

void CLabelUI::SetTextStyle(UINT uStyle) {
  text_style_ = uStyle;
  Invalidate();
}

void CLabelUI::SetTextPadding(RECT rc) {
  rc_text_padding_ = rc;
  Invalidate();
}

void CLabelUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
  if (pstrName == nullptr) {
    return;
  }
  const CDuiString name = pstrName;
  // A null value becomes an empty string here, so the comparisons and parsers below need no null
  // test.
  const CDuiString value = pstrValue;
  bool ok = true;
  if (name == L"textcolor" || name == L"disabledtextcolor") {
    DWORD color = 0;
    if ((ok = ParseColorValue(value, color))) {
      if (name == L"textcolor") SetTextColor(color);
      else SetDisabledTextColor(color);
    }
  } else if (name == L"font") {
    int index = 0;
    if ((ok = ParseIntValue(value, index))) {
      SetFont(index);
    }
  } else if (name == L"align") {
    // The three flags exclude one another, so the old choice is cleared first; DT_LEFT is 0 and
    // takes effect only through this clearing.
    UINT style = text_style_ & ~(DT_LEFT | DT_CENTER | DT_RIGHT);
    if (value == L"left") SetTextStyle(style | DT_LEFT);
    else if (value == L"center") SetTextStyle(style | DT_CENTER);
    else if (value == L"right") SetTextStyle(style | DT_RIGHT);
    else ok = false;
  } else if (name == L"valign") {
    UINT style = text_style_ & ~(DT_TOP | DT_VCENTER | DT_BOTTOM);
    if (value == L"top") SetTextStyle(style | DT_TOP);
    else if (value == L"vcenter" || value == L"center") SetTextStyle(style | DT_VCENTER);
    else if (value == L"bottom") SetTextStyle(style | DT_BOTTOM);
    else ok = false;
  } else if (name == L"textpadding") {
    RECT rc;
    if ((ok = ParseRectValue(value, rc))) {
      SetTextPadding(rc);
    }
  } else if (name == L"endellipsis" || name == L"wordbreak") {
    bool on = false;
    if ((ok = ParseBoolValue(value, on))) {
      const UINT flag = name == L"endellipsis" ? DT_END_ELLIPSIS : DT_WORDBREAK;
      UINT style = on ? (text_style_ | flag) : (text_style_ & ~flag);
      if (name == L"wordbreak") {
        // DT_SINGLELINE would keep the text on one line, so the two flags move in opposite
        // directions: turning wordbreak off sets it again.
        style = on ? (style & ~DT_SINGLELINE) : (style | DT_SINGLELINE);
      }
      SetTextStyle(style);
    }
  } else {
    CControlUI::SetAttribute(pstrName, pstrValue);
  }
  if (!ok) {
    detail::ReportMalformedAttribute(this, pstrName, pstrValue);
  }
}

DWORD CLabelUI::GetPaintTextColor() const { return IsEnabled() ? text_color_ : disabled_text_color_; }

void CLabelUI::PaintText(IPainterUI& painter) {
  if (text_.IsEmpty()) {
    return;
  }
  // Padding moves each edge inward: left 10 and right 110 with 5 on both sides become 15 and 105.
  RECT rc = {rc_item_.left + rc_text_padding_.left, rc_item_.top + rc_text_padding_.top,
             rc_item_.right - rc_text_padding_.right, rc_item_.bottom - rc_text_padding_.bottom};
  painter.DrawText(rc, text_, GetPaintTextColor(), font_, text_style_);
}

}  // namespace DuiLib
