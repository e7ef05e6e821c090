// The page that replaces a frame's document when its load fails.
#include "browser/diagnostics.h"
#include "include/cef_parser.h"

namespace client {

std::string HtmlEscape(const std::string& text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': escaped += "&amp;"; break;
      case '<': escaped += "&lt;"; break;
      case '>': escaped += "&gt;"; break;
      case '"': escaped += "&quot;"; break;
      case '\'': escaped += "&#39;"; break;
      default: escaped += c; break;
    }
  }
  return escaped;
}

std::string BuildDataUri(const std::string& data, const std::string& mime_type) {
  const CefString base64 = CefBase64Encode(data.data(), data.size());
  return "data:" + mime_type + ";base64," + CefURIEncode(base64, false).ToString();
}

void ShowLoadErrorPage(CefRefPtr<CefFrame> frame, const std::string& failed_url, int error_code,
                       const std::string& other_info) {
  const std::string escaped_url = HtmlEscape(failed_url);
  std::string page =
      "<html><head><title>Page failed to load</title></head><body bgcolor=\"white\">"
      "<h3>Page failed to load.</h3>URL: <a href=\"" +
      escaped_url + "\">" + escaped_url + "</a><br/>Error: " + NetErrorName(error_code) + " (" +
      std::to_string(error_code) + ")";
  if (!other_info.empty()) {
    page += "<br/>" + other_info;
  }
  page += "</body></html>";
  // The page is UTF-8 (the engine's messages, names in certificates); without
  // the charset a data: document is read as Latin-1.
  frame->LoadURL(BuildDataUri(page, "text/html;charset=utf-8"));
}

}  // namespace client
