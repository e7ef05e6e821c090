// WindowImplBase: a kit window built from a skin file. On WM_CREATE it loads
// GetSkinFile() from the skin folder GetSkinFolder() beside the module,
// attaches the controls to its paint manager and calls InitWindow. Messages
// go, in order, to the base's own handlers, to HandleCustomMessage, to the
// paint manager and finally to the default window procedure. Notifications
// "click" reach OnClick, which serves the caption buttons "btn_sys_close",
// "btn_sys_min", "btn_sys_max" and "btn_sys_restore".
#pragma once

#include <memory>

#include "uikit/notify_pump.h"
#include "uikit/paint_manager.h"
#include "uikit/window_wnd.h"

namespace DuiLib {

class WindowImplBase : public CWindowWnd,
                       public CNotifyPump,
                       public INotifyUI,
                       public IMessageFilterUI,
                       public IDialogBuilderCallback {
 public:
  WindowImplBase();
  ~WindowImplBase() override;

  // Called after the skin is attached, at the end of WM_CREATE.
  virtual void InitWindow() {}
  // Called when the skin's close button is clicked (or Alt+F4 turns into
  // such a click); posts WM_CLOSE.
  virtual void OnCloseWnd();
  // Called after WM_NCDESTROY: stops listening and deletes the controls.
  void OnFinalMessage(HWND hWnd) override;
  // Called for "click" notifications.
  virtual void OnClick(TNotifyUI& msg);
  // Called for "windowinit" notifications.
  virtual void OnPrepare(TNotifyUI& msg) {}
  // Called for a control under the pointer inside the caption band: true
  // keeps the point for the control, false lets the band move the window.
  // Buttons, options, edits and controls that are not kit labels or
  // containers keep it.
  virtual bool HitTestControl(CControlUI* pControl);

  // --- INotifyUI ---
  void Notify(TNotifyUI& msg) override;
  // --- IMessageFilterUI ---
  LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;
  // --- IDialogBuilderCallback ---
  CControlUI* CreateControl(LPCTSTR pstrClass) override { return nullptr; }

  CPaintManagerUI& GetPaintManager() { return m_PaintManager; }

  // --- CWindowWnd ---
  // Double clicks reach kit windows.
  UINT GetClassStyle() const override;
  // Dispatches in the order described at the top of this file.
  LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
  // Called for every message the base's own handlers leave unhandled
  // (WM_SIZE, WM_CLOSE, WM_MOUSEWHEEL and WM_TIMER among them); setting
  // bHandled stops the message there.
  virtual LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);

  // The base's own handlers, called from HandleMessage.
  virtual LRESULT OnCreate(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
  virtual LRESULT OnClose(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
  virtual LRESULT OnDestroy(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
  virtual LRESULT OnSize(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
  virtual LRESULT OnMouseWheel(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
  virtual LRESULT OnNcHitTest(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
  virtual LRESULT OnGetMinMaxInfo(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
  virtual LRESULT OnSysKeyDown(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);

 protected:
  // Called on WM_CREATE for the skin folder name (relative to the module's
  // directory) and the skin file in it.
  virtual CDuiString GetSkinFolder() = 0;
  virtual CDuiString GetSkinFile() = 0;

  CPaintManagerUI m_PaintManager;

 private:
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace DuiLib
