// Korvel extension for tests: drives and inspects the sim engine, the
// deterministic headless engine behind the engine API. See site_table.h for
// what pages answer, page_events.h for events a page raises, records.h for
// what tests read back, certificate.h for certificates.
//
// Typical use, on the UI thread of a test with the engine initialised:
//   korvel::sim::SetSite("https://a.test/", korvel::sim::SiteEntry::Page("<title>A</title>"));
//   CefBrowserHost::CreateBrowserSync(info, client, "https://a.test/", settings, nullptr, nullptr);
//   win32::RunUntilIdle();  // The whole navigation, IO thread included.
//   korvel::sim::Record(browser).documents ...
#pragma once

#include <string>
#include <vector>

#include "include/cef_browser.h"
#include "korvel/sim/records.h"

namespace korvel::sim {

// Browsers created and not yet closed (OnBeforeClose not yet run), oldest first.
std::vector<CefRefPtr<CefBrowser>> LiveBrowsers();
// A live browser by id; null when there is none.
CefRefPtr<CefBrowser> FindBrowser(int id);
// Browsers created and not yet closed.
int LiveBrowserCount();
// Browser objects still in memory, closed or not: grows when references leak.
int BrowserObjectCount();

// What the engine did with `browser` (an empty record with id 0 for a null
// browser or one the sim engine did not make).
BrowserRecord Record(CefRefPtr<CefBrowser> browser);
// Every URL handed to the operating system (protocol execution allowed).
std::vector<std::string> UrlsHandedToOs();

// Where the save dialog puts downloads: a POSIX path or a Windows drive path.
// The default is a "korvel-downloads" directory in the temporary directory.
void SetDownloadsDirectory(const std::string& directory);
std::string DownloadsDirectory();

// Puts the sim engine back into its start state: finishes closes in
// progress, releases every browser (destroying the windows of the ones still
// open, without events), empties the site table and the logs and restores the
// default downloads directory. Call on the UI thread, e.g. between tests.
void Reset();

}  // namespace korvel::sim
