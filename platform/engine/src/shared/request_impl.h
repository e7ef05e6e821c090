// The engine's request and response objects.
#pragma once

#include <mutex>

#include "include/cef_request.h"
#include "include/cef_response.h"
#include "shared/header_map.h"

namespace engine {

// A request kept as plain fields next to the mutex and the read-only flag. Type, transition and
// identifier have getters but no setters, so they are fixed at construction.
class RequestImpl : public CefRequest {
 public:
  // Leaves the fields at their initializers below: a writable GET for a main frame with an
  // explicit transition, no URL and identifier 0.
  RequestImpl() = default;
  RequestImpl(const CefString& url, cef_resource_type_t type, cef_transition_type_t transition,
              uint64_t identifier);

  // Makes later changes fail silently, as for a request the engine has sent.
  void SetReadOnly(bool read_only);

  // CefRequest:
  bool IsReadOnly() override;
  CefString GetURL() override;
  void SetURL(const CefString& url) override;
  CefString GetMethod() override;
  void SetMethod(const CefString& method) override;
  CefString GetReferrerURL() override;
  void SetReferrerURL(const CefString& referrer_url) override;
  void GetHeaderMap(HeaderMap& headerMap) override;
  void SetHeaderMap(const HeaderMap& headerMap) override;
  CefString GetHeaderByName(const CefString& name) override;
  void SetHeaderByName(const CefString& name, const CefString& value, bool overwrite) override;
  int GetFlags() override;
  void SetFlags(int flags) override;
  CefString GetFirstPartyForCookies() override;
  void SetFirstPartyForCookies(const CefString& url) override;
  ResourceType GetResourceType() override;
  TransitionType GetTransitionType() override;
  uint64_t GetIdentifier() override;

 private:
  // A std::mutex is not recursive, so a method that holds it must not call another one that locks
  // it.
  std::mutex mutex_;
  bool read_only_ = false;
  CefString url_;
  CefString method_ = "GET";
  CefString referrer_;
  // HeaderMap may hold one name several times, hence the `overwrite` choice of SetHeaderByName.
  HeaderMap headers_;
  int flags_ = 0;
  CefString first_party_;
  cef_resource_type_t type_ = RT_MAIN_FRAME;
  cef_transition_type_t transition_ = TT_EXPLICIT;
  uint64_t identifier_ = 0;

  // Supplies the reference count. Instances live on the heap behind CefRefPtr and are deleted on
  // the last release.
  IMPLEMENT_REFCOUNTING(RequestImpl);
};

// The response counterpart of RequestImpl. Run::ReadHeaders makes a new one for each run and
// passes it to the handler to fill in.
class ResponseImpl : public CefResponse {
 public:
  void SetReadOnly(bool read_only);

  // CefResponse:
  bool IsReadOnly() override;
  cef_errorcode_t GetError() override;
  void SetError(cef_errorcode_t error) override;
  int GetStatus() override;
  void SetStatus(int status) override;
  CefString GetStatusText() override;
  void SetStatusText(const CefString& statusText) override;
  CefString GetMimeType() override;
  void SetMimeType(const CefString& mimeType) override;
  CefString GetCharset() override;
  void SetCharset(const CefString& charset) override;
  CefString GetHeaderByName(const CefString& name) override;
  void SetHeaderByName(const CefString& name, const CefString& value, bool overwrite) override;
  void GetHeaderMap(HeaderMap& headerMap) override;
  void SetHeaderMap(const HeaderMap& headerMap) override;
  CefString GetURL() override;
  void SetURL(const CefString& url) override;

 private:
  std::mutex mutex_;
  bool read_only_ = false;
  // Network error and HTTP status are separate values. A new response has ERR_NONE together with
  // status 0 until the handler sets a status.
  cef_errorcode_t error_ = ERR_NONE;
  int status_ = 0;
  CefString status_text_;
  CefString mime_type_;
  CefString charset_;
  HeaderMap headers_;
  CefString url_;

  IMPLEMENT_REFCOUNTING(ResponseImpl);
};

}  // namespace engine
