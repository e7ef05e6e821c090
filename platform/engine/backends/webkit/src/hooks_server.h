// The program's end of the channel its web processes put requests on: an
// abstract local socket with a random name, served by a thread of its own.
// A connection counts only from a process of this user that first presents
// the token (handed to web processes through WebKit, never written anywhere).
#pragma once

#include <functional>
#include <string>

#include "hooks_wire.h"

namespace korvel::webkit {

// Sends the answer to a request; any thread, once.
using HooksReply = std::function<void(wire::Answer)>;
// Called on the server's thread for each request; answers through `reply`.
using HooksRequestHandler = std::function<void(wire::Request, HooksReply reply)>;

// False (said on standard error) when the socket or thread cannot be made.
bool StartHooksServer(HooksRequestHandler handler);
// Closes every connection (their web processes' requests then go out unasked)
// and ends the thread.
void StopHooksServer();
// The socket's name and the token, for the web processes.
std::string HooksServerName();
std::string HooksServerToken();

}  // namespace korvel::webkit
