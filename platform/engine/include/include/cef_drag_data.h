// What is being dragged: a link, a fragment of a page, or files.
#pragma once

#include <vector>

#include "include/cef_base.h"

class CefDragData : public virtual CefBaseRefCounted {
 public:
  // A new, empty, writable drag data object.
  static CefRefPtr<CefDragData> Create();

  // Called to get a writable copy.
  virtual CefRefPtr<CefDragData> Clone() = 0;
  // Called to learn whether changes are refused.
  virtual bool IsReadOnly() = 0;
  // Called to learn what is dragged.
  virtual bool IsLink() = 0;
  virtual bool IsFragment() = 0;
  virtual bool IsFile() = 0;
  // Called to read the link being dragged.
  virtual CefString GetLinkURL() = 0;
  virtual CefString GetLinkTitle() = 0;
  virtual CefString GetLinkMetadata() = 0;
  // Called to read the page fragment being dragged.
  virtual CefString GetFragmentText() = 0;
  virtual CefString GetFragmentHtml() = 0;
  virtual CefString GetFragmentBaseURL() = 0;
  // Called to read the name of the file being dragged.
  virtual CefString GetFileName() = 0;
  // Called to get the paths of the dragged files; false when there are none.
  virtual bool GetFileNames(std::vector<CefString>& names) = 0;
  // Called to fill the data (ignored when read-only).
  virtual void SetLinkURL(const CefString& url) = 0;
  virtual void SetLinkTitle(const CefString& title) = 0;
  virtual void SetLinkMetadata(const CefString& data) = 0;
  virtual void SetFragmentText(const CefString& text) = 0;
  virtual void SetFragmentHtml(const CefString& html) = 0;
  virtual void SetFragmentBaseURL(const CefString& base_url) = 0;
  virtual void ResetFileContents() = 0;
  virtual void AddFile(const CefString& path, const CefString& display_name) = 0;
  // Called to learn whether an image comes with the data.
  virtual bool HasImage() = 0;
};
