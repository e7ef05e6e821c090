// Korvel extension for tests: what the sim engine did with one browser, as a
// snapshot (see Record in driver.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "include/internal/cef_browser_types.h"

namespace korvel::sim {

// A document the engine loaded into a frame (failed loads leave none).
struct LoadedDocument {
  std::int64_t frame_id = 0;
  bool main_frame = false;
  std::string frame_name;
  std::string url;
  std::string html;
};

struct ScriptRun {
  std::int64_t frame_id = 0;
  std::string code;
  std::string script_url;
  int start_line = 0;
};

// A key event that reached the page after the keyboard handler let it pass.
struct PageKey {
  cef_key_event_type_t type = KEYEVENT_RAWKEYDOWN;
  int windows_key_code = 0;
  std::uint32_t modifiers = 0;
  char16 character = 0;
  bool focus_on_editable_field = false;
};

// One run of the resource hooks for a request.
struct ResourceRequestRecord {
  std::string url;
  cef_resource_type_t resource_type = RT_MAIN_FRAME;
  bool is_navigation = false;
  bool on_io_thread = false;       // Every hook ran on the engine's IO thread.
  bool had_request_handler = false;
  bool had_resource_request_handler = false;
  bool disable_default_handling = false;
  cef_return_value_t before_load = RV_CONTINUE;
  bool served_by_resource_handler = false;
  bool response_filtered = false;
  cef_urlrequest_status_t status = UR_UNKNOWN;
  cef_errorcode_t error = ERR_NONE;
};

struct DownloadRecord {
  std::uint32_t id = 0;
  std::string url;
  std::string suggested_name;
  bool continued = false;       // OnBeforeDownload continued the download.
  bool dialog_shown = false;    // The save dialog was asked for (and accepted).
  std::string full_path;        // POSIX form, e.g. /tmp/downloads/a.bin.
  int updates = 0;              // OnDownloadUpdated calls.
  bool complete = false;
  bool canceled = false;
};

struct AutoResizeState {
  bool enabled = false;
  CefSize min_size;
  CefSize max_size;
};

struct BrowserRecord {
  int id = 0;
  bool is_popup = false;
  bool is_devtools = false;
  int opener_id = 0;     // The browser whose page opened this popup.
  int inspected_id = 0;  // The browser these developer tools inspect.
  std::vector<LoadedDocument> documents;
  std::vector<ScriptRun> scripts;
  // Alerts the engine showed itself (no script-dialog handler took them).
  std::vector<std::string> alerts;
  std::vector<PageKey> keys_reached_page;
  // Built-in context-menu commands the engine ran (MENU_ID_*).
  std::vector<int> engine_commands;
  std::vector<ResourceRequestRecord> resource_requests;
  std::vector<DownloadRecord> downloads;
  std::vector<int> popups_opened;
  std::vector<double> zoom_levels_set;
  double zoom_level = 0.0;
  bool focused = false;
  int focus_refusals = 0;  // OnSetFocus answered true.
  bool mouse_cursor_change_disabled = false;
  AutoResizeState auto_resize;
  bool closing = false;
  bool closed = false;  // OnBeforeClose has run.
  bool close_forced = false;
  bool window_destroyed_from_outside = false;
  bool devtools_open = false;
  int devtools_id = 0;
  int devtools_brought_forward = 0;
  bool render_process_terminated = false;
};

}  // namespace korvel::sim
