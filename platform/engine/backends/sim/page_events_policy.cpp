// The request handler's policy questions, raised the way a page's requests
// raise them.
#include <algorithm>

#include "korvel/sim/page_events.h"
#include "sim/callbacks.h"
#include "sim/page_event.h"
#include "sim/rendezvous.h"
#include "sim/resource_load.h"
#include "sim/urls.h"

namespace korvel::sim {

// Puts the certificate question to the client and reports whether the load would continue. The
// handler's return value says whether it will answer through the callback. If it returns false, or
// there is no handler, the answer is no.
Ticket<CertificateOutcome> RaiseCertificateError(CefRefPtr<CefBrowser> browser, const std::string& url,
                                                 cef_errorcode_t error, CefRefPtr<CefSSLInfo> ssl_info) {
  return RaisePageEvent<CertificateOutcome>(
      TID_UI, browser, [url, error, ssl_info](CefRefPtr<SimBrowser> sim, Ticket<CertificateOutcome> ticket) {
        CefRefPtr<CefRequestHandler> handler = RequestHandlerOf(sim);
        // Runs with the agreed answer, whether it came from the callback or from the fallback
        // given to Returned, and completes the ticket.
        auto meeting = Rendezvous<bool>::Make([ticket](bool allow) {
          ticket.Update([allow](CertificateOutcome& outcome) { outcome.continued = allow; }, true);
        });
        CefRefPtr<CefRequestCallback> callback =
            new RequestCallbackImpl([meeting](bool allow) { meeting->Answer(allow); });
        const bool waits = handler && handler->OnCertificateError(sim.get(), error, url, ssl_info, callback);
        // Releases the local reference before the return value is weighed, so that only a handler
        // that kept the callback can still answer through it.
        callback = nullptr;
        // Written before Returned, because the fallback answer given there leads to the update
        // that completes the ticket.
        ticket.Update([waits](CertificateOutcome& outcome) { outcome.handler_answered = waits; });
        meeting->Returned(waits, false);
      });
}

// Raised on the IO thread, where CEF asks for credentials, unlike the certificate questions, which
// go to the UI thread. The challenge is copied into the task.
Ticket<AuthOutcome> RaiseAuthChallenge(CefRefPtr<CefBrowser> browser, const AuthChallenge& challenge) {
  return RaisePageEvent<AuthOutcome>(
      TID_IO, browser, [challenge](CefRefPtr<SimBrowser> sim, Ticket<AuthOutcome> ticket) {
        CefRefPtr<CefRequestHandler> handler = RequestHandlerOf(sim);
        auto meeting = Rendezvous<AuthOutcome>::Make([ticket](AuthOutcome answer) {
          // Copies field by field. Assigning the whole `answer` would overwrite
          // `handler_answered`, which is set separately below.
          ticket.Update([&answer](AuthOutcome& outcome) {
            outcome.continued = answer.continued;
            outcome.user_name = answer.user_name;
            outcome.password = answer.password;
          }, true);
        });
        // Packs the callback's three arguments into one value, since a meeting takes a single
        // answer.
        CefRefPtr<CefAuthCallback> callback =
            new AuthCallbackImpl([meeting](bool continued, std::string user, std::string password) {
              AuthOutcome answer;
              answer.continued = continued;
              answer.user_name = std::move(user);
              answer.password = std::move(password);
              meeting->Answer(std::move(answer));
            });
        const bool waits =
            handler && handler->GetAuthCredentials(sim.get(), challenge.origin_url, challenge.is_proxy, challenge.host,
                                                   challenge.port, challenge.realm, challenge.scheme, callback);
        callback = nullptr;
        ticket.Update([waits](AuthOutcome& outcome) { outcome.handler_answered = waits; });
        meeting->Returned(waits, AuthOutcome{});
      });
}

// Works like RaiseCertificateError but on the IO thread. `new_size` is only passed to the handler,
// so no limit is applied here, and a request nobody takes up is denied.
Ticket<QuotaOutcome> RequestQuota(CefRefPtr<CefBrowser> browser, const std::string& origin_url, int64 new_size) {
  return RaisePageEvent<QuotaOutcome>(
      TID_IO, browser, [origin_url, new_size](CefRefPtr<SimBrowser> sim, Ticket<QuotaOutcome> ticket) {
        CefRefPtr<CefRequestHandler> handler = RequestHandlerOf(sim);
        auto meeting = Rendezvous<bool>::Make([ticket](bool granted) {
          ticket.Update([granted](QuotaOutcome& outcome) { outcome.granted = granted; }, true);
        });
        CefRefPtr<CefRequestCallback> callback =
            new RequestCallbackImpl([meeting](bool allow) { meeting->Answer(allow); });
        const bool waits = handler && handler->OnQuotaRequest(sim.get(), origin_url, new_size, callback);
        callback = nullptr;
        ticket.Update([waits](QuotaOutcome& outcome) { outcome.handler_answered = waits; });
        meeting->Returned(waits, false);
      });
}

// Asks the client to pick a certificate and reports the pick as a position in `certificates`. The
// list is captured twice: by the task, to offer it, and by the meeting's action, to look the
// choice up after the task may have ended.
Ticket<ClientCertificateOutcome> RequestClientCertificate(CefRefPtr<CefBrowser> browser, bool is_proxy,
                                                          const std::string& host, int port,
                                                          std::vector<CefRefPtr<CefX509Certificate>> certificates) {
  return RaisePageEvent<ClientCertificateOutcome>(
      TID_UI, browser,
      [is_proxy, host, port, certificates](CefRefPtr<SimBrowser> sim, Ticket<ClientCertificateOutcome> ticket) {
        CefRefPtr<CefRequestHandler> handler = RequestHandlerOf(sim);
        using Choice = std::pair<bool, CefRefPtr<CefX509Certificate>>;
        auto meeting = Rendezvous<Choice>::Make([ticket, certificates](Choice choice) {
          // The search compares pointers, so the handler must return one of the objects it was
          // offered. With A and B offered, choosing B gives 1, while no certificate or an object
          // not in the list gives -1.
          auto found = std::find(certificates.begin(), certificates.end(), choice.second);
          const int index =
              choice.second && found != certificates.end() ? static_cast<int>(found - certificates.begin()) : -1;
          ticket.Update([index](ClientCertificateOutcome& outcome) {
            outcome.answered = true;
            outcome.selected_index = index;
          }, true);
        });
        CefRefPtr<CefSelectClientCertificateCallback> callback = new SelectClientCertificateCallbackImpl(
            [meeting](bool answered, CefRefPtr<CefX509Certificate> cert) { meeting->Answer({answered, cert}); });
        // True means the handler decides, now or later, through the callback.
        const bool decides =
            handler && handler->OnSelectClientCertificate(sim.get(), is_proxy, host, port, certificates, callback);
        callback = nullptr;
        ticket.Update([decides](ClientCertificateOutcome& outcome) { outcome.handler_decided = decides; });
        // Left to the engine, the first certificate offered is taken.
        meeting->Returned(decides, {true, certificates.empty() ? nullptr : certificates.front()});
      });
}

// Loads `url` as a resource of the page and hands back the record the load leaves. The load's body
// is not passed on.
Ticket<ResourceRequestRecord> RequestResource(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                              const std::string& url, cef_resource_type_t type) {
  return RaisePageEvent<ResourceRequestRecord>(
      TID_UI, browser, [frame, url, type](CefRefPtr<SimBrowser> sim, Ticket<ResourceRequestRecord> ticket) {
        ResourceLoadParams params;
        params.browser = sim;
        params.frame = FrameOf(sim, frame);
        params.url = NormalizeUrl(url);
        params.type = type;
        // Marks it as a subresource. One effect is that a download entry is answered as an
        // ordinary body instead of starting a download.
        params.is_navigation = false;
        const bool started = StartResourceLoad(std::move(params), [ticket](LoadResult, ResourceRequestRecord record) {
          ticket.Update([&record](ResourceRequestRecord& value) { value = record; }, true);
        });
        // When the load couldn't be posted its completion function never runs, so the ticket has
        // to be finished here or its holder would wait for nothing.
        if (!started) ticket.Finish();
      });
}

}  // namespace korvel::sim
