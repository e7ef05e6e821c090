// A client that also answers downloads and edits the context menu the way a
// test sets up, writing down what it was told as short lines
// ("before file.bin", "update 1024/4096", "complete", "command 26500", ...).
#pragma once

#include <string>
#include <vector>

#include "include/cef_context_menu_handler.h"
#include "include/cef_download_handler.h"
#include "recording_client.h"

namespace korvel::testing {

class MenusClient : public RecordingClient, public CefDownloadHandler, public CefContextMenuHandler {
 public:
  // How OnBeforeDownload answers.
  void AnswerDownloads(const std::string& path, bool show_dialog) {
    download_path_ = path;
    show_dialog_ = show_dialog;
  }
  // How OnBeforeContextMenu edits the model: removes `remove_id` (0: none),
  // adds one item of its own (or empties the model).
  void EditMenu(int remove_id, int add_id, const std::string& add_label, bool clear = false) {
    remove_id_ = remove_id;
    add_id_ = add_id;
    add_label_ = add_label;
    clear_ = clear;
  }
  void SetCommandHandled(bool handled) { command_handled_ = handled; }

  const std::vector<std::string>& lines() const { return lines_; }
  bool SawLine(const std::string& line) const;
  int IndexOf(const std::string& line) const;
  // The command ids the model held before the edit.
  const std::vector<int>& offered_ids() const { return offered_ids_; }
  int type_flags() const { return type_flags_; }
  // What the last OnDownloadUpdated said.
  std::string last_full_path() const { return last_full_path_; }
  std::vector<long long> received() const { return received_; }

  // CefClient:
  CefRefPtr<CefDownloadHandler> GetDownloadHandler() override { return this; }
  CefRefPtr<CefContextMenuHandler> GetContextMenuHandler() override { return this; }

  // CefDownloadHandler:
  void OnBeforeDownload(CefRefPtr<CefBrowser> browser, CefRefPtr<CefDownloadItem> item,
                        const CefString& suggested_name, CefRefPtr<CefBeforeDownloadCallback> callback) override;
  void OnDownloadUpdated(CefRefPtr<CefBrowser> browser, CefRefPtr<CefDownloadItem> item,
                         CefRefPtr<CefDownloadItemCallback> callback) override;

  // CefContextMenuHandler:
  void OnBeforeContextMenu(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                           CefRefPtr<CefContextMenuParams> params, CefRefPtr<CefMenuModel> model) override;
  bool OnContextMenuCommand(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                            CefRefPtr<CefContextMenuParams> params, int command_id,
                            EventFlags event_flags) override;
  void OnContextMenuDismissed(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame) override;

 private:
  std::vector<std::string> lines_;
  std::string download_path_;
  bool show_dialog_ = false;
  int remove_id_ = 0;
  int add_id_ = 0;
  std::string add_label_;
  bool clear_ = false;
  bool command_handled_ = true;
  std::vector<int> offered_ids_;
  int type_flags_ = 0;
  std::string last_full_path_;
  std::vector<long long> received_;

  IMPLEMENT_REFCOUNTING(MenusClient);
};

}  // namespace korvel::testing
