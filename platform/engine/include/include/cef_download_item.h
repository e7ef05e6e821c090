// The state of one download, valid only during the callback it is given to.
#pragma once

#include "include/cef_base.h"

class CefDownloadItem : public virtual CefBaseRefCounted {
 public:
  // Called to learn whether the item can still be read.
  virtual bool IsValid() = 0;
  // Called to learn where the download stands.
  virtual bool IsInProgress() = 0;
  virtual bool IsComplete() = 0;
  virtual bool IsCanceled() = 0;
  // Called to read the speed in bytes per second.
  virtual int64 GetCurrentSpeed() = 0;
  // Called to read the progress in percent, -1 when the size is unknown.
  virtual int GetPercentComplete() = 0;
  virtual int64 GetTotalBytes() = 0;
  virtual int64 GetReceivedBytes() = 0;
  virtual CefTime GetStartTime() = 0;
  virtual CefTime GetEndTime() = 0;
  // Called to read the path the download is saved to (empty until chosen).
  virtual CefString GetFullPath() = 0;
  // Called to read the download's id, unique in the process.
  virtual uint32 GetId() = 0;
  virtual CefString GetURL() = 0;
  virtual CefString GetOriginalUrl() = 0;
  virtual CefString GetSuggestedFileName() = 0;
  virtual CefString GetContentDisposition() = 0;
  virtual CefString GetMimeType() = 0;
};
