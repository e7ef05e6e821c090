// Loaded by WebKit into each of the program's web processes. Every request a
// page is about to send is put to the program (which asks its resource
// hooks) and sent as it answers, or cancelled; console messages, the icons a
// loaded document names and whether a field holds the focus go to the page's
// view. Without the program's channel, pages load untouched.
#include <unistd.h>
#include <webkit2/webkit-web-extension.h>

#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "editable_focus.h"
#include "hooks_wire.h"
#include "page_icons.h"

namespace korvel::webkit::wire {
namespace {

// One connection serves every page of this web process; -1 means there is none.
int g_channel = -1;
std::mutex g_channel_mutex;

void Complain(const char* what) { std::fprintf(stderr, "korvel web process: %s; requests go out unasked\n", what); }

// The program's abstract socket `name`; -1 when it cannot be reached.
int Connect(const std::string& name) {
  sockaddr_un address;
  const socklen_t length = AbstractSocketAddress(name, address);
  // A length of 0 counts as failure, before any socket is opened.
  if (length == 0) return -1;
  // SOCK_CLOEXEC keeps the channel from being inherited by programs this process may start.
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  // The exact length is passed because every byte within it counts as part of an abstract socket's
  // name, trailing zeros included.
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), length) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// Keeps the order and repeated names, so two headers of the same name give two entries. A request
// without HTTP headers gives an empty list.
Headers HeadersOf(WebKitURIRequest* request) {
  Headers headers;
  SoupMessageHeaders* soup = webkit_uri_request_get_http_headers(request);
  if (soup == nullptr) return headers;
  soup_message_headers_foreach(
      soup,
      [](const char* name, const char* value, gpointer list) {
        static_cast<Headers*>(list)->emplace_back(name, value);
      },
      &headers);
  return headers;
}

// The program's answer for `request`, or false when the channel is gone
// (closed for good then: a broken channel is not retried).
bool Ask(const Request& request, Answer& answer) {
  // Held across both the write and the read, so each reply goes to the request that asked for it.
  // Other callers wait meanwhile.
  std::lock_guard lock(g_channel_mutex);
  if (g_channel < 0) return false;
  GBytes* reply = nullptr;
  if (WriteFrame(g_channel, Encode(request))) reply = ReadFrame(g_channel);
  // A failed write, a failed read and a reply that does not decode all end as not answered.
  const bool answered = reply != nullptr && Decode(reply, answer);
  if (reply != nullptr) g_bytes_unref(reply);
  if (!answered) {
    // After a failed exchange the stream may stand in the middle of a frame, so it is given up.
    // With -1 stored, later calls return at the check above and the complaint is printed once.
    close(g_channel);
    g_channel = -1;
    Complain("the program's channel broke");
  }
  return answered;
}

// WebKit stops the request on TRUE and sends it on FALSE. The handler waits for the program's
// answer, so the request is held until then.
gboolean OnSendRequest(WebKitWebPage* page, WebKitURIRequest* request, WebKitURIResponse*, gpointer) {
  Request asked;
  asked.page_id = webkit_web_page_get_id(page);
  const gchar* url = webkit_uri_request_get_uri(request);
  // Null strings cannot go into std::string, so a missing URL becomes empty and a missing method
  // becomes GET.
  asked.url = url != nullptr ? url : "";
  const gchar* method = webkit_uri_request_get_http_method(request);
  asked.method = method != nullptr ? method : "GET";
  const gchar* page_url = webkit_web_page_get_uri(page);
  asked.page_url = page_url != nullptr ? page_url : "";
  asked.headers = HeadersOf(request);
  Answer answer;
  // Without an answer the request goes out unchanged.
  if (!Ask(asked, answer)) return FALSE;
  if (answer.cancel) return TRUE;
  // An empty URL in the answer leaves the request's own in place, so the program cannot blank it
  // by leaving the field out.
  if (answer.url != asked.url && !answer.url.empty()) webkit_uri_request_set_uri(request, answer.url.c_str());
  SoupMessageHeaders* soup = webkit_uri_request_get_http_headers(request);
  // Rewritten only when something differs. Clearing first is what removes headers the answer left
  // out: asked with A and B and answered with A alone, the request keeps only A. Appending, rather
  // than replacing, preserves repeated names.
  if (soup != nullptr && answer.headers != asked.headers) {
    soup_message_headers_clear(soup);
    for (const auto& [name, value] : answer.headers) soup_message_headers_append(soup, name.c_str(), value.c_str());
  }
  return FALSE;
}

// Plain log messages share the info level through the default case, as would any level not named
// here.
ConsoleLevel LevelOf(WebKitConsoleMessageLevel level) {
  switch (level) {
    case WEBKIT_CONSOLE_MESSAGE_LEVEL_DEBUG:
      return kConsoleDebug;
    case WEBKIT_CONSOLE_MESSAGE_LEVEL_WARNING:
      return kConsoleWarning;
    case WEBKIT_CONSOLE_MESSAGE_LEVEL_ERROR:
      return kConsoleError;
    default:
      return kConsoleInfo;
  }
}

void OnConsoleMessage(WebKitWebPage* page, WebKitConsoleMessage* message, gpointer) {
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  const gchar* text = webkit_console_message_get_text(message);
  const gchar* source = webkit_console_message_get_source_id(message);
  // Level, text, source and line, in that order; the view has to unpack the same type. The "s"
  // format does not accept null, hence the empty strings. The new variant is floating and the
  // message takes it over, so it is not released here.
  GVariant* parameters =
      g_variant_new("(ussu)", static_cast<guint32>(LevelOf(webkit_console_message_get_level(message))),
                    text != nullptr ? text : "", source != nullptr ? source : "",
                    static_cast<guint32>(webkit_console_message_get_line(message)));
  G_GNUC_END_IGNORE_DEPRECATIONS
  webkit_web_page_send_message_to_view(page, webkit_user_message_new(kConsoleMessageName, parameters), nullptr,
                                       nullptr, nullptr);
}

// Once a document loaded: its icons go to the view, and its focus is followed.
void OnDocumentLoaded(WebKitWebPage* page, gpointer extension) {
  // Comes before the icons because a page that names none returns early, and its focus must still
  // be followed.
  FollowEditableFocus(static_cast<WebKitWebExtension*>(extension), page);
  const std::vector<std::string> icons = PageIcons(page);
  // A document without icons sends no message, rather than an empty list.
  if (icons.empty()) return;
  GVariantBuilder list;
  g_variant_builder_init(&list, G_VARIANT_TYPE("as"));
  for (const std::string& icon : icons) g_variant_builder_add(&list, "s", icon.c_str());
  // Ending the builder hands over its contents, so it needs no clearing afterwards.
  webkit_web_page_send_message_to_view(page, webkit_user_message_new(kIconsMessageName, g_variant_builder_end(&list)),
                                       nullptr, nullptr, nullptr);
}

void OnPageCreated(WebKitWebExtension* extension, WebKitWebPage* page, gpointer) {
  // The extension travels as the handler's data because following the focus later looks the page
  // up through it.
  g_signal_connect(page, "document-loaded", G_CALLBACK(&OnDocumentLoaded), extension);
  g_signal_connect(page, "send-request", G_CALLBACK(&OnSendRequest), nullptr);
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  g_signal_connect(page, "console-message-sent", G_CALLBACK(&OnConsoleMessage), nullptr);
  G_GNUC_END_IGNORE_DEPRECATIONS
}

}  // namespace
}  // namespace korvel::webkit::wire

// WebKit finds this entry point by its exact name, so it needs C linkage and must be exported.
extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize_with_user_data(WebKitWebExtension* extension,
                                                                               const GVariant* user_data) {
  using namespace korvel::webkit::wire;
  // Connected before the channel is tried, so console messages, icons and focus still reach the
  // view when the program cannot be asked about requests.
  g_signal_connect(extension, "page-created", G_CALLBACK(&OnPageCreated), nullptr);
  auto* data = const_cast<GVariant*>(user_data);
  // Checked before unpacking, since g_variant_get requires the value to match its format.
  if (data == nullptr || !g_variant_is_of_type(data, G_VARIANT_TYPE("(ss)"))) {
    Complain("started without the program's channel");
    return;
  }
  // The "&s" format lends pointers into the variant's own data: they are not freed, and hold only
  // as long as it does.
  const gchar* name = nullptr;
  const gchar* token = nullptr;
  g_variant_get(data, "(&s&s)", &name, &token);
  g_channel = Connect(name);
  // The greeting with the token is the first frame on the channel, sent before any request. If it
  // cannot be written, the socket is closed and the state is the same as when connecting failed:
  // Ask answers false and pages load untouched.
  if (g_channel < 0 || !WriteFrame(g_channel, Encode(Hello{token}))) {
    if (g_channel >= 0) close(g_channel);
    g_channel = -1;
    Complain("the program's channel cannot be reached");
  }
}
