#include "editable_focus.h"

#include "hooks_wire.h"

// Followed through WebKit's DOM objects and native listeners rather than a
// page script: no script engine is started for pages that run none, and the
// page's own scripts cannot interfere.
G_GNUC_BEGIN_IGNORE_DEPRECATIONS

namespace korvel::webkit::wire {
namespace {

constexpr char kFollowed[] = "korvel-focus-followed";

// What a listener needs: the page is looked up again each time, as a
// document's listeners may outlive it.
struct Follower {
  WebKitWebExtension* extension;
  guint64 page_id;
};

bool TakesText(WebKitDOMElement* element) {
  if (element == nullptr) return false;
  if (WEBKIT_DOM_IS_HTML_ELEMENT(element) &&
      webkit_dom_html_element_get_is_content_editable(WEBKIT_DOM_HTML_ELEMENT(element))) {
    return true;
  }
  WebKitDOMDocument* document = webkit_dom_node_get_owner_document(WEBKIT_DOM_NODE(element));
  if (document != nullptr) {
    gchar* design_mode = webkit_dom_document_get_design_mode(document);
    const bool designing = g_strcmp0(design_mode, "on") == 0;
    g_free(design_mode);
    if (designing) return true;
  }
  if (WEBKIT_DOM_IS_HTML_TEXT_AREA_ELEMENT(element)) {
    WebKitDOMHTMLTextAreaElement* area = WEBKIT_DOM_HTML_TEXT_AREA_ELEMENT(element);
    return !webkit_dom_html_text_area_element_get_disabled(area) &&
           !webkit_dom_html_text_area_element_get_read_only(area);
  }
  if (!WEBKIT_DOM_IS_HTML_INPUT_ELEMENT(element)) return false;
  WebKitDOMHTMLInputElement* input = WEBKIT_DOM_HTML_INPUT_ELEMENT(element);
  if (webkit_dom_html_input_element_get_disabled(input) || webkit_dom_html_input_element_get_read_only(input)) {
    return false;
  }
  static const char* const kTextless[] = {"button", "checkbox", "color", "file",  "hidden",
                                          "image",  "radio",    "range", "reset", "submit"};
  gchar* type = webkit_dom_html_input_element_get_input_type(input);
  bool text = true;
  for (const char* textless : kTextless) text = text && g_ascii_strcasecmp(type != nullptr ? type : "", textless) != 0;
  g_free(type);
  return text;
}

void Tell(const Follower& follower, bool editable) {
  WebKitWebPage* page = webkit_web_extension_get_page(follower.extension, follower.page_id);
  if (page == nullptr) return;
  webkit_web_page_send_message_to_view(
      page, webkit_user_message_new(kEditableFocusMessageName, g_variant_new_boolean(editable)), nullptr, nullptr,
      nullptr);
}

// The element an event is aimed at (null when it is not an element), held
// for the caller: WebKit keeps no other reference to the wrapper.
WebKitDOMElement* TargetElement(WebKitDOMEvent* event) {
  WebKitDOMEventTarget* target = webkit_dom_event_get_target(event);
  if (target != nullptr && WEBKIT_DOM_IS_ELEMENT(target)) return WEBKIT_DOM_ELEMENT(target);
  if (target != nullptr) g_object_unref(target);
  return nullptr;
}

void Release(WebKitDOMElement* element) {
  if (element != nullptr) g_object_unref(element);
}

// focusout comes before the next focusin, so moving between two fields ends
// on true. Checked again on each focusin because a field can stop taking
// text (readonly, disabled) while it holds the focus.
void OnFocusIn(WebKitDOMEventTarget*, WebKitDOMEvent* event, gpointer data) {
  WebKitDOMElement* element = TargetElement(event);
  Tell(*static_cast<Follower*>(data), TakesText(element));
  Release(element);
}

void OnFocusOut(WebKitDOMEventTarget*, WebKitDOMEvent*, gpointer data) { Tell(*static_cast<Follower*>(data), false); }

void Follow(WebKitDOMDocument* document, const Follower& follower);

WebKitDOMDocument* FrameDocument(WebKitDOMElement* element) {
  if (WEBKIT_DOM_IS_HTML_IFRAME_ELEMENT(element)) {
    return webkit_dom_html_iframe_element_get_content_document(WEBKIT_DOM_HTML_IFRAME_ELEMENT(element));
  }
  if (WEBKIT_DOM_IS_HTML_FRAME_ELEMENT(element)) {
    return webkit_dom_html_frame_element_get_content_document(WEBKIT_DOM_HTML_FRAME_ELEMENT(element));
  }
  return nullptr;
}

// A frame's load event reaches its parent document's capturing listeners:
// the frame's new document is followed from then on.
void OnLoad(WebKitDOMEventTarget*, WebKitDOMEvent* event, gpointer data) {
  WebKitDOMElement* element = TargetElement(event);
  WebKitDOMDocument* document = FrameDocument(element);
  if (document != nullptr) Follow(document, *static_cast<Follower*>(data));
  Release(element);
}

void Listen(WebKitDOMDocument* document, const char* event, GCallback callback, const Follower& follower) {
  GClosure* closure = g_cclosure_new(callback, new Follower(follower),
                                     [](gpointer data, GClosure*) { delete static_cast<Follower*>(data); });
  webkit_dom_event_target_add_event_listener_with_closure(WEBKIT_DOM_EVENT_TARGET(document), event, closure, TRUE);
}

void FollowFramesOf(WebKitDOMDocument* document, const Follower& follower) {
  for (const char* tag : {"iframe", "frame"}) {
    WebKitDOMHTMLCollection* frames = webkit_dom_document_get_elements_by_tag_name_as_html_collection(document, tag);
    if (frames == nullptr) continue;
    const gulong count = webkit_dom_html_collection_get_length(frames);
    for (gulong i = 0; i < count; ++i) {
      WebKitDOMNode* node = webkit_dom_html_collection_item(frames, i);
      WebKitDOMDocument* inner = WEBKIT_DOM_IS_ELEMENT(node) ? FrameDocument(WEBKIT_DOM_ELEMENT(node)) : nullptr;
      if (inner != nullptr) Follow(inner, follower);
    }
    g_object_unref(frames);
  }
}

void Follow(WebKitDOMDocument* document, const Follower& follower) {
  if (g_object_get_data(G_OBJECT(document), kFollowed) != nullptr) return;
  g_object_set_data(G_OBJECT(document), kFollowed, GINT_TO_POINTER(1));
  Listen(document, "focusin", G_CALLBACK(&OnFocusIn), follower);
  Listen(document, "focusout", G_CALLBACK(&OnFocusOut), follower);
  Listen(document, "load", G_CALLBACK(&OnLoad), follower);
  FollowFramesOf(document, follower);
}

}  // namespace

void FollowEditableFocus(WebKitWebExtension* extension, WebKitWebPage* page) {
  WebKitDOMDocument* document = webkit_web_page_get_dom_document(page);
  if (document == nullptr) return;
  const Follower follower{extension, webkit_web_page_get_id(page)};
  Follow(document, follower);
  // A field focused while the document was still loading (autofocus).
  if (webkit_dom_document_has_focus(document) && TakesText(webkit_dom_document_get_active_element(document))) {
    Tell(follower, true);
  }
}

}  // namespace korvel::webkit::wire

G_GNUC_END_IGNORE_DEPRECATIONS
