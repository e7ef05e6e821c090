#include "webkit_sub_frame.h"

#include <webkit2/webkit2.h>

#include <atomic>
#include <utility>

#include "include/cef_request.h"
#include "program_script_world.h"
#include "webkit_frame.h"

namespace korvel::webkit {
namespace {

// After the main frame's id; never reused while the program runs.
std::atomic<int64> g_next_id{WebKitFrame::kMainFrameId + 1};

// Run in a script world of our own, with the addresses passed as arguments
// (never pasted into the script's text).
constexpr char kRetarget[] =
    "for (const element of document.querySelectorAll('iframe, frame')) {"
    "  if (element.src === from) element.src = to;"
    "}";

}  // namespace

WebKitSubFrame::WebKitSubFrame(CefRefPtr<WebKitBrowser> browser, std::string url)
    : browser_(std::move(browser)), url_(std::move(url)), id_(g_next_id++) {}

void WebKitSubFrame::LoadURL(const CefString& url) {
  std::string from = url_;
  std::string to = url.ToString();
  browser_->OnView([from = std::move(from), to = std::move(to)](WebKitWebView* view) {
    GVariantDict arguments;
    g_variant_dict_init(&arguments, nullptr);
    g_variant_dict_insert(&arguments, "from", "s", from.c_str());
    g_variant_dict_insert(&arguments, "to", "s", to.c_str());
    webkit_web_view_call_async_javascript_function(view, kRetarget, -1, g_variant_dict_end(&arguments),
                                                   kProgramScriptWorld, nullptr, nullptr, nullptr, nullptr);
  });
}

void WebKitSubFrame::LoadRequest(CefRefPtr<CefRequest> request) {
  if (request) LoadURL(request->GetURL());
}

}  // namespace korvel::webkit
