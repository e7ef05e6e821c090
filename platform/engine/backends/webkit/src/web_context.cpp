#include "web_context.h"

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "cookie_storage.h"
#include "downloads.h"
#include "engine_libraries.h"
#include "profile_folders.h"
#include "proxy_switches.h"
#include "served_requests.h"
#include "web_extension.h"
#include "win32/paths.h"

namespace korvel::webkit {
namespace {

// Made at the first use after the engine started (so that nothing of WebKit
// runs before the first window painted), until the engine stops.
WebKitWebContext* g_context = nullptr;
std::optional<engine::AppliedSettings> g_settings;
std::string g_user_agent;

std::string Trim(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  const size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

// "en-US,en;q=0.9" -> {"en-US", "en"}: WebKit takes plain tags in order of
// preference and weighs them itself.
std::vector<std::string> LanguageTags(const std::string& list) {
  std::vector<std::string> tags;
  size_t start = 0;
  while (start <= list.size()) {
    size_t end = list.find(',', start);
    if (end == std::string::npos) end = list.size();
    std::string tag = list.substr(start, end - start);
    tag = Trim(tag.substr(0, tag.find(';')));
    if (!tag.empty()) tags.push_back(tag);
    start = end + 1;
  }
  return tags;
}

// A profile on disk under `cache_path`, or one kept in memory when the
// settings name none (or name a folder that cannot exist here).
WebKitWebContext* MakeContext(const std::wstring& cache_path) {
  if (cache_path.empty()) return webkit_web_context_new_ephemeral();
  const std::optional<ProfileFolders> folders = ProfileFoldersFor(cache_path);
  if (!folders) {
    std::fprintf(stderr, "korvel: the cache folder \"%s\" is not a local path; nothing will be kept on disk\n",
                 win32::WideToUtf8(cache_path).c_str());
    return webkit_web_context_new_ephemeral();
  }
  WebKitWebsiteDataManager* manager = WEBKIT_WEBSITE_DATA_MANAGER(
      g_object_new(WEBKIT_TYPE_WEBSITE_DATA_MANAGER, "base-data-directory", folders->data.c_str(),
                   "base-cache-directory", folders->cache.c_str(), nullptr));
  KeepCookiesOnDisk(manager, *folders);
  WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(manager);
  g_object_unref(manager);
  return context;
}

}  // namespace

void StartContext(const engine::AppliedSettings& settings) {
  StopContext();
  g_settings = settings;
  g_user_agent = win32::WideToUtf8(settings.user_agent);
}

bool ContextStarted() { return g_settings.has_value(); }

WebKitWebContext* SharedContext() {
  if (g_context != nullptr || !g_settings || !EngineLibrariesLoaded()) return g_context;
  g_context = MakeContext(g_settings->cache_path);
  LoadWebExtension(g_context);
  RegisterServedScheme(g_context);
  ApplyProxySwitches(g_context);
  ConnectDownloads(g_context);
  const std::vector<std::string> tags = LanguageTags(win32::WideToUtf8(g_settings->accept_language_list));
  if (!tags.empty()) {
    std::vector<const gchar*> list;
    for (const std::string& tag : tags) list.push_back(tag.c_str());
    list.push_back(nullptr);
    webkit_web_context_set_preferred_languages(g_context, list.data());
  }
  return g_context;
}

void StopContext() {
  UnloadWebExtension();
  ForgetServedRequests();
  if (g_context != nullptr) g_object_unref(g_context);
  g_context = nullptr;
  g_settings.reset();
  g_user_agent.clear();
}

const std::string& UserAgent() { return g_user_agent; }

}  // namespace korvel::webkit
