// Feeds arbitrary bytes to the skin reader as markup text and as an
// attribute list, then lays the result out and deletes it. Needs no window.
#include <win32/debug_output.h>
#include <win32/paths.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "UIlib.h"

namespace {

// Creates the kinds of controls the program adds to skins: a container and
// a plain control with attributes of its own.
class FuzzCallback : public DuiLib::IDialogBuilderCallback {
 public:
  DuiLib::CControlUI* CreateControl(LPCTSTR pstrClass) override {
    const std::wstring name = pstrClass;
    if (name == L"TabBar" || name == L"ChromePage") return new DuiLib::CContainerUI;
    if (name == L"CefWebkit") return new DuiLib::CControlUI;
    return nullptr;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::wstring text = win32::Utf8ToWide(std::string(reinterpret_cast<const char*>(data), size));

  DuiLib::CButtonUI button;
  button.ApplyAttributeList(text.c_str());

  FuzzCallback callback;
  DuiLib::CPaintManagerUI manager;
  DuiLib::CDialogBuilder builder;
  // Loaded as markup whatever it starts with: a file name would read files.
  DuiLib::CControlUI* root =
      builder.GetMarkup()->Load(text.c_str()) ? builder.Create(&callback, &manager) : nullptr;
  if (root != nullptr) {
    manager.AttachDialog(root);  // initialises the tree; the manager deletes it
    root->SetPos({0, 0, 800, 600});
    if (auto* tab = static_cast<DuiLib::CTabLayoutUI*>(root->GetInterface(DUI_CTR_TABLAYOUT))) {
      tab->SelectItem(tab->GetCount() - 1);
    }
  }
  // The debug lines the kit wrote are kept by the Windows layer: drop them.
  win32::DebugOutput::Clear();
  return 0;
}
