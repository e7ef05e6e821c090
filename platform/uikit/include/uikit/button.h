// CButtonUI: a label that reacts to the mouse and the keyboard. States: hot
// (pointer over it), pushed (left button held over it), focused, disabled;
// each has an image and the hot/pushed/focused states a text colour. A left
// button released over the button that was pressed on it, or Space/Return
// while it has the focus, sends "click".
#pragma once

#include "uikit/label.h"

namespace DuiLib {

class CButtonUI : public CLabelUI {
 public:
  CButtonUI();

  // --- CControlUI ---
  LPCTSTR GetClass() const override;
  LPVOID GetInterface(LPCTSTR pstrName) override;
  // Sends "click" when the button is visible and enabled.
  bool Activate() override;
  void SetEnabled(bool bEnable = true) override;
  void DoEvent(TEventUI& event) override;
  void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
  void PaintStatusImage(IPainterUI& painter) override;

  // UISTATE_* bits (hot, pushed, captured, focused, disabled).
  UINT GetButtonState() const;

  LPCTSTR GetNormalImage() const { return normal_image_.GetData(); }
  void SetNormalImage(LPCTSTR pStrImage);
  LPCTSTR GetHotImage() const { return hot_image_.GetData(); }
  void SetHotImage(LPCTSTR pStrImage);
  LPCTSTR GetPushedImage() const { return pushed_image_.GetData(); }
  void SetPushedImage(LPCTSTR pStrImage);
  LPCTSTR GetFocusedImage() const { return focused_image_.GetData(); }
  void SetFocusedImage(LPCTSTR pStrImage);
  LPCTSTR GetDisabledImage() const { return disabled_image_.GetData(); }
  void SetDisabledImage(LPCTSTR pStrImage);
  // Called when painting for the image description of the current state
  // (the normal image when the state's own image is not set).
  virtual CDuiString GetStateImage() const;

  DWORD GetHotTextColor() const { return hot_text_color_; }
  void SetHotTextColor(DWORD dwColor) { hot_text_color_ = dwColor; }
  DWORD GetPushedTextColor() const { return pushed_text_color_; }
  void SetPushedTextColor(DWORD dwColor) { pushed_text_color_ = dwColor; }
  DWORD GetFocusedTextColor() const { return focused_text_color_; }
  void SetFocusedTextColor(DWORD dwColor) { focused_text_color_ = dwColor; }

 protected:
  // --- CLabelUI ---
  DWORD GetPaintTextColor() const override;

  UINT button_state_ = 0;
  CDuiString normal_image_;
  CDuiString hot_image_;
  CDuiString pushed_image_;
  CDuiString focused_image_;
  CDuiString disabled_image_;
  DWORD hot_text_color_ = 0;
  DWORD pushed_text_color_ = 0;
  DWORD focused_text_color_ = 0;
};

}  // namespace DuiLib
