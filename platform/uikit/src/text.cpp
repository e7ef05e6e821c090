/*
 * A label that wraps at words by default and also answers to its own interface name.
 */
#include "uikit/text.h"

namespace DuiLib {

CTextUI::CTextUI() { text_style_ = DT_WORDBREAK; }

LPCTSTR CTextUI::GetClass() const { return _T("TextUI"); }

LPVOID CTextUI::GetInterface(LPCTSTR pstrName) {
  if (pstrName != nullptr && _tcscmp(pstrName, DUI_CTR_TEXT) == 0) {
    return this;
  }
  return CLabelUI::GetInterface(pstrName);
}

}  // namespace DuiLib
