// CTextUI: a label whose text wraps over several lines.
#pragma once

#include "uikit/label.h"

namespace DuiLib {

class CTextUI : public CLabelUI {
 public:
  CTextUI();
  // --- CControlUI ---
  LPCTSTR GetClass() const override;
  LPVOID GetInterface(LPCTSTR pstrName) override;
};

}  // namespace DuiLib
