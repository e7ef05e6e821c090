// What a download handler is told about a download: a snapshot taken for
// one call, so the handler may keep reading it on any thread while the
// download goes on.
#pragma once

#include <cstdint>
#include <string>

#include "include/cef_download_item.h"

namespace engine {

struct DownloadState {
  std::uint32_t id = 0;
  std::string url;
  std::string original_url;
  std::string suggested_name;
  std::string content_disposition;
  std::string mime_type;
  std::int64_t total = 0;  // 0 while the size is unknown.
  std::int64_t received = 0;
  std::int64_t speed = 0;  // Bytes per second; 0 when unknown.
  bool in_progress = true;
  bool complete = false;
  bool canceled = false;
  // Empty until chosen. A POSIX path: the system shows it to the user, who
  // knows the file by it, and the Windows file functions take it as it is.
  std::string full_path;
  CefTime start_time;
  CefTime end_time;
};

class DownloadItemImpl : public CefDownloadItem {
 public:
  explicit DownloadItemImpl(DownloadState state) : state_(std::move(state)) {}

  bool IsValid() override { return true; }
  bool IsInProgress() override { return state_.in_progress; }
  bool IsComplete() override { return state_.complete; }
  bool IsCanceled() override { return state_.canceled; }
  int64 GetCurrentSpeed() override { return state_.speed; }
  int GetPercentComplete() override {
    if (state_.complete) return 100;
    return state_.total > 0 ? static_cast<int>(state_.received * 100 / state_.total) : -1;
  }
  int64 GetTotalBytes() override { return state_.total; }
  int64 GetReceivedBytes() override { return state_.received; }
  CefTime GetStartTime() override { return state_.start_time; }
  CefTime GetEndTime() override { return state_.end_time; }
  CefString GetFullPath() override { return state_.full_path; }
  uint32 GetId() override { return state_.id; }
  CefString GetURL() override { return state_.url; }
  CefString GetOriginalUrl() override { return state_.original_url; }
  CefString GetSuggestedFileName() override { return state_.suggested_name; }
  CefString GetContentDisposition() override { return state_.content_disposition; }
  CefString GetMimeType() override { return state_.mime_type; }

 private:
  const DownloadState state_;
  IMPLEMENT_REFCOUNTING(DownloadItemImpl);
};

}  // namespace engine
