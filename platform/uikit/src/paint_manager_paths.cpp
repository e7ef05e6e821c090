// The process-wide state of the kit: module instance and skin folder.
#include "uikit/paint_manager.h"

#include <vector>

namespace DuiLib {

namespace {

HINSTANCE& InstanceSlot() {
  static HINSTANCE instance = nullptr;
  return instance;
}

CDuiString& ResourcePathSlot() {
  static CDuiString path;
  return path;
}

}  // namespace

void CPaintManagerUI::SetInstance(HINSTANCE hInst) { InstanceSlot() = hInst; }

HINSTANCE CPaintManagerUI::GetInstance() { return InstanceSlot(); }

CDuiString CPaintManagerUI::GetInstancePath() {
  // Room for the longest path Windows can name: a path cut short would point
  // the skin at some parent folder.
  constexpr DWORD kLongestPath = 32768;
  std::vector<wchar_t> buffer(kLongestPath, L'\0');
  DWORD length = ::GetModuleFileNameW(GetInstance(), buffer.data(), kLongestPath);
  if (length == 0 && GetInstance() != nullptr) {
    length = ::GetModuleFileNameW(nullptr, buffer.data(), kLongestPath);
  }
  if (length >= kLongestPath) {
    return CDuiString();
  }
  const CDuiString path(buffer.data(), static_cast<int>(length));
  const int slash = path.ReverseFind(L'\\');
  return slash >= 0 ? path.Left(slash + 1) : CDuiString();
}

void CPaintManagerUI::SetResourcePath(LPCTSTR pStrPath) {
  CDuiString path = pStrPath;
  if (!path.IsEmpty()) {
    const TCHAR last = path[path.GetLength() - 1];
    if (last != L'\\' && last != L'/') {
      path += L'\\';
    }
  }
  ResourcePathSlot() = path;
}

const CDuiString& CPaintManagerUI::GetResourcePath() { return ResourcePathSlot(); }

}  // namespace DuiLib
