// Servers and proxies asking for credentials or for a client certificate.
#pragma once

#include "webkit_browser.h"

namespace korvel::webkit {

// Connects the view's authentication signal to `browser`: a password
// challenge goes to GetAuthCredentials on the IO thread, a client
// certificate request to OnSelectClientCertificate on the UI thread; WebKit
// gets the answer on the UI thread whenever it comes.
void ConnectAuthenticationSignals(const CefRefPtr<WebKitBrowser>& browser);

}  // namespace korvel::webkit
