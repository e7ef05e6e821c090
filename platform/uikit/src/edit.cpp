/*
 * Implements a single-line text field that keeps its text, a caret index and a length limit.
 * DoEvent turns key and character events into edits through HandleKey and InsertChar, and sends a
 * text-changed notification when one of them reports a change. The edits keep the caret between 0
 * and the text length, and their slicing relies on that. Password mode changes what GetDisplayText
 * hands to PaintText, not the stored text.
 */
#include "uikit/edit.h"

#include <algorithm>

#include "debug_log.h"
#include "uikit/paint_manager.h"
#include "uikit/value_parse.h"

namespace DuiLib {

CEditUI::CEditUI() { text_style_ = DT_SINGLELINE | DT_VCENTER | DT_LEFT; }

LPCTSTR CEditUI::GetClass() const { return _T("EditUI"); }

LPVOID CEditUI::GetInterface(LPCTSTR pstrName) {
  if (pstrName != nullptr && _tcscmp(pstrName, DUI_CTR_EDIT) == 0) {
    return this;
  }
  return CLabelUI::GetInterface(pstrName);
}

void CEditUI::SetText(LPCTSTR pstrText) {
  CDuiString text = pstrText;
  if (text.GetLength() > static_cast<int>(max_char_)) {
    text = text.Left(static_cast<int>(max_char_));
  }
  CLabelUI::SetText(text);
  caret_ = text_.GetLength();
}

void CEditUI::SetMaxChar(UINT uMax) {
  max_char_ = uMax;
  // Going through SetText cuts the text and brings the caret back inside it.
  if (text_.GetLength() > static_cast<int>(max_char_)) {
    SetText(text_);
  }
}

void CEditUI::SetPasswordMode(bool bPasswordMode) {
  password_ = bPasswordMode;
  Invalidate();
}

void CEditUI::SetCaretPos(int iPos) { caret_ = std::clamp(iPos, 0, text_.GetLength()); }

CDuiString CEditUI::GetDisplayText() const {
  if (!password_) {
    return text_;
  }
  CDuiString masked;
  for (int i = 0; i < text_.GetLength(); ++i) {
    masked += password_char_;
  }
  return masked;
}

bool CEditUI::InsertChar(TCHAR ch) {
  if (read_only_ || text_.GetLength() >= static_cast<int>(max_char_)) {
    return false;
  }
  // The text is rebuilt around the caret: L"abcd" with the caret at 2 and L'x' typed gives
  // L"abxcd" and caret 3. At the end of the text Mid returns an empty string, so this appends.
  text_ = text_.Left(caret_) + ch + text_.Mid(caret_);
  ++caret_;
  Invalidate();
  return true;
}

// Editing and caret keys; answers whether the text changed.
bool CEditUI::HandleKey(TCHAR key) {
  switch (key) {
    case VK_BACK:
      if (read_only_ || caret_ == 0) return false;
      // With L"abcd" and the caret at 2 this joins L"a" and L"cd"; the caret then steps back to 1
      // to stay at the join.
      text_ = text_.Left(caret_ - 1) + text_.Mid(caret_);
      --caret_;
      Invalidate();
      return true;
    case VK_DELETE:
      if (read_only_ || caret_ >= text_.GetLength()) return false;
      text_ = text_.Left(caret_) + text_.Mid(caret_ + 1);
      Invalidate();
      return true;
    // SetCaretPos clamps, so a step past either end leaves the caret where it is.
    case VK_LEFT:
      SetCaretPos(caret_ - 1);
      return false;
    case VK_RIGHT:
      SetCaretPos(caret_ + 1);
      return false;
    case VK_HOME:
      caret_ = 0;
      return false;
    case VK_END:
      caret_ = text_.GetLength();
      return false;
    default:
      return false;
  }
}

void CEditUI::DoEvent(TEventUI& event) {
  if (!IsEnabled()) {
    CLabelUI::DoEvent(event);
    return;
  }
  switch (event.Type) {
    case UIEVENT_KEYDOWN:
      if (event.chKey == VK_RETURN) {
        SendNotify(DUI_MSGTYPE_RETURN);
        return;
      }
      if (HandleKey(event.chKey)) {
        SendNotify(DUI_MSGTYPE_TEXTCHANGED);
      }
      return;
    case UIEVENT_CHAR:
      // Control characters (Backspace, Return, Tab...) arrive as keys.
      if (event.chKey >= 0x20 && event.chKey != 0x7F && InsertChar(event.chKey)) {
        SendNotify(DUI_MSGTYPE_TEXTCHANGED);
      }
      return;
    case UIEVENT_BUTTONDOWN:
    case UIEVENT_DBLCLICK:
      // Without glyph metrics the caret goes to the end of the text.
      caret_ = text_.GetLength();
      return;
    case UIEVENT_BUTTONUP:
    case UIEVENT_MOUSEMOVE:
      return;
    default:
      break;
  }
  CLabelUI::DoEvent(event);
}

void CEditUI::PaintText(IPainterUI& painter) {
  const CDuiString text = GetDisplayText();
  if (text.IsEmpty()) {
    return;
  }
  RECT rc = {rc_item_.left + rc_text_padding_.left, rc_item_.top + rc_text_padding_.top,
             rc_item_.right - rc_text_padding_.right, rc_item_.bottom - rc_text_padding_.bottom};
  painter.DrawText(rc, text, GetPaintTextColor(), font_, text_style_);
}

void CEditUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
  if (pstrName == nullptr) {
    return;
  }
  const CDuiString name = pstrName;
  bool ok = true;
  if (name == L"maxchar") {
    int v = 0;
    // A negative limit is refused before the cast to UINT, where -1 would become a huge value; 0
    // is accepted and empties the text.
    if ((ok = ParseIntValue(pstrValue, v) && v >= 0)) {
      SetMaxChar(static_cast<UINT>(v));
    }
  } else if (name == L"readonly" || name == L"password") {
    bool v = false;
    if ((ok = ParseBoolValue(pstrValue, v))) {
      if (name == L"readonly") SetReadOnly(v);
      else SetPasswordMode(v);
    }
  } else if (name == L"passwordchar") {
    // Only the first character counts, and the null test must come before it is read.
    if ((ok = pstrValue != nullptr && pstrValue[0] != L'\0')) {
      SetPasswordChar(pstrValue[0]);
    }
  } else {
    CLabelUI::SetAttribute(pstrName, pstrValue);
  }
  if (!ok) {
    detail::ReportMalformedAttribute(this, pstrName, pstrValue);
  }
}

}  // namespace DuiLib
