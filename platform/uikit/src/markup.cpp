/*
 * Turns skin markup, given as text or as a file name, into a pugixml tree. Both loaders begin by
 * discarding the earlier result, so a failed load leaves an empty document rather than the
 * previous skin. Success sets the valid flag, which also decides whether the tree is handed out.
 * Failure leaves a message to be fetched afterwards and writes a debug line.
 */
#include "uikit/markup.h"

#include <pugixml.hpp>
#include <win32/file_read.h>
#include <win32/paths.h>

#include "debug_log.h"
#include "uikit/paint_manager.h"

namespace DuiLib {

namespace {
// Far above any real skin; a larger file is not one.
constexpr std::size_t kMaxSkinFileBytes = 8u << 20;
}  // namespace

struct CMarkup::Impl {
  pugi::xml_document document;
  bool valid = false;
  CDuiString error;
};

namespace {

// Reads the first character unchecked, so the name must not be empty; the loader rejects empty
// names first. "C:\a.xml", "\a.xml" and "/a.xml" count as absolute, "a.xml" does not.
bool IsAbsoluteWindowsPath(const CDuiString& name) {
  return (name.GetLength() >= 2 && name[1] == L':') || name[0] == L'\\' || name[0] == L'/';
}

// Why a parse failed, for the debug line.
CDuiString DescribeParseError(const pugi::xml_parse_result& result) {
  CDuiString text;
  text.Format(L"%S at byte %d", result.description(), static_cast<int>(result.offset));
  return text;
}

}  // namespace

CMarkup::CMarkup() : impl_(std::make_unique<Impl>()) {}

CMarkup::~CMarkup() = default;

bool CMarkup::Load(LPCTSTR pstrXML) {
  Release();
  if (pstrXML == nullptr) {
    impl_->error = L"no markup text";
    detail::DebugLine(L"cannot build a skin from a null markup text");
    return false;
  }
  const std::string utf8 = win32::WideToUtf8(pstrXML);
  pugi::xml_parse_result result =
      impl_->document.load_buffer(utf8.data(), utf8.size(), pugi::parse_default, pugi::encoding_utf8);
  if (!result) {
    impl_->error = DescribeParseError(result);
    detail::DebugLine(L"skin markup text is not well-formed XML: %s", impl_->error.GetData());
    // A failed parse can leave part of a tree behind, so the document is reset. That also empties
    // the error, which is why it is built a second time.
    Release();
    impl_->error = DescribeParseError(result);
    return false;
  }
  impl_->valid = true;
  return true;
}

bool CMarkup::LoadFromFile(LPCTSTR pstrFilename) {
  Release();
  const CDuiString name = pstrFilename;
  if (name.IsEmpty()) {
    impl_->error = L"no skin file name";
    detail::DebugLine(L"cannot load a skin file without a name");
    return false;
  }
  // The two strings are simply joined, which works because SetResourcePath ends a non-empty folder
  // with a separator: "C:\skin\" and "main.xml" give "C:\skin\main.xml".
  const CDuiString path = IsAbsoluteWindowsPath(name) ? name : CPaintManagerUI::GetResourcePath() + name;
  const std::optional<std::string> posix = win32::ToPosixPath(path.str());
  if (!posix) {
    impl_->error.Format(L"cannot open skin file \"%s\" (not a path of this system)", path.GetData());
    detail::DebugLine(L"%s", impl_->error.GetData());
    return false;
  }
  const win32::FileContents file = win32::ReadRegularFile(*posix, kMaxSkinFileBytes);
  if (!file.ok()) {
    const bool missing = file.error == ERROR_FILE_NOT_FOUND || file.error == ERROR_PATH_NOT_FOUND;
    impl_->error.Format(missing ? L"cannot open skin file \"%s\" (%S)" : L"cannot read skin file \"%s\": it %S",
                        path.GetData(), file.problem.c_str());
    detail::DebugLine(L"%s", impl_->error.GetData());
    return false;
  }
  // File bytes may be in various encodings, so pugixml detects which; Load instead passes text it
  // has already converted to UTF-8.
  pugi::xml_parse_result result = impl_->document.load_buffer(file.bytes.data(), file.bytes.size(),
                                                              pugi::parse_default, pugi::encoding_auto);
  if (!result) {
    // Must precede the formatting below, since Release empties the error.
    Release();
    impl_->error.Format(L"skin file \"%s\" is not well-formed XML: %s", path.GetData(),
                        DescribeParseError(result).GetData());
    detail::DebugLine(L"%s", impl_->error.GetData());
    return false;
  }
  impl_->valid = true;
  return true;
}

void CMarkup::Release() {
  impl_->document.reset();
  impl_->valid = false;
  impl_->error.Empty();
}

bool CMarkup::IsValid() const { return impl_->valid; }

CDuiString CMarkup::GetLastErrorMessage() const { return impl_->error; }

// The pointer refers to a member of this object: the next load or Release empties the tree behind
// it.
void* CMarkup::GetDocument() const { return impl_->valid ? &impl_->document : nullptr; }

}  // namespace DuiLib
