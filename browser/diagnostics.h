// Generated pages that explain load and certificate failures inside the
// browser, the name tables they use, and alerts shown in a page. Stateless;
// all text is UTF-8.
#pragma once

#include <string>

#include "include/cef_browser.h"
#include "include/cef_frame.h"
#include "include/cef_ssl_info.h"
#include "include/cef_values.h"
#include "include/cef_x509_certificate.h"

namespace client {

// Replaces & < > " and ' by their character references.
std::string HtmlEscape(const std::string& text);

// "data:<mime_type>;base64,<percent-encoded base64 of data>".
std::string BuildDataUri(const std::string& data, const std::string& mime_type);

// The engine's name of a net error code, or "UNKNOWN".
std::string NetErrorName(int code);

// Loads a page describing a failed load into `frame`. `other_info` is an HTML
// fragment appended as it is; callers escape plain text themselves.
void ShowLoadErrorPage(CefRefPtr<CefFrame> frame, const std::string& failed_url, int error_code,
                       const std::string& other_info);

// A table of the certificate's fields, its status and its encodings.
std::string CertificateInfoHtml(CefRefPtr<CefX509Certificate> cert, cef_cert_status_t cert_status);

// The names of the set status bits, each followed by "<br/>", or "&nbsp;".
std::string CertStatusHtml(cef_cert_status_t status);

// "March 5, 2019 07:04:09", or "Unspecified" for a zero or invalid time.
std::string CertTimeText(const CefTime& time);

// The value's bytes in base64; "&nbsp;" for a null value.
std::string ValueToBase64(CefRefPtr<CefBinaryValue> value);

// Shows `message` as a script alert in the browser's main frame.
void AlertInBrowser(CefRefPtr<CefBrowser> browser, const std::string& message);

}  // namespace client
