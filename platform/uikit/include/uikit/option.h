// COptionUI: a button that stays selected. Options sharing a "group" name in
// one control tree select exclusively; a click on an unselected option selects it,
// a click on a selected option outside a group unselects it. Each change
// sends "selectchanged".
#pragma once

#include "uikit/button.h"

namespace DuiLib {

class COptionUI : public CButtonUI {
 public:
  // --- CControlUI / CButtonUI ---
  LPCTSTR GetClass() const override;
  LPVOID GetInterface(LPCTSTR pstrName) override;
  // Selects (in a group) or toggles the option.
  bool Activate() override;
  void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
  CDuiString GetStateImage() const override;

  LPCTSTR GetGroup() const { return group_.GetData(); }
  void SetGroup(LPCTSTR pStrGroupName);
  bool IsSelected() const { return selected_; }
  // Called to select or unselect; selecting unselects the group's others.
  virtual void Selected(bool bSelected, bool bTriggerEvent = true);
  LPCTSTR GetSelectedImage() const { return selected_image_.GetData(); }
  void SetSelectedImage(LPCTSTR pStrImage) { selected_image_ = pStrImage; Invalidate(); }

 private:
  CDuiString group_;
  CDuiString selected_image_;
  bool selected_ = false;
};

}  // namespace DuiLib
