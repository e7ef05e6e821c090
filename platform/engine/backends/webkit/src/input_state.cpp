/*
 * Keeps one InputState per view as GObject data: the first lookup creates it, and GObject calls
 * Free when the view is finalized, ending references to it.
 */
#include "input_state.h"

namespace korvel::webkit {
namespace {

constexpr char kKey[] = "korvel-input-state";

void Free(gpointer state) { delete static_cast<InputState*>(state); }

}  // namespace

InputState& InputStateOf(WebKitWebView* view) {
  auto* state = static_cast<InputState*>(g_object_get_data(G_OBJECT(view), kKey));
  if (state == nullptr) {
    state = new InputState();
    g_object_set_data_full(G_OBJECT(view), kKey, state, &Free);
  }
  return *state;
}

}  // namespace korvel::webkit
