// Downloads, drag and drop, and keys, settled without the delegate; messages
// to the user are shown as alerts in the page.
#include "browser/client_handler.h"
#include "browser/diagnostics.h"

namespace client {

namespace {
const char kDragRefusedMessage[] = "cefclient blocks dragging of URLs and files  禁止拖放url和文件";
const char kSpaceBarMessage[] = "You pressed the space bar!";
}  // namespace

// CefDownloadHandler

void ClientHandler::OnBeforeDownload(CefRefPtr<CefBrowser> browser,
                                     CefRefPtr<CefDownloadItem> download_item,
                                     const CefString& suggested_name,
                                     CefRefPtr<CefBeforeDownloadCallback> callback) {
  // The user always chooses where to save, starting from the suggested name.
  callback->Continue(suggested_name, true);
}

void ClientHandler::OnDownloadUpdated(CefRefPtr<CefBrowser> browser,
                                      CefRefPtr<CefDownloadItem> download_item,
                                      CefRefPtr<CefDownloadItemCallback> callback) {
  if (!download_item->IsComplete()) {
    return;
  }
  const std::string message =
      "File \"" + download_item->GetFullPath().ToString() + "\" downloaded successfully.";
  AlertInBrowser(browser, message);
}

// CefDragHandler

bool ClientHandler::OnDragEnter(CefRefPtr<CefBrowser> browser, CefRefPtr<CefDragData> drag_data,
                                DragOperationsMask mask) {
  if ((mask & DRAG_OPERATION_LINK) && !drag_data->IsFragment()) {
    AlertInBrowser(browser, kDragRefusedMessage);
    return true;
  }
  return false;
}

void ClientHandler::OnDraggableRegionsChanged(CefRefPtr<CefBrowser> browser,
                                              CefRefPtr<CefFrame> frame,
                                              const std::vector<CefDraggableRegion>& regions) {
  RelayDraggableRegionsChanged(regions);
}

// CefKeyboardHandler

bool ClientHandler::OnPreKeyEvent(CefRefPtr<CefBrowser> browser, const CefKeyEvent& event,
                                  CefEventHandle os_event, bool* is_keyboard_shortcut) {
  if (!event.focus_on_editable_field && event.windows_key_code == VK_SPACE) {
    if (event.type == KEYEVENT_RAWKEYDOWN) {
      AlertInBrowser(browser, kSpaceBarMessage);
    }
    return true;  // No space key event reaches the page, so it does not scroll.
  }
  return false;
}

}  // namespace client
