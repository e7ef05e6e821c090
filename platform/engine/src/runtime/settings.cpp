/*
 * Gives the C settings struct value semantics: each CefSettings owns its strings, copies them on
 * assignment and frees them on destruction. One table of member pointers drives both the copying
 * and the freeing.
 */
#include <array>

#include "include/internal/cef_string.h"
#include "include/internal/cef_types_wrappers.h"

namespace {

using StringField = cef_string_utf16_t cef_settings_t::*;

// A string field added to cef_settings_t must be listed here; otherwise two copies would share its
// buffer and Reset() would not free it.
constexpr std::array<StringField, 14> kStringFields = {
    &cef_settings_t::browser_subprocess_path,
    &cef_settings_t::framework_dir_path,
    &cef_settings_t::cache_path,
    &cef_settings_t::root_cache_path,
    &cef_settings_t::user_data_path,
    &cef_settings_t::user_agent,
    &cef_settings_t::product_version,
    &cef_settings_t::locale,
    &cef_settings_t::log_file,
    &cef_settings_t::javascript_flags,
    &cef_settings_t::resources_dir_path,
    &cef_settings_t::locales_dir_path,
    &cef_settings_t::accept_language_list,
    &cef_settings_t::application_client_id_for_file_scanning,
};

}  // namespace

CefSettings::CefSettings() : cef_settings_t{} { size = sizeof(cef_settings_t); }

CefSettings::CefSettings(const CefSettings& other) : cef_settings_t{} { *this = other; }

CefSettings& CefSettings::operator=(const CefSettings& other) {
  // Without this test, Reset() would wipe the source before it is read.
  if (this == &other) return *this;
  Reset();
  // Take the plain fields as they are, then give this copy its own strings.
  static_cast<cef_settings_t&>(*this) = other;
  // The pointers just taken still belong to `other`, so each is nulled first; cef_string_utf16_set
  // would otherwise free the source's buffer. The final 1 asks for a copy.
  for (StringField field : kStringFields) {
    (this->*field) = {nullptr, 0, nullptr};
    cef_string_utf16_set((other.*field).str, (other.*field).length, &(this->*field), 1);
  }
  return *this;
}

CefSettings::~CefSettings() { Reset(); }

void CefSettings::Reset() {
  for (StringField field : kStringFields) cef_string_utf16_clear(&(this->*field));
  static_cast<cef_settings_t&>(*this) = cef_settings_t{};
  // Zeroing the struct cleared the size as well.
  size = sizeof(cef_settings_t);
}
