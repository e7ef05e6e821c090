#include "engine_libraries.h"

#include <dlfcn.h>

#include <cstdio>
#include <string>

namespace korvel::webkit {
namespace {

// The name the executable's link leaves out (see the korvel target); the
// engine's own dependencies (JavaScriptCore, libsoup) come with it.
constexpr char kLibrary[] = "libwebkit2gtk-4.1.so.0";

// Global, so that the executable's calls find it; bound now, in one go,
// rather than call by call.
std::string Load() {
  if (dlopen(kLibrary, RTLD_NOW | RTLD_GLOBAL) != nullptr) return {};
  const char* why = dlerror();
  return std::string(kLibrary) + ": " + (why != nullptr ? why : "unknown error");
}

}  // namespace

bool EngineLibrariesLoaded() {
  static const std::string error = Load();
  static bool reported = false;
  if (!error.empty() && !reported) {
    reported = true;
    std::fprintf(stderr, "korvel: the web engine could not be loaded (%s); pages cannot be shown\n", error.c_str());
  }
  return error.empty();
}

}  // namespace korvel::webkit
