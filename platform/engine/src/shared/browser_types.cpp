// The owning wrappers of CefWindowInfo, CefBrowserSettings and CefCookie.
#include "include/cef_cookie.h"
#include "include/internal/cef_browser_types.h"
#include "shared/owned_strings.h"

namespace {

using engine::DeepCopyStrings;
using engine::FreeStrings;

// The lists in this file name the string fields that the wrappers free and copy. A string field
// left out would be shared by two objects after an assignment and never freed by them.
constexpr auto kWindowStrings = {&cef_window_info_t::window_name};

constexpr auto kSettingsStrings = {
    &cef_browser_settings_t::standard_font_family, &cef_browser_settings_t::fixed_font_family,
    &cef_browser_settings_t::serif_font_family,    &cef_browser_settings_t::sans_serif_font_family,
    &cef_browser_settings_t::cursive_font_family,  &cef_browser_settings_t::fantasy_font_family,
    &cef_browser_settings_t::default_encoding,     &cef_browser_settings_t::accept_language_list,
};

constexpr auto kCookieStrings = {&cef_cookie_t::name, &cef_cookie_t::value, &cef_cookie_t::domain,
                                 &cef_cookie_t::path};

}  // namespace

// Zeroing leaves the strings empty, so the destructor and an assignment can free them without a
// special case.
CefWindowInfo::CefWindowInfo() : cef_window_info_t{} {}

// Zeroed first because the assignment begins by freeing this object's strings, and those must not
// be stray pointers.
CefWindowInfo::CefWindowInfo(const CefWindowInfo& other) : cef_window_info_t{} { *this = other; }

CefWindowInfo& CefWindowInfo::operator=(const CefWindowInfo& other) {
  // Freeing first would destroy the very strings that are to be copied.
  if (this == &other) return *this;
  FreeStrings<cef_window_info_t>(*this, kWindowStrings);
  // From here until DeepCopyStrings both objects point at the same buffers, so nothing may return
  // in between: both destructors would free them.
  static_cast<cef_window_info_t&>(*this) = other;
  DeepCopyStrings<cef_window_info_t>(*this, other, kWindowStrings);
  return *this;
}

CefWindowInfo::~CefWindowInfo() { FreeStrings<cef_window_info_t>(*this, kWindowStrings); }

// Turns the rectangle's edges into a position and a size: left 10 and right 110 give x 10 and
// width 100.
void CefWindowInfo::SetAsChild(HWND parent, RECT windowRect) {
  style = WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | WS_TABSTOP | WS_VISIBLE;
  parent_window = parent;
  x = windowRect.left;
  y = windowRect.top;
  width = windowRect.right - windowRect.left;
  height = windowRect.bottom - windowRect.top;
}

void CefWindowInfo::SetAsPopup(HWND parent, const CefString& windowName) {
  style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | WS_VISIBLE;
  parent_window = parent;
  // CW_USEDEFAULT leaves the position and the size of an overlapped window to Windows.
  x = CW_USEDEFAULT;
  y = CW_USEDEFAULT;
  width = CW_USEDEFAULT;
  height = CW_USEDEFAULT;
  // The final 1 copies the characters, so `windowName` need not outlive this object.
  cef_string_utf16_set(windowName.c_str(), windowName.length(), &window_name, 1);
}

// Style, position and size keep what they held; only the mode and the parent change.
void CefWindowInfo::SetAsWindowless(HWND parent) {
  windowless_rendering_enabled = 1;
  parent_window = parent;
}

CefBrowserSettings::CefBrowserSettings() : cef_browser_settings_t{} { size = sizeof(cef_browser_settings_t); }

// The assignment takes every plain field from `other`, the size included.
CefBrowserSettings::CefBrowserSettings(const CefBrowserSettings& other) : cef_browser_settings_t{} {
  size = sizeof(cef_browser_settings_t);
  *this = other;
}

CefBrowserSettings& CefBrowserSettings::operator=(const CefBrowserSettings& other) {
  if (this == &other) return *this;
  // The old strings go first, since the plain copy overwrites the only pointers to them.
  FreeStrings<cef_browser_settings_t>(*this, kSettingsStrings);
  static_cast<cef_browser_settings_t&>(*this) = other;
  DeepCopyStrings<cef_browser_settings_t>(*this, other, kSettingsStrings);
  return *this;
}

CefBrowserSettings::~CefBrowserSettings() { FreeStrings<cef_browser_settings_t>(*this, kSettingsStrings); }

// Brings the object back to its freshly built state. The strings are freed while their pointers
// are still there, and the size is set again because zeroing clears it.
void CefBrowserSettings::Reset() {
  FreeStrings<cef_browser_settings_t>(*this, kSettingsStrings);
  static_cast<cef_browser_settings_t&>(*this) = cef_browser_settings_t{};
  size = sizeof(cef_browser_settings_t);
}

CefCookie::CefCookie() : cef_cookie_t{} {}

CefCookie::CefCookie(const CefCookie& other) : cef_cookie_t{} { *this = other; }

// Follows the same order as the other wrappers: free the old strings, copy the plain fields, then
// duplicate the strings of `other`.
CefCookie& CefCookie::operator=(const CefCookie& other) {
  if (this == &other) return *this;
  FreeStrings<cef_cookie_t>(*this, kCookieStrings);
  static_cast<cef_cookie_t&>(*this) = other;
  DeepCopyStrings<cef_cookie_t>(*this, other, kCookieStrings);
  return *this;
}

CefCookie::~CefCookie() { FreeStrings<cef_cookie_t>(*this, kCookieStrings); }
