// Popups and links a page opens.
#include "korvel/sim/page_events.h"
#include "sim/lifecycle.h"
#include "sim/navigation.h"
#include "sim/page_event.h"
#include "sim/urls.h"
#include "windows.h"

namespace korvel::sim {
namespace {

// Asks the opener's life span handler, then creates the popup, records it with the opener and
// posts its announcement. The ticket ends in one of three ways: cancelled by the handler, finished
// without an id because no browser was made, or carrying the popup's id.
void RunPopup(CefRefPtr<SimBrowser> opener, CefRefPtr<SimFrame> frame, const PopupRequest& request,
              Ticket<PopupOutcome> ticket) {
  CefRefPtr<CefClient> client = opener->client();
  CefRefPtr<CefLifeSpanHandler> handler = client ? client->GetLifeSpanHandler() : nullptr;
  const std::string url = NormalizeUrl(request.url);
  // By default the popup is a top-level window owned by the opener's.
  CefWindowInfo window_info;
  HWND opener_window = opener->window();
  // The opener's window may be a child inside the application's window. GA_ROOT climbs to the
  // top-level one, and an opener without a window gives the popup no owner.
  window_info.SetAsPopup(opener_window ? ::GetAncestor(opener_window, GA_ROOT) : nullptr, CefString());
  // The popup starts with the opener's client and settings. OnBeforePopup receives these and
  // `window_info` as in-out arguments, so MakeBrowser below must use the variables, not the
  // opener's values.
  CefRefPtr<CefClient> popup_client = client;
  CefBrowserSettings settings = opener->settings();
  CefRefPtr<CefDictionaryValue> extra_info;
  bool no_javascript_access = false;
  // Returning true cancels the popup. Without a life span handler it goes ahead.
  if (handler && handler->OnBeforePopup(opener.get(), frame.get(), url, request.target_frame_name,
                                        request.disposition, request.user_gesture, request.features, window_info,
                                        popup_client, settings, extra_info, &no_javascript_access)) {
    ticket.Update([](PopupOutcome& outcome) { outcome.cancelled = true; }, true);
    return;
  }
  BrowserOrigin origin;
  origin.is_popup = true;
  origin.opener_id = opener->GetIdentifier();
  origin.opener_window = opener_window;
  CefRefPtr<SimBrowser> popup =
      MakeBrowser({window_info, popup_client, url, settings, CefRequestContext::GetGlobalContext(), origin});
  if (!popup) {
    ticket.Finish();
    return;
  }
  const int popup_id = popup->GetIdentifier();
  opener->EditRecord([popup_id](BrowserRecord& record) { record.popups_opened.push_back(popup_id); });
  // Posted rather than called, so the announcement gets its own UI task instead of running inside
  // the opener's event.
  engine::PostUi([popup, url] { AnnounceBrowser(popup, url); });
  ticket.Update([popup_id](PopupOutcome& outcome) { outcome.popup_id = popup_id; }, true);
}

}  // namespace

// Never trusts the caller's frame as it stands: a null frame, one of another type, one no longer
// valid or one of another browser is replaced by this browser's main frame.
CefRefPtr<SimFrame> FrameOf(const CefRefPtr<SimBrowser>& browser, CefRefPtr<CefFrame> frame) {
  CefRefPtr<SimFrame> sim_frame = frame ? dynamic_cast<SimFrame*>(frame.get()) : nullptr;
  if (sim_frame && sim_frame->IsValid() && sim_frame->browser() == browser) return sim_frame;
  return browser->main_frame();
}

Ticket<PopupOutcome> OpenPopup(CefRefPtr<CefBrowser> browser, const PopupRequest& request) {
  return RaisePageEvent<PopupOutcome>(TID_UI, browser, [request](CefRefPtr<SimBrowser> sim, Ticket<PopupOutcome> ticket) {
    RunPopup(sim, sim->main_frame(), request, ticket);
  });
}

// The request handler may cancel first. Otherwise WOD_CURRENT_TAB navigates the target frame, and
// every other disposition, such as a new tab, takes the popup path.
Ticket<LinkOutcome> OpenLink(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, const std::string& url,
                             cef_window_open_disposition_t disposition, bool user_gesture) {
  return RaisePageEvent<LinkOutcome>(
      TID_UI, browser, [frame, url, disposition, user_gesture](CefRefPtr<SimBrowser> sim, Ticket<LinkOutcome> ticket) {
        CefRefPtr<SimFrame> target = FrameOf(sim, frame);
        CefRefPtr<CefRequestHandler> handler = RequestHandlerOf(sim);
        if (handler && handler->OnOpenURLFromTab(sim.get(), target.get(), NormalizeUrl(url), disposition,
                                                 user_gesture)) {
          ticket.Update([](LinkOutcome& outcome) { outcome.cancelled = true; }, true);
          return;
        }
        if (disposition == WOD_CURRENT_TAB) {
          StartNavigation(target, {url, TT_LINK, SimBrowser::HistoryMove::kNew, user_gesture});
          ticket.Update([](LinkOutcome& outcome) { outcome.navigated = true; }, true);
          return;
        }
        PopupRequest popup;
        // Passed on as given, because RunPopup normalises it itself.
        popup.url = url;
        popup.disposition = disposition;
        popup.user_gesture = user_gesture;
        // The popup gets a ticket of its own that nobody reads. `popup_requested` therefore says
        // only that RunPopup was called, and stays true even if OnBeforePopup cancels.
        RunPopup(sim, target, popup, Ticket<PopupOutcome>());
        ticket.Update([](LinkOutcome& outcome) { outcome.popup_requested = true; }, true);
      });
}

}  // namespace korvel::sim
