/*
 * Creates a built-in control from its element name by comparing the name with the kit's class
 * constants in turn. The new control belongs to the caller.
 */
#include "control_factory.h"

#include "uikit/button.h"
#include "uikit/container.h"
#include "uikit/edit.h"
#include "uikit/horizontal_layout.h"
#include "uikit/label.h"
#include "uikit/option.h"
#include "uikit/tab_layout.h"
#include "uikit/text.h"
#include "uikit/vertical_layout.h"

namespace DuiLib::detail {

CControlUI* CreateKitControl(LPCTSTR pstrClass) {
  if (pstrClass == nullptr) return nullptr;
  // The copy makes the comparisons below work on the text and not on the pointer. A null result
  // for an unknown name lets the skin builder ask its callback instead.
  const CDuiString name = pstrClass;
  if (name == DUI_CTR_CONTROL) return new CControlUI;
  if (name == DUI_CTR_CONTAINER) return new CContainerUI;
  if (name == DUI_CTR_VERTICALLAYOUT) return new CVerticalLayoutUI;
  if (name == DUI_CTR_HORIZONTALLAYOUT) return new CHorizontalLayoutUI;
  if (name == DUI_CTR_TABLAYOUT) return new CTabLayoutUI;
  if (name == DUI_CTR_LABEL) return new CLabelUI;
  if (name == DUI_CTR_TEXT) return new CTextUI;
  if (name == DUI_CTR_BUTTON) return new CButtonUI;
  if (name == DUI_CTR_OPTION) return new COptionUI;
  if (name == DUI_CTR_EDIT) return new CEditUI;
  return nullptr;
}

}  // namespace DuiLib::detail
