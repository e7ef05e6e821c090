#include "page_icons.h"

namespace korvel::webkit::wire {
namespace {

// rel is a space-separated list of tokens, matched without regard to case.
bool NamesIcon(const gchar* rel) {
  if (rel == nullptr) return false;
  gchar** tokens = g_strsplit_set(rel, " \t\n\f\r", -1);
  bool icon = false;
  for (gchar** token = tokens; *token != nullptr && !icon; ++token) icon = g_ascii_strcasecmp(*token, "icon") == 0;
  g_strfreev(tokens);
  return icon;
}

// Read through WebKit's DOM objects rather than a script, so that no script
// engine is started for pages that run none (and the page's own scripts
// cannot change what is read).
std::vector<std::string> DeclaredIcons(WebKitWebPage* page) {
  std::vector<std::string> icons;
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  WebKitDOMDocument* document = webkit_web_page_get_dom_document(page);
  if (document == nullptr) return icons;
  WebKitDOMHTMLCollection* links = webkit_dom_document_get_elements_by_tag_name_as_html_collection(document, "link");
  if (links == nullptr) return icons;
  const gulong count = webkit_dom_html_collection_get_length(links);
  for (gulong i = 0; i < count; ++i) {
    WebKitDOMNode* node = webkit_dom_html_collection_item(links, i);
    if (!WEBKIT_DOM_IS_HTML_LINK_ELEMENT(node)) continue;
    WebKitDOMHTMLLinkElement* link = WEBKIT_DOM_HTML_LINK_ELEMENT(node);
    if (!webkit_dom_element_has_attribute(WEBKIT_DOM_ELEMENT(node), "href")) continue;
    gchar* rel = webkit_dom_html_link_element_get_rel(link);
    gchar* href = NamesIcon(rel) ? webkit_dom_html_link_element_get_href(link) : nullptr;
    if (href != nullptr && *href != '\0') icons.emplace_back(href);
    g_free(href);
    g_free(rel);
  }
  g_object_unref(links);
  G_GNUC_END_IGNORE_DEPRECATIONS
  return icons;
}

// A document that declares no icon has the one at its site's root, as
// browsers look for it.
std::string DefaultIcon(const char* page_url) {
  if (page_url == nullptr) return {};
  GUri* uri = g_uri_parse(page_url, G_URI_FLAGS_NONE, nullptr);
  if (uri == nullptr) return {};
  std::string icon;
  const gchar* scheme = g_uri_get_scheme(uri);
  if (g_strcmp0(scheme, "http") == 0 || g_strcmp0(scheme, "https") == 0) {
    gchar* root = g_uri_join(G_URI_FLAGS_NONE, scheme, nullptr, g_uri_get_host(uri), g_uri_get_port(uri),
                             "/favicon.ico", nullptr, nullptr);
    icon = root;
    g_free(root);
  }
  g_uri_unref(uri);
  return icon;
}

}  // namespace

std::vector<std::string> PageIcons(WebKitWebPage* page) {
  std::vector<std::string> icons = DeclaredIcons(page);
  if (icons.empty()) {
    std::string fallback = DefaultIcon(webkit_web_page_get_uri(page));
    if (!fallback.empty()) icons.push_back(std::move(fallback));
  }
  return icons;
}

}  // namespace korvel::webkit::wire
