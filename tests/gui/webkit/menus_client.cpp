/*
 * Answers download and context menu callbacks from settings a test makes beforehand, and logs each
 * callback as a line. Both kinds share one log, so the order of events can be checked by comparing
 * indexes. Settings must be in place before the callback arrives, since the answer is given inside
 * it.
 */
#include "menus_client.h"

namespace korvel::testing {

bool MenusClient::SawLine(const std::string& line) const { return IndexOf(line) >= 0; }

// Gives the first match, so for a repeated line such as "update" later ones are not seen; -1 means
// none.
int MenusClient::IndexOf(const std::string& line) const {
  for (size_t i = 0; i < lines_.size(); ++i) {
    if (lines_[i] == line) return static_cast<int>(i);
  }
  return -1;
}

void MenusClient::OnBeforeDownload(CefRefPtr<CefBrowser>, CefRefPtr<CefDownloadItem>, const CefString& suggested_name,
                                   CefRefPtr<CefBeforeDownloadCallback> callback) {
  // Logged before Continue, so this line precedes whatever the download reports next.
  lines_.push_back("before " + suggested_name.ToString());
  callback->Continue(download_path_, show_dialog_);
}

void MenusClient::OnDownloadUpdated(CefRefPtr<CefBrowser>, CefRefPtr<CefDownloadItem> item,
                                    CefRefPtr<CefDownloadItemCallback>) {
  last_full_path_ = item->GetFullPath().ToString();
  if (item->IsComplete()) {
    // 4096 bytes at 100 percent reads "complete 4096 100".
    lines_.push_back("complete " + std::to_string(item->GetReceivedBytes()) + " " +
                     std::to_string(item->GetPercentComplete()));
  } else if (item->IsCanceled()) {
    lines_.push_back("canceled");
  } else {
    // Holds counts from unfinished updates only; the final count is in the "complete" line.
    received_.push_back(item->GetReceivedBytes());
    lines_.push_back("update");
  }
}

void MenusClient::OnBeforeContextMenu(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>,
                                      CefRefPtr<CefContextMenuParams> params, CefRefPtr<CefMenuModel> model) {
  lines_.push_back("before menu");
  type_flags_ = params->GetTypeFlags();
  // Each menu replaces the ids of the one before, and they are read before the edits below.
  offered_ids_.clear();
  for (int i = 0; i < model->GetCount(); ++i) offered_ids_.push_back(model->GetCommandIdAt(i));
  if (clear_) {
    model->Clear();
    // Emptying wins over the removal and addition, which are skipped.
    return;
  }
  if (remove_id_ != 0) model->Remove(remove_id_);
  if (add_id_ != 0) {
    model->AddSeparator();
    model->AddItem(add_id_, add_label_);
  }
}

bool MenusClient::OnContextMenuCommand(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>, CefRefPtr<CefContextMenuParams>,
                                       int command_id, EventFlags) {
  lines_.push_back("command " + std::to_string(command_id));
  return command_handled_;
}

void MenusClient::OnContextMenuDismissed(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>) {
  lines_.push_back("dismissed");
}

}  // namespace korvel::testing
