/*
 * Implements the request and response objects, whose fields are each guarded by the object's own
 * mutex. Getters copy a value out under the lock, so the caller's copy is unaffected by later
 * changes. Setters test the read-only flag under that same lock and do nothing when it is set,
 * without telling the caller. SetReadOnly() itself is exempt from the flag, so an object can be
 * filled, closed to changes and opened again. Header lookups by name go through the shared
 * case-blind helpers.
 */
#include "shared/request_impl.h"

namespace engine {

// Setters share one shape: refused silently once the object is read-only.
#define KORVEL_LOCKED_SET(member, value) \
  do {                                   \
    std::lock_guard lock(mutex_);        \
    if (!read_only_) member = value;     \
  } while (0)

// Type, transition and identifier are given here and have no setter among the methods below,
// unlike the URL.
RequestImpl::RequestImpl(const CefString& url, cef_resource_type_t type, cef_transition_type_t transition,
                         uint64_t identifier)
    : url_(url), type_(type), transition_(transition), identifier_(identifier) {}

// Works in both directions. Because it takes the setters' mutex, a setter on another thread either
// finishes before the switch or sees the new flag.
void RequestImpl::SetReadOnly(bool read_only) {
  std::lock_guard lock(mutex_);
  read_only_ = read_only;
}

bool RequestImpl::IsReadOnly() {
  std::lock_guard lock(mutex_);
  return read_only_;
}

CefString RequestImpl::GetURL() {
  std::lock_guard lock(mutex_);
  return url_;
}

void RequestImpl::SetURL(const CefString& url) { KORVEL_LOCKED_SET(url_, url); }

CefString RequestImpl::GetMethod() {
  std::lock_guard lock(mutex_);
  return method_;
}

void RequestImpl::SetMethod(const CefString& method) { KORVEL_LOCKED_SET(method_, method); }

CefString RequestImpl::GetReferrerURL() {
  std::lock_guard lock(mutex_);
  return referrer_;
}

void RequestImpl::SetReferrerURL(const CefString& referrer_url) { KORVEL_LOCKED_SET(referrer_, referrer_url); }

// Replaces what the caller's map held with a full copy; editing that copy does not change the
// request.
void RequestImpl::GetHeaderMap(HeaderMap& headerMap) {
  std::lock_guard lock(mutex_);
  headerMap = headers_;
}

// Swaps the whole map, so headers absent from the new one are gone. SetHeaderByName() changes a
// single one.
void RequestImpl::SetHeaderMap(const HeaderMap& headerMap) { KORVEL_LOCKED_SET(headers_, headerMap); }

// Ignores ASCII case and answers the first match; a missing header and one with an empty value
// both give an empty string.
CefString RequestImpl::GetHeaderByName(const CefString& name) {
  std::lock_guard lock(mutex_);
  return FindHeader(headers_, name);
}

// Written out instead of using the macro, which can only assign to a member. With `overwrite`
// false a header already present keeps its value.
void RequestImpl::SetHeaderByName(const CefString& name, const CefString& value, bool overwrite) {
  std::lock_guard lock(mutex_);
  if (!read_only_) SetHeader(headers_, name, value, overwrite);
}

int RequestImpl::GetFlags() {
  std::lock_guard lock(mutex_);
  return flags_;
}

void RequestImpl::SetFlags(int flags) { KORVEL_LOCKED_SET(flags_, flags); }

CefString RequestImpl::GetFirstPartyForCookies() {
  std::lock_guard lock(mutex_);
  return first_party_;
}

void RequestImpl::SetFirstPartyForCookies(const CefString& url) { KORVEL_LOCKED_SET(first_party_, url); }

CefRequest::ResourceType RequestImpl::GetResourceType() {
  std::lock_guard lock(mutex_);
  return type_;
}

CefRequest::TransitionType RequestImpl::GetTransitionType() {
  std::lock_guard lock(mutex_);
  return transition_;
}

uint64_t RequestImpl::GetIdentifier() {
  std::lock_guard lock(mutex_);
  return identifier_;
}

// The response follows the same rule as the request, with a flag and mutex of its own: closing one
// does not close the other.
void ResponseImpl::SetReadOnly(bool read_only) {
  std::lock_guard lock(mutex_);
  read_only_ = read_only;
}

bool ResponseImpl::IsReadOnly() {
  std::lock_guard lock(mutex_);
  return read_only_;
}

cef_errorcode_t ResponseImpl::GetError() {
  std::lock_guard lock(mutex_);
  return error_;
}

void ResponseImpl::SetError(cef_errorcode_t error) { KORVEL_LOCKED_SET(error_, error); }

int ResponseImpl::GetStatus() {
  std::lock_guard lock(mutex_);
  return status_;
}

// Status, status text and error are stored separately; setting one does not adjust the others.
void ResponseImpl::SetStatus(int status) { KORVEL_LOCKED_SET(status_, status); }

CefString ResponseImpl::GetStatusText() {
  std::lock_guard lock(mutex_);
  return status_text_;
}

void ResponseImpl::SetStatusText(const CefString& statusText) { KORVEL_LOCKED_SET(status_text_, statusText); }

CefString ResponseImpl::GetMimeType() {
  std::lock_guard lock(mutex_);
  return mime_type_;
}

void ResponseImpl::SetMimeType(const CefString& mimeType) { KORVEL_LOCKED_SET(mime_type_, mimeType); }

CefString ResponseImpl::GetCharset() {
  std::lock_guard lock(mutex_);
  return charset_;
}

void ResponseImpl::SetCharset(const CefString& charset) { KORVEL_LOCKED_SET(charset_, charset); }

CefString ResponseImpl::GetHeaderByName(const CefString& name) {
  std::lock_guard lock(mutex_);
  return FindHeader(headers_, name);
}

// A name differing only in case updates the existing entry, which keeps its original spelling:
// setting "content-type" over "Content-Type" changes just the value.
void ResponseImpl::SetHeaderByName(const CefString& name, const CefString& value, bool overwrite) {
  std::lock_guard lock(mutex_);
  if (!read_only_) SetHeader(headers_, name, value, overwrite);
}

// The copy includes repeated names, of which GetHeaderByName() shows only the first.
void ResponseImpl::GetHeaderMap(HeaderMap& headerMap) {
  std::lock_guard lock(mutex_);
  headerMap = headers_;
}

void ResponseImpl::SetHeaderMap(const HeaderMap& headerMap) { KORVEL_LOCKED_SET(headers_, headerMap); }

CefString ResponseImpl::GetURL() {
  std::lock_guard lock(mutex_);
  return url_;
}

void ResponseImpl::SetURL(const CefString& url) { KORVEL_LOCKED_SET(url_, url); }

#undef KORVEL_LOCKED_SET

}  // namespace engine

// The returned pointer takes the first reference, so the object lives until its last holder lets
// go.
CefRefPtr<CefRequest> CefRequest::Create() { return new engine::RequestImpl(); }

CefRefPtr<CefResponse> CefResponse::Create() { return new engine::ResponseImpl(); }
