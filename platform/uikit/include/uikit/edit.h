// CEditUI: a single-line text field kept in the control (no native edit
// window). With the focus it takes typed characters at the caret,
// Backspace/Delete, Left/Right/Home/End; every change by the user sends
// "textchanged", Return sends "return". SetText from code sends nothing.
// Attributes: maxchar, readonly, password, passwordchar.
#pragma once

#include "uikit/label.h"

namespace DuiLib {

class CEditUI : public CLabelUI {
 public:
  CEditUI();

  // --- CControlUI ---
  LPCTSTR GetClass() const override;
  LPVOID GetInterface(LPCTSTR pstrName) override;
  // Also puts the caret at the end; longer texts are cut to maxchar.
  void SetText(LPCTSTR pstrText) override;
  void DoEvent(TEventUI& event) override;
  void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
  void PaintText(IPainterUI& painter) override;

  UINT GetMaxChar() const { return max_char_; }
  void SetMaxChar(UINT uMax);
  bool IsReadOnly() const { return read_only_; }
  void SetReadOnly(bool bReadOnly) { read_only_ = bReadOnly; }
  bool IsPasswordMode() const { return password_; }
  void SetPasswordMode(bool bPasswordMode);
  TCHAR GetPasswordChar() const { return password_char_; }
  void SetPasswordChar(TCHAR cPasswordChar) { password_char_ = cPasswordChar; }
  // Caret position, 0..GetText().GetLength().
  int GetCaretPos() const { return caret_; }
  void SetCaretPos(int iPos);
  // The text as painted (masked in password mode).
  CDuiString GetDisplayText() const;

 private:
  bool InsertChar(TCHAR ch);
  bool HandleKey(TCHAR key);

  UINT max_char_ = 255;
  bool read_only_ = false;
  bool password_ = false;
  TCHAR password_char_ = L'*';
  int caret_ = 0;
};

}  // namespace DuiLib
