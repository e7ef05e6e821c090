/*
 * Writes down the key, focus and drag events it is shown and answers with the verdict set
 * beforehand. Recording comes before the answer, so swallowed keys and refused focus or drags are
 * in the logs too. The logs are not cleared here, so a test that wants only new events compares
 * with an earlier size.
 */
#include "input_client.h"

namespace korvel::testing {

std::vector<CefKeyEvent> InputClient::KeysOf(cef_key_event_type_t type, int windows_key_code) const {
  std::vector<CefKeyEvent> found;
  for (const CefKeyEvent& key : keys_) {
    if (key.type == type && key.windows_key_code == windows_key_code) found.push_back(key);
  }
  return found;
}

bool InputClient::OnPreKeyEvent(CefRefPtr<CefBrowser>, const CefKeyEvent& event, CefEventHandle os_event,
                                bool*) {
  keys_.push_back(event);
  // Only the key code counts, whatever the event type or modifiers.
  return swallowed_.count(event.windows_key_code) > 0;
}

bool InputClient::OnSetFocus(CefRefPtr<CefBrowser>, FocusSource source) {
  focus_asked_.push_back(source);
  return refuse_focus_;
}

bool InputClient::OnDragEnter(CefRefPtr<CefBrowser>, CefRefPtr<CefDragData> drag_data, DragOperationsMask mask) {
  SeenDrag seen;
  seen.is_link = drag_data->IsLink();
  seen.is_file = drag_data->IsFile();
  seen.is_fragment = drag_data->IsFragment();
  seen.link_url = drag_data->GetLinkURL().ToString();
  std::vector<CefString> names;
  if (drag_data->GetFileNames(names)) {
    for (const CefString& name : names) seen.files.push_back(name.ToString());
  }
  seen.text = drag_data->GetFragmentText().ToString();
  seen.mask = mask;
  drags_.push_back(seen);
  return refuse_drags_;
}

}  // namespace korvel::testing
