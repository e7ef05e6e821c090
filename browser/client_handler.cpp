// Construction, browser creation and the handler-wide state.
#include "browser/client_handler.h"

#include "include/cef_browser.h"
#include "include/cef_command_line.h"

namespace client {

namespace {
// One copy serves the whole process and has no lock, which is why it is to be set before the first
// browser exists.
RequestPolicySettings g_request_policy_settings;
}  // namespace

int ClientHandler::s_browserCount = 0;

// The command-line switch is read once here, so a handler keeps the value for life. The delegate
// is kept as a plain pointer and is not owned.
ClientHandler::ClientHandler(Delegate* delegate)
    : m_mouseCursorChangeDisabled(
          CefCommandLine::GetGlobalCommandLine()->HasSwitch("mouse-cursor-change-disabled")),
      m_resourceManager(new CefResourceManager()),
      m_delegate(delegate),
      m_initialNavigation(true) {}

void ClientHandler::SetRequestPolicySettings(const RequestPolicySettings& settings) {
  g_request_policy_settings = settings;
}

const RequestPolicySettings& ClientHandler::GetRequestPolicySettings() {
  return g_request_policy_settings;
}

int ClientHandler::GetBrowserCount() { return s_browserCount; }

// The handler is reference counted and can outlive its owner, so the pointer is cleared instead of
// relying on the handler being destroyed.
void ClientHandler::DetachDelegate() { m_delegate = nullptr; }

// Must run on the UI thread, as CreateBrowserSync requires. The edges of `rect`, relative to the
// parent's client area, become a position and a size: left 10, top 20, right 810, bottom 620 give
// 800 by 600 at (10, 20).
void ClientHandler::CreateBrowserWindow(HWND parent, const RECT& rect, const std::wstring& url) {
  CefWindowInfo window_info;
  window_info.style = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | WS_TABSTOP;
  window_info.ex_style = 0;
  window_info.x = rect.left;
  window_info.y = rect.top;
  window_info.width = rect.right - rect.left;
  window_info.height = rect.bottom - rect.top;
  window_info.parent_window = parent;
  // The engine draws into its own native child window, which fits GetRenderHandler returning null.
  window_info.windowless_rendering_enabled = false;

  CefBrowserSettings browser_settings;
  // Applies to pages that do not declare an encoding themselves.
  CefString(&browser_settings.default_encoding) = "UTF-8";

  // The owner learns the browser through BrowserCreated, not from here.
  CefBrowserHost::CreateBrowserSync(window_info, this, CefString(url), browser_settings, nullptr,
                                    nullptr);
}

bool ClientHandler::OnProcessMessageReceived(CefRefPtr<CefBrowser> browser,
                                             CefRefPtr<CefFrame> frame,
                                             CefProcessId source_process,
                                             CefRefPtr<CefProcessMessage> message) {
  return false;  // Render processes send nothing to this process.
}

bool ClientHandler::OnConsoleMessage(CefRefPtr<CefBrowser> browser, cef_log_severity_t level,
                                     const CefString& message, const CefString& source,
                                     int line) {
  return false;  // The engine's own console output stays in effect.
}

}  // namespace client
