#include "web_extension.h"

#include <cstdio>
#include <string>

#include "hooks_server.h"
#include "resource_hooks.h"

namespace korvel::webkit {
namespace {

constexpr char kExtensionFolder[] = "webkit-extensions";
constexpr char kExtensionFile[] = "libkorvel-web-extension.so";

// The folder beside the running executable.
std::string ExtensionFolder() {
  gchar* executable = g_file_read_link("/proc/self/exe", nullptr);
  if (executable == nullptr) return {};
  gchar* folder = g_path_get_dirname(executable);
  std::string path = std::string(folder) + "/" + kExtensionFolder;
  g_free(folder);
  g_free(executable);
  return path;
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
  if (!StartHooksServer(&AskResourceHooks)) return;
  webkit_web_context_set_web_extensions_directory(context, folder.c_str());
  webkit_web_context_set_web_extensions_initialization_user_data(
      context, g_variant_new("(ss)", HooksServerName().c_str(), HooksServerToken().c_str()));
}

void UnloadWebExtension() { StopHooksServer(); }

}  // namespace korvel::webkit
