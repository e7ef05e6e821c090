// Messages to the user, shown as a script alert in the page.
#include "browser/diagnostics.h"
#include "include/cef_extension.h"

namespace client {

namespace {

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
  for (size_t pos = text.find(from); pos != std::string::npos;
       pos = text.find(from, pos + to.size())) {
    text.replace(pos, from.size(), to);
  }
}

// Escapes for a single-quoted script literal. A line break is left as it is:
// the script then does not parse and shows nothing.
std::string EscapeForSingleQuotedLiteral(std::string text) {
  ReplaceAll(text, "\\", "\\\\");
  ReplaceAll(text, "'", "\\'");
  return text;
}

}  // namespace

void AlertInBrowser(CefRefPtr<CefBrowser> browser, const std::string& message) {
  CefRefPtr<CefBrowserHost> host = browser->GetHost();
  if (host->GetExtension() && !::IsWindow(host->GetWindowHandle())) {
    return;
  }
  CefRefPtr<CefFrame> frame = browser->GetMainFrame();
  frame->ExecuteJavaScript("alert('" + EscapeForSingleQuotedLiteral(message) + "');",
                           frame->GetURL(), 0);
}

}  // namespace client
