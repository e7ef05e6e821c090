// The engine's drag data object.
#pragma once

#include <mutex>
#include <vector>

#include "include/cef_drag_data.h"

namespace engine {

// Drag contents with their own lock. Whether an object is read-only is settled at construction and
// no method changes it later, so the setters need only test the flag.
class DragDataImpl : public CefDragData {
 public:
  struct Contents {
    CefString link_url;
    CefString link_title;
    CefString link_metadata;
    // Raised by either fragment setter; while true, IsLink() is false whatever link_url holds.
    bool fragment = false;
    CefString fragment_text;
    CefString fragment_html;
    CefString fragment_base_url;
    // Runs parallel to file_display_names: AddFile() appends to both and ResetFileContents()
    // empties both.
    std::vector<CefString> file_paths;
    std::vector<CefString> file_display_names;
  };

  // Starts empty and writable.
  DragDataImpl() = default;
  DragDataImpl(Contents contents, bool read_only);

  // CefDragData:
  CefRefPtr<CefDragData> Clone() override;
  bool IsReadOnly() override;
  bool IsLink() override;
  bool IsFragment() override;
  bool IsFile() override;
  CefString GetLinkURL() override;
  CefString GetLinkTitle() override;
  CefString GetLinkMetadata() override;
  CefString GetFragmentText() override;
  CefString GetFragmentHtml() override;
  CefString GetFragmentBaseURL() override;
  CefString GetFileName() override;
  bool GetFileNames(std::vector<CefString>& names) override;
  void SetLinkURL(const CefString& url) override;
  void SetLinkTitle(const CefString& title) override;
  void SetLinkMetadata(const CefString& data) override;
  void SetFragmentText(const CefString& text) override;
  void SetFragmentHtml(const CefString& html) override;
  void SetFragmentBaseURL(const CefString& base_url) override;
  void ResetFileContents() override;
  void AddFile(const CefString& path, const CefString& display_name) override;
  // Contents has no place for an image, so the answer is fixed.
  bool HasImage() override { return false; }

 private:
  // Not recursive: a method holding it must not call another that locks.
  std::mutex mutex_;
  Contents contents_;
  bool read_only_ = false;

  IMPLEMENT_REFCOUNTING(DragDataImpl);
};

}  // namespace engine
