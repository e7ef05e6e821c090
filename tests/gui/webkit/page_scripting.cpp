/*
 * Drives a WebKitWebView from a test by script, by key event and by snapshot. Scripts and
 * snapshots are asynchronous in WebKit: each call passes a local record to the request, and the
 * callback fills it and sets done last while PumpUntil waits up to kPatience. Key events take no
 * such wait; they are built by hand and dispatched before the call returns.
 */
#include "page_scripting.h"

#include "gui/support/pump.h"
#include "gui/support/screenshot.h"
#include "webkit_fixture.h"

namespace korvel::testing {

std::string SavePageSnapshot(WebKitWebView* view, const std::string& name) {
  struct Answer {
    bool done = false;
    cairo_surface_t* picture = nullptr;
  } answer;
  webkit_web_view_get_snapshot(
      view, WEBKIT_SNAPSHOT_REGION_VISIBLE, WEBKIT_SNAPSHOT_OPTIONS_NONE, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        auto* answer = static_cast<Answer*>(data);
        answer->picture = webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(source), result, nullptr);
        answer->done = true;
      },
      &answer);
  // A timeout and a snapshot WebKit could not make both end as an empty path.
  if (!PumpUntil([&] { return answer.done; }, kPatience) || answer.picture == nullptr) return "";
  const std::string path = ScreenshotPath(name);
  // An empty path skips the write, and a picture that was not written answers "" too.
  const bool written = !path.empty() && cairo_surface_write_to_png(answer.picture, path.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(answer.picture);
  return written ? path : "";
}

std::string Evaluate(WebKitWebView* view, const std::string& script) {
  struct Answer {
    bool done = false;
    std::string text;
  } answer;
  // -1 has WebKit measure the script up to its terminating NUL.
  webkit_web_view_evaluate_javascript(
      view, script.c_str(), -1, nullptr, nullptr, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        auto* answer = static_cast<Answer*>(data);
        GError* error = nullptr;
        JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &error);
        if (value != nullptr) {
          // The value is converted as JavaScript's String() would: 1 + 1 gives "2", and a script
          // without a result gives "undefined".
          gchar* text = jsc_value_to_string(value);
          answer->text = text;
          g_free(text);
          g_object_unref(value);
        } else {
          answer->text = std::string("error: ") + (error != nullptr ? error->message : "");
        }
        if (error != nullptr) g_error_free(error);
        answer->done = true;
      },
      &answer);
  if (!PumpUntil([&] { return answer.done; }, kPatience)) return "no answer";
  return answer.text;
}

void SendKey(WebKitWebView* view, guint keyval, guint state, GdkEventType type, guint32 time) {
  GtkWidget* toplevel = gtk_widget_get_toplevel(GTK_WIDGET(view));
  GdkDisplay* display = gtk_widget_get_display(toplevel);
  GdkEvent* event = gdk_event_new(type);
  // gdk_event_free drops a reference to the window, so the event needs one of its own.
  event->key.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(toplevel)));
  event->key.time = time;
  event->key.state = state;
  event->key.keyval = keyval;
  GdkKeymapKey* keys = nullptr;
  gint count = 0;
  // The first key that produces keyval supplies the keycode and group; if the keymap has none,
  // both stay zero.
  if (gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(display), keyval, &keys, &count) && count > 0) {
    event->key.hardware_keycode = static_cast<guint16>(keys[0].keycode);
    event->key.group = static_cast<guint8>(keys[0].group);
  }
  g_free(keys);
  gdk_event_set_device(event, gdk_seat_get_keyboard(gdk_display_get_default_seat(display)));
  // GTK hands the event to the toplevel, which passes it to its focused widget, so the view needs
  // the focus to receive the key.
  gtk_main_do_event(event);
  gdk_event_free(event);
}

}  // namespace korvel::testing
