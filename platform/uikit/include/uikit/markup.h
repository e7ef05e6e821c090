// CMarkup: a parsed skin document, read from a file of the skin folder or
// from markup text. The dialog builder keeps one; Release frees it.
#pragma once

#include <memory>

#include "uikit/dui_string.h"

namespace DuiLib {

class CMarkup {
 public:
  CMarkup();
  ~CMarkup();
  CMarkup(const CMarkup&) = delete;
  CMarkup& operator=(const CMarkup&) = delete;

  // Parses markup text; false (with a debug line) when it is malformed.
  bool Load(LPCTSTR pstrXML);
  // Reads and parses a file; a relative name is taken from the skin folder
  // (CPaintManagerUI::GetResourcePath). False, with a debug line naming the
  // file, when it is missing, unreadable or malformed.
  bool LoadFromFile(LPCTSTR pstrFilename);
  // Frees the document.
  void Release();
  bool IsValid() const;
  // What went wrong with the last Load/LoadFromFile, empty after success.
  CDuiString GetLastErrorMessage() const;

  // The parsed document (pugi::xml_document*); for the builder.
  void* GetDocument() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace DuiLib
