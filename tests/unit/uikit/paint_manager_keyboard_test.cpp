/*
 * Checks what reaches the focused control: typed characters and keys, focus changes, control
 * timers and queued notifications. Keys are sent to the window, and the manager passes them to the
 * control that holds the focus, so each typing test focuses the edit first. Results are read from
 * the edit's text and from the notifications recorded by the fixture. The timer test runs on a
 * manual clock, which makes the number of ticks exact.
 */
#include <gtest/gtest.h>
#include <win32/clock.h>
#include <win32/testing/headless_user.h>

#include <string>
#include <vector>

#include "input_fixture.h"

using namespace DuiLib;
using PaintManagerKeyboardTest = uikit_test::InputFixture;

namespace {

TEST_F(PaintManagerKeyboardTest, KeyboardGoesToTheFocusedEdit) {
  // The button takes the first 100 pixels of the row, so x 200 falls in the edit.
  win32::user::ClickAt(host_.GetHWND(), 200, 20);
  win32::RunUntilIdle();
  ASSERT_EQ(edit_, host_.pm.GetFocus());
  EXPECT_TRUE(edit_->IsFocused());
  for (wchar_t ch : std::wstring(L"ab中")) {
    ::SendMessageW(host_.GetHWND(), WM_CHAR, ch, 0);
  }
  EXPECT_STREQ(L"ab中", edit_->GetText().GetData());
  ::SendMessageW(host_.GetHWND(), WM_KEYDOWN, VK_BACK, 0);
  ::SendMessageW(host_.GetHWND(), WM_KEYDOWN, VK_HOME, 0);
  ::SendMessageW(host_.GetHWND(), WM_CHAR, L'>', 0);
  ::SendMessageW(host_.GetHWND(), WM_KEYDOWN, VK_DELETE, 0);
  // Backspace leaves "ab", Home moves to the front, the typed character gives ">ab", and Delete
  // takes out the "a".
  EXPECT_STREQ(L">b", edit_->GetText().GetData());
  // Three characters, Backspace, the inserted character and Delete make six changes; Home only
  // moves the caret.
  EXPECT_EQ(6u, Heard(L"textchanged").size());
  win32::user::PressKey(host_.GetHWND(), VK_RETURN);
  win32::RunUntilIdle();
  EXPECT_EQ(std::vector<std::wstring>{L"edit"}, Heard(L"return"));
  EXPECT_EQ(6u, Heard(L"textchanged").size());  // Return changes nothing

  edit_->SetText(L"from code");
  // Setting the text from code is silent, so a handler that corrects the text does not call itself
  // again.
  EXPECT_EQ(6u, Heard(L"textchanged").size());
}

TEST_F(PaintManagerKeyboardTest, EditLimitsAndReadOnly) {
  edit_->ApplyAttributeList(L"maxchar=\"2\"");
  edit_->SetFocus();
  for (wchar_t ch : std::wstring(L"xyz\t")) {
    ::SendMessageW(host_.GetHWND(), WM_CHAR, ch, 0);
  }
  EXPECT_STREQ(L"xy", edit_->GetText().GetData());
  edit_->SetReadOnly(true);
  ::SendMessageW(host_.GetHWND(), WM_KEYDOWN, VK_BACK, 0);
  EXPECT_STREQ(L"xy", edit_->GetText().GetData());
  edit_->SetPasswordMode(true);
  // One star stands for each character, while the text itself stays readable through GetText.
  EXPECT_STREQ(L"**", edit_->GetDisplayText().GetData());
}

TEST_F(PaintManagerKeyboardTest, FocusMovesBetweenControlsWithNotifications) {
  edit_->SetFocus();
  button_->SetFocus();
  // The control losing the focus is told before the one gaining it.
  EXPECT_EQ((std::vector<std::wstring>{L"setfocus:edit", L"killfocus:edit", L"setfocus:ok"}), notifier_.Entries());
  EXPECT_FALSE(edit_->IsFocused());
  EXPECT_TRUE(button_->IsFocused());

  // Controls that cannot take the focus are refused.
  area_->SetKeyboardEnabled(false);
  area_->SetFocus();
  EXPECT_EQ(button_, host_.pm.GetFocus());
  // This button was never added to the window, so the manager must not take it as its focus.
  CButtonUI stranger;
  host_.pm.SetFocus(&stranger);
  EXPECT_EQ(button_, host_.pm.GetFocus());

  // Hiding the focused control (or its page) drops the focus.
  static_cast<CContainerUI*>(button_->GetParent())->SetVisible(false);
  EXPECT_EQ(nullptr, host_.pm.GetFocus());
  EXPECT_FALSE(button_->IsFocused());
}

TEST_F(PaintManagerKeyboardTest, ControlTimersTickThroughTheWindow) {
  // Installed before the timers are set, so that they count from the manual clock.
  win32::InstallManualClock();
  ASSERT_TRUE(button_->SetTimer(7, 100));
  // Both controls use id 7, so ticks have to be told apart by control as well as by id.
  ASSERT_TRUE(edit_->SetTimer(7, 1000));
  win32::RunUntilIdleFor(350);
  // Within 350 ms the 100 ms timer falls due at 100, 200 and 300; the other is not due before
  // 1000.
  EXPECT_EQ(3u, Heard(L"timer").size());
  EXPECT_EQ((std::vector<std::wstring>{L"ok", L"ok", L"ok"}), Heard(L"timer"));
  button_->KillTimer(7);
  win32::RunUntilIdleFor(1000);
  // The clock now stands at 1350, past the edit's first tick at 1000 and short of its second at
  // 2000. The stopped button adds nothing.
  EXPECT_EQ((std::vector<std::wstring>{L"ok", L"ok", L"ok", L"edit"}), Heard(L"timer"));
  // A window timer of the window's own is not the kit's.
  LRESULT unused = 0;
  EXPECT_FALSE(host_.pm.MessageHandler(WM_TIMER, 101, 0, unused));
}

TEST_F(PaintManagerKeyboardTest, AsynchronousNotificationsWaitForTheQueue) {
  // The last argument puts the notification in the queue instead of delivering it within the call.
  host_.pm.SendNotify(button_, L"later", 1, 2, true);
  EXPECT_TRUE(Heard(L"later").empty());
  win32::RunUntilIdle();
  EXPECT_EQ(std::vector<std::wstring>{L"ok"}, Heard(L"later"));

  // A sender that dies before delivery is not reported.
  host_.pm.SendNotify(edit_, L"later", 0, 0, true);
  // The edit goes away between queueing and delivery, so the entry must be dropped rather than
  // delivered with a dead sender.
  static_cast<CContainerUI*>(edit_->GetParent())->Remove(edit_);
  win32::RunUntilIdle();
  EXPECT_EQ(std::vector<std::wstring>{L"ok"}, Heard(L"later"));
}

}  // namespace
