// A response as the engine shows it to the embedder's hooks.
#pragma once

#include <map>

#include "include/cef_base.h"
#include "include/internal/cef_browser_enums.h"

class CefResponse : public virtual CefBaseRefCounted {
 public:
  using HeaderMap = std::multimap<CefString, CefString>;

  // A new, writable, empty response (status 0).
  static CefRefPtr<CefResponse> Create();

  // Called to learn whether changes are refused.
  virtual bool IsReadOnly() = 0;
  // Called to read or set the net error of a failed response (ERR_NONE
  // otherwise).
  virtual cef_errorcode_t GetError() = 0;
  virtual void SetError(cef_errorcode_t error) = 0;
  // Called to read or set the HTTP status code and text.
  virtual int GetStatus() = 0;
  virtual void SetStatus(int status) = 0;
  virtual CefString GetStatusText() = 0;
  virtual void SetStatusText(const CefString& statusText) = 0;
  // Called to read or set the content's MIME type and character set.
  virtual CefString GetMimeType() = 0;
  virtual void SetMimeType(const CefString& mimeType) = 0;
  virtual CefString GetCharset() = 0;
  virtual void SetCharset(const CefString& charset) = 0;
  // Called to read the first value of header `name` (case-insensitive name).
  virtual CefString GetHeaderByName(const CefString& name) = 0;
  // Called to set header `name`; an existing one is replaced only with
  // `overwrite`.
  virtual void SetHeaderByName(const CefString& name, const CefString& value, bool overwrite) = 0;
  // Called to read or replace every header.
  virtual void GetHeaderMap(HeaderMap& headerMap) = 0;
  virtual void SetHeaderMap(const HeaderMap& headerMap) = 0;
  // Called to read or set the URL the response came from.
  virtual CefString GetURL() = 0;
  virtual void SetURL(const CefString& url) = 0;
};
