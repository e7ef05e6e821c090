// Cookies as the engine shows them to cookie filters.
#pragma once

#include "include/cef_base.h"
#include "include/internal/cef_browser_enums.h"

struct cef_cookie_t {
  cef_string_t name;
  cef_string_t value;
  cef_string_t domain;
  cef_string_t path;
  int secure;
  int httponly;
  cef_time_t creation;
  cef_time_t last_access;
  int has_expires;
  cef_time_t expires;
};

// cef_cookie_t owning its strings: copies copy them, destruction frees them.
class CefCookie : public cef_cookie_t {
 public:
  CefCookie();
  CefCookie(const CefCookie& other);
  CefCookie& operator=(const CefCookie& other);
  ~CefCookie();
};
