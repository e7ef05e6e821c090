// The common shape of a driver event: checked against the browser, then run
// on the engine thread a real engine raises it on.
#pragma once

#include <utility>

#include "korvel/sim/ticket.h"
#include "sim/sim_browser.h"
#include "shared/tasks.h"

namespace korvel::sim {

// Posts `raise(browser, ticket)` to `thread`; `raise` finishes the ticket
// (at once or when a callback answers). A null, foreign or closed browser
// gives a finished ticket with the default outcome.
template <class T, class Raise>
Ticket<T> RaisePageEvent(CefThreadId thread, CefRefPtr<CefBrowser> browser, Raise raise) {
  Ticket<T> ticket;
  CefRefPtr<SimBrowser> sim = AsSim(browser);
  if (!sim || !sim->IsAlive()) {
    ticket.Finish();
    return ticket;
  }
  const bool posted = engine::PostTo(thread, [sim, ticket, raise]() mutable {
    if (!sim->IsAlive()) {
      ticket.Finish();
      return;
    }
    raise(sim, ticket);
  });
  if (!posted) ticket.Finish();
  return ticket;
}

// `frame` when it is a frame of `browser`, else the main frame.
CefRefPtr<SimFrame> FrameOf(const CefRefPtr<SimBrowser>& browser, CefRefPtr<CefFrame> frame);

// The client's request handler, or null.
inline CefRefPtr<CefRequestHandler> RequestHandlerOf(const CefRefPtr<SimBrowser>& browser) {
  CefRefPtr<CefClient> client = browser->client();
  return client ? client->GetRequestHandler() : nullptr;
}

}  // namespace korvel::sim
