// CPaintManagerUI: one per kit window. It holds the window's control tree,
// routes the window's messages to controls (mouse to the control under the
// pointer, keys to the focused control, timers to their control), sends the
// controls' notifications to the window's listeners, lays the tree out and
// paints it through the painter seam. Static state: the module instance and
// the skin folder.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "uikit/control.h"
#include "uikit/font_info.h"
#include "uikit/painter.h"

namespace DuiLib {

class CPaintManagerUI {
 public:
  CPaintManagerUI();
  // Deletes the control tree still attached.
  ~CPaintManagerUI();
  CPaintManagerUI(const CPaintManagerUI&) = delete;
  CPaintManagerUI& operator=(const CPaintManagerUI&) = delete;

  // --- process-wide ---
  static void SetInstance(HINSTANCE hInst);
  static HINSTANCE GetInstance();
  // The directory of the module's file, with a trailing backslash.
  static CDuiString GetInstancePath();
  // The skin folder; a trailing backslash is added when missing.
  static void SetResourcePath(LPCTSTR pStrPath);
  static const CDuiString& GetResourcePath();

  // --- window ---
  void Init(HWND hWnd, LPCTSTR pstrName = nullptr);
  HWND GetPaintWindow() const { return hwnd_paint_; }
  POINT GetMousePos() const { return last_mouse_pos_; }

  // --- window settings (the skin's "Window" element) ---
  SIZE GetInitSize() const { return init_size_; }
  // Also resizes the window when it exists and no tree is attached yet.
  void SetInitSize(int cx, int cy);
  const RECT& GetCaptionRect() const { return rc_caption_; }
  void SetCaptionRect(const RECT& rcCaption) { rc_caption_ = rcCaption; }
  const RECT& GetSizeBox() const { return rc_sizebox_; }
  void SetSizeBox(const RECT& rcSizeBox) { rc_sizebox_ = rcSizeBox; }
  SIZE GetRoundCorner() const { return round_corner_; }
  void SetRoundCorner(int cx, int cy) { round_corner_ = {cx, cy}; }
  SIZE GetMinInfo() const { return min_info_; }
  void SetMinInfo(int cx, int cy) { min_info_ = {cx, cy}; }
  SIZE GetMaxInfo() const { return max_info_; }
  void SetMaxInfo(int cx, int cy) { max_info_ = {cx, cy}; }
  bool IsShowShadow() const { return show_shadow_; }
  void SetShowShadow(bool bShow) { show_shadow_ = bShow; }
  // Attribute list applied to every control of that class name the builder
  // creates for this window, before the element's own attributes.
  void AddDefaultAttributeList(LPCTSTR pStrControlName, LPCTSTR pStrControlAttrList);
  LPCTSTR GetDefaultAttributeList(LPCTSTR pStrControlName) const;

  // --- fonts (the skin's "Font" entries) ---
  // Adds or replaces font `id`. An empty name or a size outside 1..1000
  // pixels is refused (false) and the table is left as it was.
  bool AddFont(int id, LPCTSTR pStrFontName, int nSize, bool bBold, bool bUnderline, bool bItalic);
  // The font of controls that name none, or one the table does not hold.
  // Until a skin sets it: "Sans", 12 pixels.
  bool SetDefaultFont(LPCTSTR pStrFontName, int nSize, bool bBold, bool bUnderline, bool bItalic);
  // Font `id` of the table, or the default font when there is none.
  const TFontInfo& GetFont(int id) const;
  const TFontInfo& GetDefaultFontInfo() const { return default_font_; }
  bool HasFont(int id) const { return fonts_.count(id) != 0; }

  // --- control tree ---
  // Makes pControl the root and initialises the whole tree (children before
  // their parent). A root attached before is deleted.
  bool AttachDialog(CControlUI* pControl);
  // Joins a subtree to this window and initialises it.
  bool InitControls(CControlUI* pControl, CControlUI* pParent = nullptr);
  // Deletes the attached tree (the window is going away).
  void DeleteRoot();
  CControlUI* GetRoot() const { return root_; }
  // Exact, case-sensitive name; depth-first from the root.
  CControlUI* FindControl(LPCTSTR pstrName) const;
  // The topmost visible, mouse-enabled control at a client point.
  CControlUI* FindControl(POINT pt) const;
  CControlUI* FindSubControlByName(CControlUI* pParent, LPCTSTR pstrName) const;

  // --- focus, capture ---
  CControlUI* GetFocus() const { return focus_; }
  // Moves the keyboard focus; the old control hears "killfocus", the new one
  // "setfocus". Hidden, disabled or keyboard-disabled controls are refused.
  void SetFocus(CControlUI* pControl);
  void SetCapture();
  void ReleaseCapture();
  bool IsCaptured() const { return captured_; }

  // --- timers of controls (sent as UIEVENT_TIMER with the control's id) ---
  bool SetTimer(CControlUI* pControl, UINT nTimerID, UINT uElapse);
  bool KillTimer(CControlUI* pControl, UINT nTimerID);
  void KillTimer(CControlUI* pControl);
  void RemoveAllTimers();

  // --- notifications ---
  bool AddNotifier(INotifyUI* pControl);
  bool RemoveNotifier(INotifyUI* pControl);
  // The sender's OnNotify first, then every notifier. Asynchronous ones are
  // delivered from a message the window posts to itself (at once when there
  // is no window).
  void SendNotify(TNotifyUI& Msg, bool bAsync = false);
  void SendNotify(CControlUI* pControl, LPCTSTR pstrMessage, WPARAM wParam = 0, LPARAM lParam = 0,
                  bool bAsync = false);

  // --- messages ---
  bool AddMessageFilter(IMessageFilterUI* pFilter);
  bool RemoveMessageFilter(IMessageFilterUI* pFilter);
  // Runs the filters, then routes the message; answers whether it was
  // consumed (lRes then holds the result).
  bool MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lRes);

  // --- layout and painting ---
  bool IsUpdateNeeded() const { return layout_needed_; }
  void NeedUpdate();
  void Invalidate();
  void Invalidate(const RECT& rcItem);
  // Lays the tree out over the client area when something asked for it (or
  // always with bForce); answers whether it did.
  bool UpdateLayout(bool bForce = false);
  // Paints the tree over rcPaint through the installed painter.
  void Paint(const RECT& rcPaint);
  // Paints for WM_PAINT: the installed painter when one is set, else the
  // display's drawing surface behind hdc when it has one, else nothing.
  void Paint(HDC hdc, const RECT& rcPaint);
  // Not owned; it then receives every paint. Null goes back to painting on
  // the display's surface (nothing on a headless display).
  void SetPainter(IPainterUI* pPainter);
  IPainterUI& GetPainter() const;
  // The skin-folder file an image description names, or null when it does
  // not exist (reported once on the debug output).
  const TImageInfo* GetImageEx(LPCTSTR pstrFile);

  // --- life cycle hooks of controls ---
  // A control leaves the window or dies: the manager drops every pointer to it.
  void ReapObjects(CControlUI* pControl);
  // Deletes a removed control now, or after the event being routed.
  void AddDelayedCleanup(CControlUI* pControl);
  bool IsDispatching() const { return dispatch_depth_ > 0; }

 private:
  class DispatchScope;
  class ControlWatch;
  struct TimerEntry {
    CControlUI* control;
    UINT id;
    UINT_PTR local_id;
  };

  bool RouteMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lRes);
  bool OnMouseMove(POINT pt, WPARAM wParam);
  bool OnMouseLeave();
  bool OnButtonDown(UINT uMsg, POINT pt, WPARAM wParam, LPARAM lParam);
  bool OnButtonUp(POINT pt, WPARAM wParam, LPARAM lParam);
  bool OnRightButton(UINT uMsg, POINT pt, WPARAM wParam, LPARAM lParam);
  bool OnMouseWheel(WPARAM wParam, LPARAM lParam);
  bool OnKey(UINT uMsg, WPARAM wParam, LPARAM lParam);
  bool OnTimer(WPARAM wParam);
  void OnWindowFocus(bool bGained);
  void DeliverAsyncNotifications();
  // Sends one event to a control; false when the manager died meanwhile.
  bool SendEvent(CControlUI* pControl, int iType, POINT pt, WPARAM wParam, LPARAM lParam, TCHAR chKey = 0);
  void FlushDelayedCleanups();
  void PaintWith(IPainterUI& painter, const RECT& rcPaint);

  HWND hwnd_paint_ = nullptr;
  CDuiString name_;
  CControlUI* root_ = nullptr;
  CControlUI* focus_ = nullptr;
  CControlUI* event_hover_ = nullptr;
  CControlUI* event_click_ = nullptr;
  CControlUI* event_rclick_ = nullptr;
  bool captured_ = false;
  bool mouse_tracking_ = false;
  bool layout_needed_ = true;
  bool in_layout_ = false;
  bool window_init_pending_ = false;  // "windowinit" goes out with the first paint of a tree
  POINT last_mouse_pos_ = {-1, -1};
  SIZE init_size_ = {0, 0};
  RECT rc_caption_ = {0, 0, 0, 0};
  RECT rc_sizebox_ = {0, 0, 0, 0};
  SIZE round_corner_ = {0, 0};
  SIZE min_info_ = {0, 0};
  SIZE max_info_ = {0, 0};
  bool show_shadow_ = false;
  std::map<CDuiString, CDuiString> default_attributes_;
  std::map<int, TFontInfo> fonts_;
  TFontInfo default_font_;
  std::vector<INotifyUI*> notifiers_;
  std::vector<IMessageFilterUI*> filters_;
  std::vector<TNotifyUI> async_notify_;
  std::vector<TimerEntry> timers_;
  UINT_PTR next_timer_id_ = 0x1000;
  std::vector<CControlUI*> delayed_cleanup_;
  std::vector<CControlUI**> watches_;  // locals of routing code that ReapObjects clears
  int dispatch_depth_ = 0;
  IPainterUI* painter_ = nullptr;
  std::map<CDuiString, std::unique_ptr<TImageInfo>> images_;  // null entry: missing file
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace DuiLib
