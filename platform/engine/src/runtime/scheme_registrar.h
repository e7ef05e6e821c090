// The registrar lent to CefApp::OnRegisterCustomSchemes.
#pragma once

#include <vector>

#include "engine/runtime_state.h"
#include "include/cef_scheme.h"

namespace engine {

// Serves one round of registration; CefInitialize reads the collected schemes afterwards, in the
// order they were added.
class SchemeRegistrar : public CefSchemeRegistrar {
 public:
  // CefSchemeRegistrar:
  bool AddCustomScheme(const CefString& scheme_name, int options) override;

  // The reference lasts only as long as the registrar.
  const std::vector<CustomScheme>& schemes() const { return schemes_; }

 private:
  std::vector<CustomScheme> schemes_;
};

}  // namespace engine
