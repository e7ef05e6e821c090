// Registration of custom URL schemes.
#pragma once

#include "include/cef_base.h"

// Lent to CefApp::OnRegisterCustomSchemes for the duration of that call.
class CefSchemeRegistrar {
 public:
  virtual ~CefSchemeRegistrar() = default;
  // Called by the application to register `scheme_name` with `options`
  // (cef_scheme_options_t flags); false for an empty, built-in or already
  // registered name.
  virtual bool AddCustomScheme(const CefString& scheme_name, int options) = 0;
};
