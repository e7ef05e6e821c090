// The window the paint manager input tests click in: a 40-pixel row with a
// button "ok" (100 wide) and an edit "edit", above an event-logging area.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "UIlib.h"
#include "uikit_test_support.h"

namespace uikit_test {

using DuiLib::CButtonUI;
using DuiLib::CControlUI;
using DuiLib::CEditUI;
using DuiLib::CHorizontalLayoutUI;
using DuiLib::CVerticalLayoutUI;
using DuiLib::TEventUI;

// Logs the events it receives; lets unhandled ones go on as the kit does.
class EventLogger : public CControlUI {
 public:
  void DoEvent(TEventUI& event) override {
    events.push_back(event.Type);
    CControlUI::DoEvent(event);
  }
  bool Saw(int type) const { return std::find(events.begin(), events.end(), type) != events.end(); }
  std::vector<int> events;
};

class InputFixture : public KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    auto* root = new CVerticalLayoutUI;
    root->SetName(L"root");
    auto* row = new CHorizontalLayoutUI;
    row->SetFixedHeight(40);
    button_ = new CButtonUI;
    button_->SetName(L"ok");
    button_->SetFixedWidth(100);
    edit_ = new CEditUI;
    edit_->SetName(L"edit");
    row->Add(button_);
    row->Add(edit_);
    area_ = new EventLogger;
    area_->SetName(L"area");
    root->Add(row);
    root->Add(area_);
    ASSERT_TRUE(host_.Open(root));
    host_.pm.AddNotifier(&notifier_);
    win32::RunUntilIdle();  // the first paint ("windowinit") is not what these tests look at
    notifier_.heard.clear();
    win32::DebugOutput::Clear();
  }
  void TearDown() override {
    if (::IsWindow(host_.GetHWND())) {
      ::DestroyWindow(host_.GetHWND());
    }
    KitTest::TearDown();
  }
  LRESULT Send(UINT msg, int x, int y, WPARAM wParam = 0) {
    return ::SendMessageW(host_.GetHWND(), msg, wParam, MAKELPARAM(x, y));
  }
  std::vector<std::wstring> Heard(const std::wstring& type) const {
    std::vector<std::wstring> out;
    for (const auto& [t, sender] : notifier_.heard) {
      if (t == type) out.push_back(sender);
    }
    return out;
  }

  HostWindow host_;
  RecordingNotifier notifier_;
  CButtonUI* button_ = nullptr;
  CEditUI* edit_ = nullptr;
  EventLogger* area_ = nullptr;
};

}  // namespace uikit_test
