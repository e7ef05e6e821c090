// CLabelUI: a control that shows its text with a colour, a font index and an
// alignment. Attributes: textcolor, disabledtextcolor, font, align
// (left/center/right), valign (top/vcenter/bottom), textpadding,
// endellipsis, wordbreak.
#pragma once

#include "uikit/control.h"

namespace DuiLib {

class CLabelUI : public CControlUI {
 public:
  CLabelUI();

  // --- CControlUI ---
  LPCTSTR GetClass() const override;
  LPVOID GetInterface(LPCTSTR pstrName) override;

  DWORD GetTextColor() const { return text_color_; }
  void SetTextColor(DWORD dwTextColor);
  DWORD GetDisabledTextColor() const { return disabled_text_color_; }
  void SetDisabledTextColor(DWORD dwTextColor);
  int GetFont() const { return font_; }
  void SetFont(int index);
  // DT_* flags.
  UINT GetTextStyle() const { return text_style_; }
  void SetTextStyle(UINT uStyle);
  RECT GetTextPadding() const { return rc_text_padding_; }
  void SetTextPadding(RECT rc);

  void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
  void PaintText(IPainterUI& painter) override;

 protected:
  // Called by PaintText for the colour of the current state.
  virtual DWORD GetPaintTextColor() const;

  DWORD text_color_ = 0xFF000000;
  DWORD disabled_text_color_ = 0xFFA7A6AA;
  int font_ = -1;
  UINT text_style_ = DT_VCENTER | DT_SINGLELINE;
  CDuiRect rc_text_padding_;
};

}  // namespace DuiLib
