// Downloads of the sim engine: OnBeforeDownload, the save dialog, progress
// updates and the file on disk.
#pragma once

#include <string>

#include "korvel/sim/ticket.h"
#include "sim/sim_browser.h"

namespace korvel::sim {

struct DownloadSource {
  std::string url;
  std::string suggested_name;
  std::string bytes;
  std::string mime_type;
};

// Starts the download from the loop; `ticket` follows it. Any thread.
void StartDownloadFlow(CefRefPtr<SimBrowser> browser, DownloadSource source, Ticket<DownloadRecord> ticket);

// The file name a URL suggests (its last path segment), "download" if none.
std::string SuggestedNameFromUrl(const std::string& url);

}  // namespace korvel::sim
