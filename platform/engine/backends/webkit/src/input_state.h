// What the input code remembers about one web view: kept on the view itself
// (GObject data), so it goes when the view goes and holds no browser.
#pragma once

#include <webkit2/webkit2.h>

#include <deque>

#include "include/cef_browser.h"

namespace korvel::webkit {

// A key press let through to WebKit. WebKit hands a press the page did not
// handle back to GTK as a copy, which reaches the view's signal again: the
// copy is recognised by these fields.
struct PassedKey {
  guint keyval = 0;
  guint16 hardware_keycode = 0;
  guint state = 0;
  guint32 time = 0;
  bool operator==(const PassedKey&) const = default;
};

// Where the client's answer to a drag entering the view stands.
enum class DragVerdict {
  kUnasked,   // Entered; what is dragged is not known yet.
  kAsking,    // Its data was requested, to show the client.
  kAllowed,   // WebKit takes the drag from here.
  kRefused,   // Nothing is dropped; WebKit never sees it.
};

struct InputState {
  // Whether the page's focused element takes text (reported by its web process).
  bool editable_focused = false;
  std::deque<PassedKey> passed_keys;
  // Whole wheel notches not yet turned into zoom steps (fine-grained wheels).
  double pending_zoom_notches = 0.0;
  // The drag over the view (compared, never used: GTK owns the context).
  const void* drag = nullptr;
  bool drag_inside = false;
  DragVerdict drag_verdict = DragVerdict::kUnasked;
  // Where the last motion of a drag being asked about was, to replay it to
  // WebKit once the drag is allowed.
  gint drag_x = 0;
  gint drag_y = 0;
  guint drag_time = 0;
  // A button or key was pressed on the view since its page last opened a
  // new window (or last had an address handed to the desktop's handler): the
  // page may do that once.
  bool new_window_action_unused = false;
  bool desktop_handler_action_unused = false;
  // Why the view is about to be given focus, for the focus handler.
  cef_focus_source_t next_focus_source = FOCUS_SOURCE_SYSTEM;
};

// The state of `view`, made on first use. UI thread.
InputState& InputStateOf(WebKitWebView* view);

}  // namespace korvel::webkit
