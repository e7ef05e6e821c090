#include "resource_hooks.h"

#include <atomic>
#include <cstdio>
#include <memory>
#include <utility>

#include "browser_registry.h"
#include "served_requests.h"
#include "shared/callbacks.h"
#include "shared/rendezvous.h"
#include "shared/request_impl.h"
#include "shared/tasks.h"
#include "shared/urls.h"
#include "webkit_sub_frame.h"

namespace korvel::webkit {
namespace {

// One request on its way through the hooks; IO thread.
struct HookedRequest {
  CefRefPtr<WebKitBrowser> browser;
  CefRefPtr<CefFrame> frame;
  CefRefPtr<engine::RequestImpl> request;
  CefRefPtr<CefResourceRequestHandler> hooks;
  HooksReply reply;
  // As the web process sent them, in its order.
  wire::Headers headers;
  bool is_navigation = false;
  bool disable_default_handling = false;
};

wire::Answer Unchanged(const wire::Request& request) { return {false, request.url, request.headers}; }

wire::Answer Cancelled() { return {true, {}, {}}; }

// The request as the hooks left it; headers they left alone keep the order
// the web process gave them.
wire::Answer Sent(const HookedRequest& hooked) {
  wire::Answer answer;
  answer.url = hooked.request->GetURL().ToString();
  CefRequest::HeaderMap now;
  hooked.request->GetHeaderMap(now);
  CefRequest::HeaderMap before;
  for (const auto& [name, value] : hooked.headers) before.emplace(name, value);
  if (now == before) {
    answer.headers = hooked.headers;
    return answer;
  }
  for (const auto& [name, value] : now) answer.headers.emplace_back(name.ToString(), value.ToString());
  return answer;
}

std::string HeaderOf(const wire::Request& request, const char* name) {
  for (const auto& [header, value] : request.headers) {
    if (g_ascii_strcasecmp(header.c_str(), name) == 0) return value;
  }
  return {};
}

void SayOnce(std::atomic<bool>& said, const char* text) {
  if (!said.exchange(true)) std::fprintf(stderr, "korvel: %s\n", text);
}

void AfterBeforeLoad(const std::shared_ptr<HookedRequest>& hooked, bool allow) {
  if (!allow || !hooked->browser->IsAlive()) {
    hooked->reply(Cancelled());
    return;
  }
  CefRefPtr<CefResourceHandler> handler =
      hooked->hooks->GetResourceHandler(hooked->browser.get(), hooked->frame, hooked->request.get());
  if (handler) {
    // A document served from the program's own scheme would show that
    // address instead of the one asked: documents go to the network.
    wire::Answer served = Sent(*hooked);
    served.url = hooked->is_navigation ? std::string() : ServeThroughScheme(handler, hooked->request.get());
    if (!served.url.empty()) {
      hooked->reply(served);
      return;
    }
    static std::atomic<bool> said{false};
    SayOnce(said, "documents of resource handlers are not served on WebKit; they load from the network");
    handler->Cancel();
  }
  // Nothing serves it when default handling is off.
  hooked->reply(hooked->disable_default_handling && !handler ? Cancelled() : Sent(*hooked));
}

void RunHooks(const wire::Request& asked, HooksReply reply) {
  CefRefPtr<WebKitBrowser> browser = BrowserOfPage(asked.page_id);
  CefRefPtr<CefClient> client = browser ? browser->client() : nullptr;
  CefRefPtr<CefRequestHandler> handler = client ? client->GetRequestHandler() : nullptr;
  if (browser && !browser->IsAlive()) {
    // Its page is closing.
    reply(Cancelled());
    return;
  }
  if (!handler) {
    reply(Unchanged(asked));
    return;
  }
  auto hooked = std::make_shared<HookedRequest>();
  hooked->browser = browser;
  // A frame's own document names its frame; every other request is put to
  // the main frame (the web process does not say which frame sends it).
  const std::string destination = HeaderOf(asked, "Sec-Fetch-Dest");
  if (destination == "iframe" || destination == "frame") {
    hooked->frame = new WebKitSubFrame(browser, asked.url);
  } else {
    hooked->frame = browser->main_frame().get();
  }
  hooked->request = new engine::RequestImpl();
  hooked->request->SetURL(asked.url);
  hooked->request->SetMethod(asked.method);
  hooked->headers = asked.headers;
  CefRequest::HeaderMap headers;
  for (const auto& [name, value] : asked.headers) headers.emplace(name, value);
  hooked->request->SetHeaderMap(headers);
  hooked->reply = std::move(reply);
  // WebKit marks the requests of documents loaded into a frame or the page;
  // without the mark, the page's own address tells.
  const std::string mode = HeaderOf(asked, "Sec-Fetch-Mode");
  hooked->is_navigation = mode.empty() ? asked.url == asked.page_url : mode == "navigate";
  hooked->hooks = handler->GetResourceRequestHandler(browser.get(), hooked->frame, hooked->request.get(),
                                                     hooked->is_navigation, /*is_download=*/false,
                                                     engine::OriginOf(asked.page_url),
                                                     hooked->disable_default_handling);
  if (!hooked->hooks) {
    // Nothing may serve it: default handling is all there is.
    hooked->reply(hooked->disable_default_handling ? Cancelled() : Sent(*hooked));
    return;
  }
  auto meeting = engine::Rendezvous<bool>::Make([hooked](bool allow) {
    if (!engine::PostIo([hooked, allow] { AfterBeforeLoad(hooked, allow); })) hooked->reply(Cancelled());
  });
  CefRefPtr<CefRequestCallback> callback =
      new engine::RequestCallbackImpl([meeting](bool allow) { meeting->Answer(allow); });
  const cef_return_value_t verdict =
      hooked->hooks->OnBeforeResourceLoad(browser.get(), hooked->frame, hooked->request.get(), callback);
  // `callback` goes after the meeting learnt the verdict: dropped unanswered
  // then, it refuses.
  if (verdict == RV_CONTINUE_ASYNC) {
    meeting->Returned(/*waits=*/true, false);
    return;
  }
  meeting->Abandon();
  AfterBeforeLoad(hooked, verdict == RV_CONTINUE);
}

}  // namespace

void AskResourceHooks(wire::Request request, HooksReply reply) {
  auto shared_reply = std::make_shared<HooksReply>(std::move(reply));
  const bool posted = engine::PostIo([request = std::move(request), shared_reply] { RunHooks(request, *shared_reply); });
  // The engine is stopping: its pages are going.
  if (!posted) (*shared_reply)(Cancelled());
}

}  // namespace korvel::webkit
