/*
 * Finds the extension module beside the executable, starts the hooks server and tells the context
 * where the module is and how to reach that server. If the module is missing or the server does
 * not start, the context is left as it was.
 */
#include "web_extension.h"

#include <cstdio>
#include <optional>
#include <string>

#include "hooks_server.h"
#include "resource_hooks.h"
#include "win32/paths.h"
#include "windows.h"

namespace korvel::webkit {
namespace {

constexpr char kExtensionFolder[] = "webkit-extensions";
constexpr char kExtensionFile[] = "libkorvel-web-extension.so";

// The folder beside the running executable.
std::string ExtensionFolder() {
  // A result as long as the buffer means the path was cut short, so it counts as a failure like 0.
  // For /opt/app/program.exe the answer is /opt/app/webkit-extensions.
  std::wstring executable(32768, L'\0');
  const DWORD length = ::GetModuleFileNameW(nullptr, executable.data(), static_cast<DWORD>(executable.size()));
  if (length == 0 || length >= executable.size()) return {};
  executable.resize(length);
  const std::optional<std::string> path = win32::ToPosixPath(executable);
  if (!path) return {};
  gchar* folder = g_path_get_dirname(path->c_str());
  std::string extensions = std::string(folder) + "/" + kExtensionFolder;
  g_free(folder);
  return extensions;
}

}  // namespace

void LoadWebExtension(WebKitWebContext* context) {
  const std::string folder = ExtensionFolder();
  const std::string module = folder + "/" + kExtensionFile;
  if (folder.empty() || !g_file_test(module.c_str(), G_FILE_TEST_IS_REGULAR)) {
    std::fprintf(stderr, "korvel: %s is missing; pages load without the resource hooks and console messages\n",
                 module.c_str());
    return;
  }
  // The server has to run first: its name and token are handed to the web processes below.
  if (!StartHooksServer(&AskResourceHooks)) return;
  webkit_web_context_set_web_extensions_directory(context, folder.c_str());
  webkit_web_context_set_web_extensions_initialization_user_data(
      context, g_variant_new("(ss)", HooksServerName().c_str(), HooksServerToken().c_str()));
}

void UnloadWebExtension() { StopHooksServer(); }

}  // namespace korvel::webkit
