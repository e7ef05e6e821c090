// One request through the resource hooks on the IO thread: the request
// handler's GetResourceRequestHandler, OnBeforeResourceLoad, GetResourceHandler
// (whose handler then serves the body), the answer of the site table with its
// certificate (UI thread) and authentication (IO thread) questions,
// OnResourceResponse, the response filter and OnResourceLoadComplete. URLs of
// schemes the engine cannot load go to OnProtocolExecution and fail with
// ERR_UNKNOWN_URL_SCHEME.
#pragma once

#include <functional>
#include <string>

#include "korvel/sim/records.h"
#include "sim/sim_browser.h"

namespace korvel::sim {

struct LoadResult {
  enum class Kind { kDocument, kFailed, kDownload };
  Kind kind = Kind::kFailed;
  std::string url;
  std::string body;
  std::string mime_type;
  int status = 0;
  cef_errorcode_t error = ERR_NONE;
  std::string error_text;
  std::string suggested_name;
};

struct ResourceLoadParams {
  CefRefPtr<SimBrowser> browser;
  CefRefPtr<SimFrame> frame;
  std::string url;  // Normalised.
  cef_resource_type_t type = RT_MAIN_FRAME;
  cef_transition_type_t transition = TT_EXPLICIT;
  bool is_navigation = false;
  // Asked between steps; false abandons the request with ERR_ABORTED.
  std::function<bool()> still_wanted;
};

// Called once, on the IO thread, with the outcome and what the hooks did.
using LoadDone = std::function<void(LoadResult, ResourceRequestRecord)>;

// Runs the request from the IO thread. False when that thread is not running.
bool StartResourceLoad(ResourceLoadParams params, LoadDone done);

}  // namespace korvel::sim
