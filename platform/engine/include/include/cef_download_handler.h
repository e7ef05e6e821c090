// Downloads started by a browser.
#pragma once

#include "include/cef_base.h"
#include "include/cef_browser.h"
#include "include/cef_download_item.h"

// Lets the embedder say where a download goes.
class CefBeforeDownloadCallback : public virtual CefBaseRefCounted {
 public:
  // Called by the embedder to go on: save to `download_path` (empty: the
  // suggested name in the downloads directory), asking the user first when
  // `show_dialog`. Never calling it cancels the download.
  virtual void Continue(const CefString& download_path, bool show_dialog) = 0;
};

// Lets the embedder steer a download under way.
class CefDownloadItemCallback : public virtual CefBaseRefCounted {
 public:
  virtual void Cancel() = 0;
  virtual void Pause() = 0;
  virtual void Resume() = 0;
};

class CefDownloadHandler : public virtual CefBaseRefCounted {
 public:
  // Called on the UI thread before a download starts; the download goes on
  // only if `callback` is continued.
  virtual void OnBeforeDownload(CefRefPtr<CefBrowser> /*browser*/, CefRefPtr<CefDownloadItem> /*download_item*/,
                                const CefString& /*suggested_name*/,
                                CefRefPtr<CefBeforeDownloadCallback> /*callback*/) {}
  // Called on the UI thread whenever a download's state or progress changes,
  // last when it completed or was cancelled.
  virtual void OnDownloadUpdated(CefRefPtr<CefBrowser> /*browser*/, CefRefPtr<CefDownloadItem> /*download_item*/,
                                 CefRefPtr<CefDownloadItemCallback> /*callback*/) {}
};
