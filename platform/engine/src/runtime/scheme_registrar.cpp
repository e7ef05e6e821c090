/*
 * Collects the custom schemes an application registers and refuses empty, built-in and repeated
 * names.
 */
#include "runtime/scheme_registrar.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace engine {
namespace {

// Schemes the engine handles itself; registering one again would shadow it.
constexpr std::array<std::wstring_view, 12> kBuiltInSchemes = {
    L"http", L"https", L"ws", L"wss", L"ftp", L"file", L"data", L"about", L"blob", L"javascript", L"chrome",
    L"chrome-devtools"};

}  // namespace

bool SchemeRegistrar::AddCustomScheme(const CefString& scheme_name, int options) {
  const std::wstring name = scheme_name.ToWString();
  if (name.empty()) return false;
  // Names are compared exactly as given, with no change of case.
  if (std::find(kBuiltInSchemes.begin(), kBuiltInSchemes.end(), name) != kBuiltInSchemes.end()) return false;
  const bool known = std::any_of(schemes_.begin(), schemes_.end(),
                                 [&](const CustomScheme& scheme) { return scheme.name == name; });
  // The first registration wins: adding "app" with options 1 and then with 4 keeps 1.
  if (known) return false;
  schemes_.push_back({name, options});
  return true;
}

}  // namespace engine
