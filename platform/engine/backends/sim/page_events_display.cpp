// Display, focus and process events a page raises, and page downloads.
#include <algorithm>

#include "korvel/sim/page_events.h"
#include "sim/downloads.h"
#include "sim/page_event.h"
#include "sim/urls.h"

namespace korvel::sim {
namespace {

// Null when the browser has no client or the client offers no display handler; the events below
// then report false.
CefRefPtr<CefDisplayHandler> DisplayHandlerOf(const CefRefPtr<SimBrowser>& browser) {
  CefRefPtr<CefClient> client = browser->client();
  return client ? client->GetDisplayHandler() : nullptr;
}

}  // namespace

Ticket<bool> TerminateRenderProcess(CefRefPtr<CefBrowser> browser, cef_termination_status_t status) {
  return RaisePageEvent<bool>(TID_UI, browser, [status](CefRefPtr<SimBrowser> sim, Ticket<bool> ticket) {
    // Recorded before the handler runs and even without one, so the handler already finds the
    // process marked as terminated.
    sim->EditRecord([](BrowserRecord& record) { record.render_process_terminated = true; });
    CefRefPtr<CefRequestHandler> handler = RequestHandlerOf(sim);
    if (handler) handler->OnRenderProcessTerminated(sim.get(), status);
    // The handler is called outside Update, which holds the ticket's mutex while its function
    // runs; a handler reading the ticket from in there would block. It also means a ticket that is
    // done has a handler that returned.
    ticket.Update([&](bool& called) { called = handler != nullptr; }, true);
  });
}

Ticket<bool> SetFullscreen(CefRefPtr<CefBrowser> browser, bool fullscreen) {
  return RaisePageEvent<bool>(TID_UI, browser, [fullscreen](CefRefPtr<SimBrowser> sim, Ticket<bool> ticket) {
    CefRefPtr<CefDisplayHandler> handler = DisplayHandlerOf(sim);
    if (handler) handler->OnFullscreenModeChange(sim.get(), fullscreen);
    // The ticket tells whether a handler was there to be called, not what it did with the event.
    ticket.Update([&](bool& called) { called = handler != nullptr; }, true);
  });
}

Ticket<bool> AutoResize(CefRefPtr<CefBrowser> browser, const CefSize& content_size) {
  return RaisePageEvent<bool>(TID_UI, browser, [content_size](CefRefPtr<SimBrowser> sim, Ticket<bool> ticket) {
    // Read when the event runs rather than when it is raised, so limits changed in between apply.
    const AutoResizeState state = sim->SnapshotRecord().auto_resize;
    CefRefPtr<CefDisplayHandler> handler = DisplayHandlerOf(sim);
    if (!state.enabled || !handler) {
      // Finished without a change, the ticket keeps its default, false.
      ticket.Finish();
      return;
    }
    // With limits of 100x50 to 800x600, content of 1000x20 is reported as 800x50. The upper bound
    // is raised to the minimum where it is smaller, because std::clamp needs its low bound not to
    // exceed the high one: minimum 200 and maximum 0 give 200.
    const CefSize size(std::clamp(content_size.width, state.min_size.width, std::max(state.min_size.width, state.max_size.width)),
                       std::clamp(content_size.height, state.min_size.height,
                                  std::max(state.min_size.height, state.max_size.height)));
    handler->OnAutoResize(sim.get(), size);
    ticket.Update([](bool& called) { called = true; }, true);
  });
}

Ticket<bool> ChangeAddress(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, const std::string& url) {
  return RaisePageEvent<bool>(TID_UI, browser, [frame, url](CefRefPtr<SimBrowser> sim, Ticket<bool> ticket) {
    // A null frame or one of another browser stands for the main frame.
    CefRefPtr<SimFrame> target = FrameOf(sim, frame);
    const std::string address = NormalizeUrl(url);
    // The frame takes the address before the handler is told, and does so without a handler too.
    // No navigation starts here and no history entry is committed.
    target->SetUrl(address);
    CefRefPtr<CefDisplayHandler> handler = DisplayHandlerOf(sim);
    if (handler) handler->OnAddressChange(sim.get(), target.get(), address);
    ticket.Update([&](bool& called) { called = handler != nullptr; }, true);
  });
}

Ticket<bool> ChangeTitle(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, const std::string& title) {
  return RaisePageEvent<bool>(TID_UI, browser, [frame, title](CefRefPtr<SimBrowser> sim, Ticket<bool> ticket) {
    CefRefPtr<CefDisplayHandler> handler = DisplayHandlerOf(sim);
    // Only the main document's title is the browser's title.
    const bool raised = handler && FrameOf(sim, frame)->IsMain();
    // For a sub-frame nothing is called and the ticket ends with false, just as without a handler.
    if (raised) handler->OnTitleChange(sim.get(), title);
    ticket.Update([raised](bool& called) { called = raised; }, true);
  });
}

Ticket<bool> ChangeDraggableRegions(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                    const std::vector<CefDraggableRegion>& regions) {
  // The frame and the regions are captured by value, since the event runs after the caller's
  // arguments may be gone.
  return RaisePageEvent<bool>(TID_UI, browser, [frame, regions](CefRefPtr<SimBrowser> sim, Ticket<bool> ticket) {
    CefRefPtr<CefClient> client = sim->client();
    CefRefPtr<CefDragHandler> handler = client ? client->GetDragHandler() : nullptr;
    if (handler) handler->OnDraggableRegionsChanged(sim.get(), FrameOf(sim, frame).get(), regions);
    ticket.Update([&](bool& called) { called = handler != nullptr; }, true);
  });
}

Ticket<bool> TabOutOfPage(CefRefPtr<CefBrowser> browser, bool next) {
  return RaisePageEvent<bool>(TID_UI, browser, [next](CefRefPtr<SimBrowser> sim, Ticket<bool> ticket) {
    // The page loses the focus before OnTakeFocus is called, and also when no handler is there to
    // take it.
    sim->SetFocused(false);
    CefRefPtr<CefClient> client = sim->client();
    CefRefPtr<CefFocusHandler> handler = client ? client->GetFocusHandler() : nullptr;
    if (handler) handler->OnTakeFocus(sim.get(), next);
    ticket.Update([&](bool& called) { called = handler != nullptr; }, true);
  });
}

Ticket<bool> ConsoleMessage(CefRefPtr<CefBrowser> browser, cef_log_severity_t level, const std::string& message,
                            const std::string& source, int line) {
  return RaisePageEvent<bool>(
      TID_UI, browser, [level, message, source, line](CefRefPtr<SimBrowser> sim, Ticket<bool> ticket) {
        CefRefPtr<CefDisplayHandler> handler = DisplayHandlerOf(sim);
        // Unlike the events above, the ticket carries the handler's answer: true means it
        // suppressed the message. False can mean that it let the message through or that there is
        // no handler.
        const bool suppressed = handler && handler->OnConsoleMessage(sim.get(), level, message, source, line);
        ticket.Update([suppressed](bool& value) { value = suppressed; }, true);
      });
}

// Does not go through RaisePageEvent: the flow is started on the calling thread and gets the
// ticket to fill as the download proceeds. The check for a null, foreign or closed browser is
// therefore repeated here, with the same finished default ticket.
Ticket<DownloadRecord> StartDownload(CefRefPtr<CefBrowser> browser, const std::string& url,
                                     const std::string& suggested_name, const std::string& bytes) {
  Ticket<DownloadRecord> ticket;
  CefRefPtr<SimBrowser> sim = AsSim(browser);
  if (!sim || !sim->IsAlive()) {
    ticket.Finish();
    return ticket;
  }
  // The bytes come from the caller and the site table is not consulted here; the MIME type is
  // fixed, whereas a navigation that turns into a download passes on that of its result.
  StartDownloadFlow(sim, {NormalizeUrl(url), suggested_name, bytes, "application/octet-stream"}, ticket);
  return ticket;
}

}  // namespace korvel::sim
