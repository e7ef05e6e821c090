// A recording client that also writes down the key, focus and drag events
// the engine shows it, and can swallow keys, refuse focus and refuse drags.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "include/cef_drag_handler.h"
#include "include/cef_focus_handler.h"
#include "include/cef_keyboard_handler.h"
#include "recording_client.h"

namespace korvel::testing {

struct SeenDrag {
  bool is_link = false;
  bool is_file = false;
  bool is_fragment = false;
  std::string link_url;
  std::vector<std::string> files;
  std::string text;
  cef_drag_operations_mask_t mask = DRAG_OPERATION_NONE;
};

class InputClient : public RecordingClient,
                    public CefKeyboardHandler,
                    public CefFocusHandler,
                    public CefDragHandler {
 public:
  // Keys (by Windows key code) OnPreKeyEvent consumes.
  void SwallowKey(int windows_key_code) { swallowed_.insert(windows_key_code); }
  void SetRefuseFocus(bool refuse) { refuse_focus_ = refuse; }
  void SetRefuseDrags(bool refuse) { refuse_drags_ = refuse; }

  const std::vector<CefKeyEvent>& keys() const { return keys_; }
  // The key events of `type` for `windows_key_code`, in order.
  std::vector<CefKeyEvent> KeysOf(cef_key_event_type_t type, int windows_key_code) const;
  const std::vector<cef_focus_source_t>& focus_asked() const { return focus_asked_; }
  int got_focus() const { return got_focus_; }
  // OnTakeFocus's `next` of each call.
  const std::vector<bool>& took_focus() const { return took_focus_; }
  const std::vector<SeenDrag>& drags() const { return drags_; }

  // CefClient:
  CefRefPtr<CefKeyboardHandler> GetKeyboardHandler() override { return this; }
  CefRefPtr<CefFocusHandler> GetFocusHandler() override { return this; }
  CefRefPtr<CefDragHandler> GetDragHandler() override { return this; }

  // CefKeyboardHandler:
  bool OnPreKeyEvent(CefRefPtr<CefBrowser> browser, const CefKeyEvent& event, CefEventHandle os_event,
                     bool* is_keyboard_shortcut) override;

  // CefFocusHandler:
  bool OnSetFocus(CefRefPtr<CefBrowser> browser, FocusSource source) override;
  void OnGotFocus(CefRefPtr<CefBrowser> browser) override { ++got_focus_; }
  void OnTakeFocus(CefRefPtr<CefBrowser> browser, bool next) override { took_focus_.push_back(next); }

  // CefDragHandler:
  bool OnDragEnter(CefRefPtr<CefBrowser> browser, CefRefPtr<CefDragData> drag_data, DragOperationsMask mask) override;

 private:
  std::set<int> swallowed_;
  bool refuse_focus_ = false;
  bool refuse_drags_ = false;
  std::vector<CefKeyEvent> keys_;
  std::vector<cef_focus_source_t> focus_asked_;
  int got_focus_ = 0;
  std::vector<bool> took_focus_;
  std::vector<SeenDrag> drags_;

  IMPLEMENT_REFCOUNTING(InputClient);
};

}  // namespace korvel::testing
