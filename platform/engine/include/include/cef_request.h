// A network request as the engine shows it to the embedder's hooks.
#pragma once

#include <map>

#include "include/cef_base.h"
#include "include/internal/cef_browser_enums.h"

class CefRequest : public virtual CefBaseRefCounted {
 public:
  using HeaderMap = std::multimap<CefString, CefString>;
  using ResourceType = cef_resource_type_t;
  using TransitionType = cef_transition_type_t;

  // A new, writable request: GET of an empty URL.
  static CefRefPtr<CefRequest> Create();

  // Called to learn whether changes are refused (the engine locks requests it
  // has sent).
  virtual bool IsReadOnly() = 0;
  // Called to read or replace the URL.
  virtual CefString GetURL() = 0;
  virtual void SetURL(const CefString& url) = 0;
  // Called to read or replace the method ("GET" unless changed).
  virtual CefString GetMethod() = 0;
  virtual void SetMethod(const CefString& method) = 0;
  // Called to read or replace the referring URL.
  virtual CefString GetReferrerURL() = 0;
  virtual void SetReferrerURL(const CefString& referrer_url) = 0;
  // Called to read or replace every header.
  virtual void GetHeaderMap(HeaderMap& headerMap) = 0;
  virtual void SetHeaderMap(const HeaderMap& headerMap) = 0;
  // Called to read the first value of header `name` (case-insensitive name).
  virtual CefString GetHeaderByName(const CefString& name) = 0;
  // Called to set header `name`; an existing one is replaced only with
  // `overwrite`.
  virtual void SetHeaderByName(const CefString& name, const CefString& value, bool overwrite) = 0;
  // Called to read or replace the request flags (engine-defined bits).
  virtual int GetFlags() = 0;
  virtual void SetFlags(int flags) = 0;
  // Called to read or replace the URL that decides which cookies are first-party.
  virtual CefString GetFirstPartyForCookies() = 0;
  virtual void SetFirstPartyForCookies(const CefString& url) = 0;
  // Called to learn what the request loads (main frame, sub-frame, script...).
  virtual ResourceType GetResourceType() = 0;
  // Called to learn how a navigation request came about (TT_EXPLICIT for
  // requests that are not navigations).
  virtual TransitionType GetTransitionType() = 0;
  // Called to get the engine's id of the request (0 before it is sent).
  virtual uint64_t GetIdentifier() = 0;
};
