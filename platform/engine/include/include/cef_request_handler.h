// A browser's navigation and request policies.
#pragma once

#include <vector>

#include "include/cef_auth_callback.h"
#include "include/cef_base.h"
#include "include/cef_browser.h"
#include "include/cef_frame.h"
#include "include/cef_request.h"
#include "include/cef_request_callback.h"
#include "include/cef_resource_request_handler.h"
#include "include/cef_ssl_info.h"
#include "include/cef_x509_certificate.h"

// Lets the embedder pick the client certificate to present.
class CefSelectClientCertificateCallback : public virtual CefBaseRefCounted {
 public:
  // Called by the embedder with one of the offered certificates, or null to
  // go on without one. Dropping the callback unanswered also goes on
  // without one.
  virtual void Select(CefRefPtr<CefX509Certificate> cert) = 0;
};

class CefRequestHandler : public virtual CefBaseRefCounted {
 public:
  using TerminationStatus = cef_termination_status_t;
  using X509CertificateList = std::vector<CefRefPtr<CefX509Certificate>>;

  // Called on the UI thread before a frame navigates; true cancels the
  // navigation.
  virtual bool OnBeforeBrowse(CefRefPtr<CefBrowser> /*browser*/, CefRefPtr<CefFrame> /*frame*/,
                              CefRefPtr<CefRequest> /*request*/, bool /*user_gesture*/, bool /*is_redirect*/) {
    return false;
  }
  // Called on the UI thread when a page opens a link somewhere other than
  // where it is (new tab, window...) or in its own tab; true cancels it.
  virtual bool OnOpenURLFromTab(CefRefPtr<CefBrowser> /*browser*/, CefRefPtr<CefFrame> /*frame*/,
                                const CefString& /*target_url*/, cef_window_open_disposition_t /*target_disposition*/,
                                bool /*user_gesture*/) {
    return false;
  }
  // Called on the IO thread for every request to get its hooks (null: none).
  // Setting `disable_default_handling` fails requests no hook serves.
  virtual CefRefPtr<CefResourceRequestHandler> GetResourceRequestHandler(
      CefRefPtr<CefBrowser> /*browser*/, CefRefPtr<CefFrame> /*frame*/, CefRefPtr<CefRequest> /*request*/,
      bool /*is_navigation*/, bool /*is_download*/, const CefString& /*request_initiator*/,
      bool& /*disable_default_handling*/) {
    return nullptr;
  }
  // Called on the IO thread when a server or proxy asks for credentials; true
  // when `callback` has been or will be answered, false declines.
  virtual bool GetAuthCredentials(CefRefPtr<CefBrowser> /*browser*/, const CefString& /*origin_url*/,
                                  bool /*isProxy*/, const CefString& /*host*/, int /*port*/,
                                  const CefString& /*realm*/, const CefString& /*scheme*/,
                                  CefRefPtr<CefAuthCallback> /*callback*/) {
    return false;
  }
  // Called on the IO thread when a page asks for more storage; true when
  // `callback` has been or will be answered, false refuses.
  virtual bool OnQuotaRequest(CefRefPtr<CefBrowser> /*browser*/, const CefString& /*origin_url*/,
                              int64 /*new_size*/, CefRefPtr<CefRequestCallback> /*callback*/) {
    return false;
  }
  // Called on the UI thread when a server certificate is invalid; true when
  // `callback` has been or will be answered, false cancels the request.
  virtual bool OnCertificateError(CefRefPtr<CefBrowser> /*browser*/, cef_errorcode_t /*cert_error*/,
                                  const CefString& /*request_url*/, CefRefPtr<CefSSLInfo> /*ssl_info*/,
                                  CefRefPtr<CefRequestCallback> /*callback*/) {
    return false;
  }
  // Called on the UI thread when a server asks for a client certificate;
  // true when `callback` has been or will be answered, false lets the engine
  // choose (the first certificate offered).
  virtual bool OnSelectClientCertificate(CefRefPtr<CefBrowser> /*browser*/, bool /*isProxy*/,
                                         const CefString& /*host*/, int /*port*/,
                                         const X509CertificateList& /*certificates*/,
                                         CefRefPtr<CefSelectClientCertificateCallback> /*callback*/) {
    return false;
  }
  // Called on the UI thread when a plug-in process crashed.
  virtual void OnPluginCrashed(CefRefPtr<CefBrowser> /*browser*/, const CefString& /*plugin_path*/) {}
  // Called on the UI thread when the page's render view is ready.
  virtual void OnRenderViewReady(CefRefPtr<CefBrowser> /*browser*/) {}
  // Called on the UI thread when the page's render process ended unexpectedly.
  virtual void OnRenderProcessTerminated(CefRefPtr<CefBrowser> /*browser*/, TerminationStatus /*status*/) {}
};
