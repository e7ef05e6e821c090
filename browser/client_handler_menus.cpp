// The page's context menu and the developer tools it opens and closes.
#include "browser/client_handler.h"
#include "include/cef_task.h"
#include "include/wrapper/cef_closure_task.h"

namespace client {

// CefContextMenuHandler

void ClientHandler::OnBeforeContextMenu(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                        CefRefPtr<CefContextMenuParams> params,
                                        CefRefPtr<CefMenuModel> model) {
  // Both removals come before the count below, so a menu they leave empty gets no separator at its
  // top.
  model->Remove(MENU_ID_PRINT);
  model->Remove(MENU_ID_VIEW_SOURCE);

  if (params->GetTypeFlags() & (CM_TYPEFLAG_PAGE | CM_TYPEFLAG_FRAME)) {
    if (model->GetCount() > 0) {
      model->AddSeparator();
    }
    model->AddItem(CMD_SHOW_DEVTOOLS, L"显示开发者工具");
    model->AddItem(CMD_CLOSE_DEVTOOLS, L"关闭开发者工具");
  }

  // The owner runs last and sees the finished menu. A command it adds under an id of its own falls
  // to the default case of OnContextMenuCommand.
  if (m_delegate) {
    m_delegate->ContextMenuOpening(model);
  }
}

bool ClientHandler::OnContextMenuCommand(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                         CefRefPtr<CefContextMenuParams> params, int command_id,
                                         EventFlags event_flags) {
  switch (command_id) {
    case CMD_SHOW_DEVTOOLS:
      ShowDevToolsFor(browser);
      return true;
    case CMD_CLOSE_DEVTOOLS:
      CloseDevToolsFor(browser);
      return true;
    default:
      return false;  // The engine runs its own command.
  }
}

// Developer tools

void ClientHandler::ShowDevToolsFor(CefRefPtr<CefBrowser> browser) {
  // Off the UI thread the method posts itself and returns; the second run passes this test. The
  // bound reference keeps the handler alive until then.
  if (!CefCurrentlyOn(TID_UI)) {
    CefPostTask(TID_UI, CefCreateClosureTask(base::Bind(&ClientHandler::ShowDevToolsFor,
                                                        CefRefPtr<ClientHandler>(this), browser)));
    return;
  }

  CefWindowInfo window_info;
  CefRefPtr<CefClient> client;
  CefBrowserSettings settings;

  CefRefPtr<CefBrowserHost> host = browser->GetHost();
  // Tools already open are only brought forward; the engine then ignores the
  // window info, client and settings.
  if (!host->HasDevTools()) {
    // Without an owner to describe the window nothing opens, just as when PrepareDevToolsWindow
    // keeps its default answer of false.
    if (!m_delegate) {
      return;
    }
    if (!m_delegate->PrepareDevToolsWindow(browser, window_info, client, settings)) {
      return;
    }
  }
  // The point (0, 0) counts as empty, so no particular element is inspected.
  host->ShowDevTools(window_info, client, settings, CefPoint(0, 0));
}

// Unlike ShowDevToolsFor, this stays on the calling thread, and so does the call to the owner.
// DevToolsClosed is sent even when no tools were open.
void ClientHandler::CloseDevToolsFor(CefRefPtr<CefBrowser> browser) {
  browser->GetHost()->CloseDevTools();
  if (m_delegate) {
    m_delegate->DevToolsClosed();
  }
}

}  // namespace client
