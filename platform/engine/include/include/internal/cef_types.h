// Plain enumerations and structures of the engine's API.
#pragma once

#include <cstdint>

#include "include/internal/cef_string_types.h"
#include "include/internal/cef_time.h"

using int64 = std::int64_t;
using uint32 = std::uint32_t;
using cef_color_t = std::uint32_t;

// The engine's named threads, in the engine's order. TID_FILE is the older
// name of TID_FILE_BACKGROUND.
enum cef_thread_id_t {
  TID_UI,
  TID_FILE_BACKGROUND,
  // Takes no number of its own: both names are 1 and TID_FILE_USER_VISIBLE goes on with 2. A
  // switch statement cannot have a case for each of the two names.
  TID_FILE = TID_FILE_BACKGROUND,
  TID_FILE_USER_VISIBLE,
  TID_FILE_USER_BLOCKING,
  TID_PROCESS_LAUNCHER,
  TID_IO,
  TID_RENDERER,
};

enum cef_log_severity_t {
  LOGSEVERITY_DEFAULT,
  LOGSEVERITY_VERBOSE,
  // Shares the value 1 with LOGSEVERITY_VERBOSE, so LOGSEVERITY_INFO is 2.
  LOGSEVERITY_DEBUG = LOGSEVERITY_VERBOSE,
  LOGSEVERITY_INFO,
  LOGSEVERITY_WARNING,
  LOGSEVERITY_ERROR,
  // Set apart from the running numbers (LOGSEVERITY_ERROR is 4), so it compares greater than every
  // other severity.
  LOGSEVERITY_DISABLE = 99,
};

enum cef_process_id_t {
  PID_BROWSER,
  PID_RENDERER,
};

enum cef_value_type_t {
  VTYPE_INVALID = 0,
  VTYPE_NULL,
  VTYPE_BOOL,
  VTYPE_INT,
  VTYPE_DOUBLE,
  VTYPE_STRING,
  VTYPE_BINARY,
  VTYPE_DICTIONARY,
  VTYPE_LIST,
};

enum cef_scheme_options_t {
  // Has no bit to test: compare with == instead of &. The other options each own one bit and
  // combine with |, e.g. STANDARD | SECURE is 1 | 8 = 9.
  CEF_SCHEME_OPTION_NONE = 0,
  CEF_SCHEME_OPTION_STANDARD = 1 << 0,
  CEF_SCHEME_OPTION_LOCAL = 1 << 1,
  CEF_SCHEME_OPTION_DISPLAY_ISOLATED = 1 << 2,
  CEF_SCHEME_OPTION_SECURE = 1 << 3,
  CEF_SCHEME_OPTION_CORS_ENABLED = 1 << 4,
  CEF_SCHEME_OPTION_CSP_BYPASSING = 1 << 5,
  CEF_SCHEME_OPTION_FETCH_ENABLED = 1 << 6,
};

// Which escapes CefURIDecode undoes; flags combine.
enum cef_uri_unescape_rule_t {
  UU_NONE = 0,
  UU_NORMAL = 1 << 0,
  UU_SPACES = 1 << 1,
  UU_PATH_SEPARATORS = 1 << 2,
  UU_URL_SPECIAL_CHARS_EXCEPT_PATH_SEPARATORS = 1 << 3,
  UU_SPOOFING_AND_CONTROL_CHARS = 1 << 4,
  UU_REPLACE_PLUS_WITH_SPACE = 1 << 5,
};

enum cef_scale_factor_t {
  SCALE_FACTOR_NONE = 0,
  // The values from here on are consecutive positions, not percentages: SCALE_FACTOR_200P is 7. A
  // new entry in the middle would renumber all that follow it.
  SCALE_FACTOR_100P,
  SCALE_FACTOR_125P,
  SCALE_FACTOR_133P,
  SCALE_FACTOR_140P,
  SCALE_FACTOR_150P,
  SCALE_FACTOR_180P,
  SCALE_FACTOR_200P,
  SCALE_FACTOR_250P,
  SCALE_FACTOR_300P,
};

// Process-wide engine settings. Boolean fields are ints (0 or 1); string
// fields belong to the structure and are freed by CefSettings.
struct cef_settings_t {
  // CefSettings fills this in; a plain cef_settings_t does not do so by itself.
  size_t size;
  int no_sandbox;
  cef_string_utf16_t browser_subprocess_path;
  cef_string_utf16_t framework_dir_path;
  int multi_threaded_message_loop;
  int external_message_pump;
  int windowless_rendering_enabled;
  int command_line_args_disabled;
  cef_string_utf16_t cache_path;
  cef_string_utf16_t root_cache_path;
  cef_string_utf16_t user_data_path;
  int persist_session_cookies;
  int persist_user_preferences;
  cef_string_utf16_t user_agent;
  cef_string_utf16_t product_version;
  cef_string_utf16_t locale;
  cef_string_utf16_t log_file;
  // A zeroed structure holds LOGSEVERITY_DEFAULT here, because that enumerator is 0.
  cef_log_severity_t log_severity;
  cef_string_utf16_t javascript_flags;
  cef_string_utf16_t resources_dir_path;
  cef_string_utf16_t locales_dir_path;
  int pack_loading_disabled;
  int remote_debugging_port;
  int uncaught_exception_stack_size;
  int ignore_certificate_errors;
  int enable_net_security_expiration;
  cef_color_t background_color;
  cef_string_utf16_t accept_language_list;
  cef_string_utf16_t application_client_id_for_file_scanning;
};
