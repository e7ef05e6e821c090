// Shared helpers of the UI kit tests: a clean Windows layer per test, the
// kit's debug lines, a plain window hosting a paint manager, and a skin
// folder beside the test program.
#pragma once

#include <gtest/gtest.h>
#include <win32/debug_output.h>
#include <win32/idle.h>
#include <win32/testing.h>

#include <string>
#include <vector>

#include "UIlib.h"

namespace uikit_test {

class KitTest : public ::testing::Test {
 protected:
  void SetUp() override { win32::ResetForTesting(); }
  void TearDown() override { win32::ResetForTesting(); }

  // Debug lines that contain every one of `needles`.
  static std::vector<std::wstring> DebugLinesWith(const std::vector<std::wstring>& needles) {
    std::vector<std::wstring> found;
    for (const std::wstring& line : win32::DebugOutput::Lines()) {
      bool all = true;
      for (const std::wstring& needle : needles) {
        all = all && line.find(needle) != std::wstring::npos;
      }
      if (all) {
        found.push_back(line);
      }
    }
    return found;
  }
};

// A plain window whose messages go to its paint manager first.
class HostWindow : public DuiLib::CWindowWnd {
 public:
  ~HostWindow() override {
    if (::IsWindow(hwnd_)) {
      ::DestroyWindow(hwnd_);
    }
  }
  // Creates a visible 400x300 window and attaches `root` (may be null).
  bool Open(DuiLib::CControlUI* root, int cx = 400, int cy = 300) {
    if (Create(nullptr, L"host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 10, 10, cx, cy) == nullptr) {
      return false;
    }
    if (root != nullptr) {
      pm.AttachDialog(root);
    }
    return true;
  }

  DuiLib::CPaintManagerUI pm;
  int final_messages = 0;

 protected:
  LPCTSTR GetWindowClassName() const override { return L"KitTestHost"; }
  UINT GetClassStyle() const override { return CS_DBLCLKS; }
  LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override {
    if (uMsg == WM_CREATE) {
      pm.Init(hwnd_);
      return 0;
    }
    LRESULT result = 0;
    if (pm.MessageHandler(uMsg, wParam, lParam, result)) {
      return result;
    }
    return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
  }
  void OnFinalMessage(HWND) override { ++final_messages; }
};

// A notifier that keeps what it heard.
class RecordingNotifier : public DuiLib::INotifyUI {
 public:
  void Notify(DuiLib::TNotifyUI& msg) override {
    heard.push_back({msg.sType.str(), msg.pSender != nullptr ? msg.pSender->GetName().str() : L""});
  }
  // "type:sender" entries in arrival order.
  std::vector<std::wstring> Entries() const {
    std::vector<std::wstring> out;
    for (const auto& [type, sender] : heard) {
      out.push_back(type + L":" + sender);
    }
    return out;
  }
  std::vector<std::pair<std::wstring, std::wstring>> heard;
};

// A folder beside the test program, named for this process, removed at the
// end; its path is also what GetInstancePath() + Name() gives.
class SkinFolder {
 public:
  SkinFolder();
  ~SkinFolder();
  SkinFolder(const SkinFolder&) = delete;
  SkinFolder& operator=(const SkinFolder&) = delete;

  // Relative to the program's directory, as a window's GetSkinFolder answers.
  const std::wstring& Name() const { return name_; }
  // Windows path with trailing backslash, as SetResourcePath takes it.
  std::wstring WindowsPath() const;
  void Write(const std::string& file, const std::string& content) const;
  void WritePng(const std::string& file, int width, int height) const;
  // The POSIX path of `file` inside the folder, for tests that make odd files.
  std::string PosixPath(const std::string& file) const { return posix_dir_ + "/" + file; }

 private:
  std::wstring name_;
  std::string posix_dir_;
};

}  // namespace uikit_test
