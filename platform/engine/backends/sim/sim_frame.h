// A frame of a sim browser: its document's URL and HTML, and the counter
// that lets a newer navigation of the frame supersede an older one.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>

#include "include/cef_frame.h"

namespace korvel::sim {

class SimBrowser;

class SimFrame : public CefFrame {
 public:
  SimFrame(CefRefPtr<SimBrowser> browser, int64 id, int64 parent_id, std::string name, bool is_main);

  // Engine side.
  CefRefPtr<SimBrowser> browser();
  int64 parent_id() const { return parent_id_; }
  std::string url();
  void SetUrl(const std::string& url);
  // Starts a new navigation generation, superseding navigations of the older
  // ones; answers the new generation.
  std::uint64_t BumpGeneration();
  std::uint64_t generation();
  // The frame leaves its page: invalid from now on, its browser released.
  void Detach();

  // CefFrame:
  bool IsValid() override;
  void Undo() override;
  void Redo() override;
  void Cut() override;
  void Copy() override;
  void Paste() override;
  void Del() override;
  void SelectAll() override;
  void ViewSource() override;
  void LoadURL(const CefString& url) override;
  void LoadRequest(CefRefPtr<CefRequest> request) override;
  void ExecuteJavaScript(const CefString& code, const CefString& script_url, int start_line) override;
  bool IsMain() override { return is_main_; }
  bool IsFocused() override;
  CefString GetName() override { return name_; }
  int64 GetIdentifier() override;
  CefRefPtr<CefFrame> GetParent() override;
  CefString GetURL() override;
  CefRefPtr<CefBrowser> GetBrowser() override;
  void SendProcessMessage(CefProcessId target_process, CefRefPtr<CefProcessMessage> message) override;

 private:
  // Records an editing command the page runs on its own.
  void RunEditCommand(int command_id);

  const int64 id_;
  const int64 parent_id_;
  const std::string name_;
  const bool is_main_;
  std::mutex mutex_;
  CefRefPtr<SimBrowser> browser_;
  std::string url_;
  bool valid_ = true;
  std::uint64_t generation_ = 0;

  IMPLEMENT_REFCOUNTING(SimFrame);
};

}  // namespace korvel::sim
