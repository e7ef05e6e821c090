// What the program and its extension in WebKit's web processes say to each
// other about requests, over a local stream socket: frames of a 32-bit length
// and a serialized GVariant of a type fixed per message. The program answers
// each request of a web process in turn, so the process waits for exactly one
// answer at a time.
#pragma once

#include <glib.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace korvel::webkit::wire {

using Headers = std::vector<std::pair<std::string, std::string>>;

// First message of a connection: the token the program gave the web process
// when it started it, proving the peer is one of its own.
struct Hello {
  std::string token;
};

// A request the web process is about to send.
struct Request {
  std::uint64_t page_id = 0;
  std::string url;
  std::string method;
  // The address the page shows; for the request of the page's own document
  // it is that request's address.
  std::string page_url;
  Headers headers;
};

// What becomes of it: sent (as the program's hooks left it: address and
// headers) or cancelled.
struct Answer {
  bool cancel = false;
  std::string url;
  Headers headers;
};

// The name of the user message ("(ussu)": level, text, source, line) a web
// process sends its view for each console message of the page.
constexpr char kConsoleMessageName[] = "korvel.console-message";
enum ConsoleLevel : std::uint32_t { kConsoleDebug, kConsoleInfo, kConsoleWarning, kConsoleError };

// The name of the user message ("as": the icons' addresses) a web process
// sends its view once the page's document loaded.
constexpr char kIconsMessageName[] = "korvel.icon-urls";

// The name of the user message ("b") a web process sends its view each time
// the focus enters or leaves an element of the page: whether that element
// takes text.
constexpr char kEditableFocusMessageName[] = "korvel.editable-focus";

// Larger frames are refused on both sides.
constexpr std::uint32_t kMaxFrameBytes = 16u << 20;

GVariant* Encode(const Hello& hello);
GVariant* Encode(const Request& request);
GVariant* Encode(const Answer& answer);
// False when `data` is not a well-formed message of that kind.
bool Decode(GBytes* data, Hello& hello);
bool Decode(GBytes* data, Request& request);
bool Decode(GBytes* data, Answer& answer);

// Fills `address` with the abstract local socket `name` (no file behind it)
// and answers its length; 0 when the name does not fit.
socklen_t AbstractSocketAddress(const std::string& name, sockaddr_un& address);

// Blocking, whole-frame I/O on a stream socket; false when the peer went
// away or broke the framing. WriteFrame takes the (floating) message.
bool WriteFrame(int fd, GVariant* message);
// The frame's bytes, or null.
GBytes* ReadFrame(int fd);

}  // namespace korvel::webkit::wire
