/*
 * Each drag's progress is kept in the view's InputState, and its verdict decides which signals go
 * on to WebKit. The first motion picks a target and requests its data; when the data arrives it is
 * turned into drag data and the client is asked. Until the answer allows the drag, motions are
 * answered here and leaves and drops are kept back. Once it is allowed, a synthetic motion starts
 * WebKit off and later signals pass through.
 */
#include "drag_and_drop.h"

#include <string>
#include <vector>

#include "client_handlers.h"
#include "input_state.h"
#include "shared/drag_data_impl.h"

namespace korvel::webkit {
namespace {

// What a drag is read as, most telling first: files and links before text.
constexpr const char* kTargets[] = {"text/uri-list", "_NETSCAPE_URL", "text/x-moz-url", "text/html",
                                    "text/plain;charset=utf-8", "UTF8_STRING", "text/plain", "STRING"};

// The order of kTargets wins over the source's own order: a source listing text/plain before
// text/uri-list is still read as text/uri-list. GDK_NONE means that nothing on offer can be read.
GdkAtom BestTarget(GdkDragContext* context) {
  for (const char* name : kTargets) {
    const GdkAtom wanted = gdk_atom_intern_static_string(name);
    for (GList* item = gdk_drag_context_list_targets(context); item != nullptr; item = item->next) {
      if (GDK_POINTER_TO_ATOM(item->data) == wanted) return wanted;
    }
  }
  return GDK_NONE;
}

std::string SelectionText(GtkSelectionData* selection) {
  const gint length = gtk_selection_data_get_length(selection);
  const guchar* bytes = gtk_selection_data_get_data(selection);
  // GTK gives a negative length when the data could not be fetched; casting that to size_t would
  // ask for a huge string.
  if (bytes == nullptr || length <= 0) return {};
  return std::string(reinterpret_cast<const char*>(bytes), static_cast<size_t>(length));
}

// Splits at the first run of line breaks: "a\r\nb" returns "a" and leaves "b" in `rest`. Without a
// break the whole text is returned and `rest` is empty.
std::string FirstLine(const std::string& text, std::string* rest = nullptr) {
  const size_t end = text.find_first_of("\r\n");
  if (rest != nullptr) {
    const size_t next = text.find_first_not_of("\r\n", end == std::string::npos ? text.size() : end);
    *rest = next == std::string::npos ? std::string() : text.substr(next);
  }
  return text.substr(0, end);
}

// URIs that name local files fill the two file lists in step, so an index means the same file in
// both. Of the others only the first is kept, as the link.
void ReadUriList(GtkSelectionData* selection, engine::DragDataImpl::Contents& contents) {
  gchar** uris = gtk_selection_data_get_uris(selection);
  for (gchar** uri = uris; uri != nullptr && *uri != nullptr; ++uri) {
    if (gchar* path = g_filename_from_uri(*uri, nullptr, nullptr)) {
      gchar* name = g_path_get_basename(path);
      contents.file_paths.emplace_back(std::string(path));
      contents.file_display_names.emplace_back(std::string(name));
      g_free(name);
      g_free(path);
    } else if (contents.link_url.empty()) {
      contents.link_url = std::string(*uri);
    }
  }
  g_strfreev(uris);
}

// Asks the client about the drag now that its data is known; answers whether
// it was refused.
bool AskClient(WebKitBrowser* browser, GdkDragContext* context, CefRefPtr<CefDragData> data) {
  CefRefPtr<CefDragHandler> handler = DragHandlerOf(browser);
  if (!handler) return false;
  // The client may let go of the browser during the call; this reference keeps it until the call
  // returns.
  CefRefPtr<CefBrowser> keep(browser);
  return handler->OnDragEnter(browser, data, DragOperationsOf(gdk_drag_context_get_actions(context)));
}

// A drag not yet allowed shows no operation; WebKit does not see it.
gboolean HoldBack(GdkDragContext* context, guint time) {
  gdk_drag_status(context, static_cast<GdkDragAction>(0), time);
  return TRUE;
}

void Decide(WebKitBrowser* browser, WebKitWebView* view, GdkDragContext* context, CefRefPtr<CefDragData> data) {
  InputState& state = InputStateOf(view);
  const bool refused = !browser->IsAlive() || AskClient(browser, context, data);
  // The client's call may have taken the view from the browser, so the state is not touched again
  // unless the view is still its own.
  if (browser->view() != view) return;
  state.drag_verdict = refused ? DragVerdict::kRefused : DragVerdict::kAllowed;
  // An answer can come after the drag has left; the verdict is stored, but WebKit is not told of a
  // drag that is no longer over it.
  if (refused || !state.drag_inside) return;
  // WebKit starts with the motion the client was asked about.
  gboolean handled = FALSE;
  // This runs OnDragMotion again, so the verdict must be set first: it finds kAllowed and returns
  // FALSE, which lets WebKit's handler run.
  g_signal_emit_by_name(view, "drag-motion", context, state.drag_x, state.drag_y, state.drag_time, &handled);
}

gboolean OnDragMotion(GtkWidget* widget, GdkDragContext* context, gint x, gint y, guint time, gpointer data) {
  WebKitBrowser* browser = Of(data);
  WebKitWebView* view = WEBKIT_WEB_VIEW(widget);
  InputState& state = InputStateOf(view);
  if (state.drag != context || !state.drag_inside) {
    // Entering, or coming back: the client is asked again.
    state.drag = context;
    state.drag_inside = true;
    state.drag_verdict = DragVerdict::kUnasked;
  }
  switch (state.drag_verdict) {
    case DragVerdict::kAllowed: return FALSE;
    case DragVerdict::kRefused: return HoldBack(context, time);
    case DragVerdict::kAsking:
    case DragVerdict::kUnasked: break;
  }
  // Motions that come while the answer is pending overwrite these: after (10, 10) and then (40,
  // 20), Decide starts WebKit at (40, 20).
  state.drag_x = x;
  state.drag_y = y;
  state.drag_time = time;
  if (state.drag_verdict == DragVerdict::kUnasked) {
    const GdkAtom target = BestTarget(context);
    // With no readable target there is no data to wait for, so the client is asked at once with
    // empty contents and this same motion can already pass.
    if (target == GDK_NONE) {
      Decide(browser, view, context, new engine::DragDataImpl(engine::DragDataImpl::Contents{}, true));
      return state.drag_verdict == DragVerdict::kAllowed ? FALSE : HoldBack(context, time);
    }
    // Set before the request, so that data delivered inside the call is recognised as ours; it
    // also keeps further motions from requesting again.
    state.drag_verdict = DragVerdict::kAsking;
    gtk_drag_get_data(widget, context, target, time);
  }
  return HoldBack(context, time);
}

void OnDragDataReceived(GtkWidget* widget, GdkDragContext* context, gint, gint, GtkSelectionData* selection, guint,
                        guint, gpointer data) {
  WebKitWebView* view = WEBKIT_WEB_VIEW(widget);
  InputState& state = InputStateOf(view);
  // After the verdict, data requested by WebKit arrives through this same signal and must pass
  // untouched.
  if (state.drag != context || state.drag_verdict != DragVerdict::kAsking) return;
  // Ours, not WebKit's: it asked for nothing yet.
  g_signal_stop_emission_by_name(widget, "drag-data-received");
  gchar* target = gdk_atom_name(gtk_selection_data_get_target(selection));
  CefRefPtr<CefDragData> drag_data = DragDataOf(target != nullptr ? target : "", selection);
  g_free(target);
  Decide(Of(data), view, context, drag_data);
}

// The context and verdict stay, because GTK emits drag-leave before drag-drop too and OnDragDrop
// still needs them. WebKit hears of the leave only if it was shown the drag.
void OnDragLeave(GtkWidget* widget, GdkDragContext* context, guint, gpointer) {
  InputState& state = InputStateOf(WEBKIT_WEB_VIEW(widget));
  if (state.drag != context) return;
  state.drag_inside = false;
  if (state.drag_verdict != DragVerdict::kAllowed) g_signal_stop_emission_by_name(widget, "drag-leave");
}

gboolean OnDragDrop(GtkWidget* widget, GdkDragContext* context, gint, gint, guint time, gpointer) {
  InputState& state = InputStateOf(WEBKIT_WEB_VIEW(widget));
  if (state.drag == context && state.drag_verdict == DragVerdict::kAllowed) return FALSE;
  // Refused, or dropped before the client answered: nothing is dropped.
  state.drag = nullptr;
  // Tells the source that the drop failed and that it must not delete its data, as it would after
  // a move.
  gtk_drag_finish(context, FALSE, FALSE, time);
  return TRUE;
}

}  // namespace

CefRefPtr<CefDragData> DragDataOf(const std::string& target, GtkSelectionData* selection) {
  engine::DragDataImpl::Contents contents;
  if (target == "text/uri-list") {
    ReadUriList(selection, contents);
  } else if (target == "_NETSCAPE_URL" || target == "text/x-moz-url") {
    // A link and its title, one per line (UTF-16 from some sources).
    std::string text;
    if (target == "text/x-moz-url") {
      // The length is in bytes and the conversion counts 16-bit units, so 10 bytes are 5 units.
      // Text that cannot be converted leaves link and title empty.
      gchar* utf8 = g_utf16_to_utf8(reinterpret_cast<const gunichar2*>(gtk_selection_data_get_data(selection)),
                                    gtk_selection_data_get_length(selection) / 2, nullptr, nullptr, nullptr);
      text = utf8 != nullptr ? utf8 : "";
      g_free(utf8);
    } else {
      text = SelectionText(selection);
    }
    std::string title;
    contents.link_url = FirstLine(text, &title);
    // Cuts off whatever follows the second line: "u\nT\nx" gives the link "u" and the title "T".
    contents.link_title = FirstLine(title);
  } else if (target == "text/html") {
    contents.fragment = true;
    contents.fragment_html = SelectionText(selection);
  } else {
    // GTK converts the text to UTF-8 from the target's encoding and returns null if it cannot.
    gchar* text = reinterpret_cast<gchar*>(gtk_selection_data_get_text(selection));
    contents.fragment = true;
    contents.fragment_text = std::string(text != nullptr ? text : "");
    g_free(text);
  }
  return new engine::DragDataImpl(std::move(contents), /*read_only=*/true);
}

// Actions combine, so copy and move together give both bits; with none of these five set the
// result is DRAG_OPERATION_NONE.
cef_drag_operations_mask_t DragOperationsOf(GdkDragAction actions) {
  std::uint32_t mask = DRAG_OPERATION_NONE;
  if (actions & GDK_ACTION_COPY) mask |= DRAG_OPERATION_COPY;
  if (actions & GDK_ACTION_LINK) mask |= DRAG_OPERATION_LINK;
  if (actions & GDK_ACTION_MOVE) mask |= DRAG_OPERATION_MOVE;
  if (actions & GDK_ACTION_PRIVATE) mask |= DRAG_OPERATION_PRIVATE;
  if (actions & GDK_ACTION_ASK) mask |= DRAG_OPERATION_GENERIC;
  return static_cast<cef_drag_operations_mask_t>(mask);
}

// The browser must already have its view. The handlers get a bare pointer and hold no reference,
// so the browser must live as long as they can fire.
void ConnectDragSignals(const CefRefPtr<WebKitBrowser>& browser) {
  GtkWidget* view = GTK_WIDGET(browser->view());
  g_signal_connect(view, "drag-motion", G_CALLBACK(&OnDragMotion), browser.get());
  g_signal_connect(view, "drag-data-received", G_CALLBACK(&OnDragDataReceived), browser.get());
  g_signal_connect(view, "drag-leave", G_CALLBACK(&OnDragLeave), browser.get());
  g_signal_connect(view, "drag-drop", G_CALLBACK(&OnDragDrop), browser.get());
}

}  // namespace korvel::webkit
