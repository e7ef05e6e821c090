// The resource manager of the engine's wrapper library: a list of content
// providers, asked in order.
#include "include/wrapper/cef_resource_manager.h"

#include <algorithm>

#include "shared/string_resource_handler.h"

namespace {

// Providers match the URL without its query and fragment.
std::string WithoutQuery(const std::string& url) { return url.substr(0, url.find_first_of("?#")); }

}  // namespace

CefResourceManager::CefResourceManager() = default;

CefResourceManager::~CefResourceManager() = default;

void CefResourceManager::AddContentProvider(const std::string& url, const std::string& content,
                                            const std::string& mime_type, int order,
                                            const std::string& identifier) {
  std::lock_guard lock(mutex_);
  // After every provider of a lower or equal order, so equal orders keep the
  // order they were added in.
  auto at = std::upper_bound(providers_.begin(), providers_.end(), order,
                             [](int value, const ContentProvider& provider) { return value < provider.order; });
  providers_.insert(at, ContentProvider{url, content, mime_type, order, identifier});
}

void CefResourceManager::RemoveProviders(const std::string& identifier) {
  std::lock_guard lock(mutex_);
  std::erase_if(providers_, [&](const ContentProvider& provider) { return provider.identifier == identifier; });
}

void CefResourceManager::RemoveAllProviders() {
  std::lock_guard lock(mutex_);
  providers_.clear();
}

const CefResourceManager::ContentProvider* CefResourceManager::FindLocked(const std::string& url) const {
  if (providers_.empty()) return nullptr;
  const std::string wanted = WithoutQuery(url);
  for (const ContentProvider& provider : providers_) {
    if (provider.url == wanted) return &provider;
  }
  return nullptr;
}

cef_return_value_t CefResourceManager::OnBeforeResourceLoad(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>,
                                                            CefRefPtr<CefRequest>, CefRefPtr<CefRequestCallback>) {
  // Content providers answer synchronously, so the request always goes on;
  // GetResourceHandler then decides who serves it.
  return RV_CONTINUE;
}

CefRefPtr<CefResourceHandler> CefResourceManager::GetResourceHandler(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>,
                                                                     CefRefPtr<CefRequest> request) {
  if (!request) return nullptr;
  std::lock_guard lock(mutex_);
  if (providers_.empty()) return nullptr;
  const ContentProvider* provider = FindLocked(request->GetURL().ToString());
  if (!provider) return nullptr;
  return new engine::StringResourceHandler(provider->content, provider->mime_type);
}
