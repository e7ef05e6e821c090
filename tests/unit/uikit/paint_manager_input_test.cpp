/*
 * Sends mouse messages to a real kit window and checks what its controls, notifiers and filters
 * make of them. Input goes in through the headless user helpers, direct SendMessageW calls or the
 * manager's own MessageHandler. Results are read from button states, the fixture's recording
 * notifier and the events logged by the area. Several tests change the window while a message is
 * being handled, removing a button or a notifier, and check that nothing removed is called later.
 * Tests that change the layout call UpdateLayout before asking what lies under a point.
 */
#include <gtest/gtest.h>
#include <win32/clock.h>
#include <win32/testing/headless_user.h>

#include <string>
#include <vector>

#include "input_fixture.h"

using namespace DuiLib;
using PaintManagerInputTest = uikit_test::InputFixture;

namespace {

TEST_F(PaintManagerInputTest, LayoutFollowsTheClientArea) {
  EXPECT_EQ(100, button_->GetPos().right);
  EXPECT_EQ(40, button_->GetPos().bottom);
  EXPECT_EQ(400, edit_->GetPos().right);
  EXPECT_EQ(300, area_->GetPos().bottom);
  ::MoveWindow(host_.GetHWND(), 0, 0, 500, 200, TRUE);
  // No message loop runs in between, so the new size has to reach the controls within MoveWindow
  // itself.
  EXPECT_EQ(500, edit_->GetPos().right);
  EXPECT_EQ(200, area_->GetPos().bottom);
}

TEST_F(PaintManagerInputTest, ClickReachesTheButtonsOwnEventBeforeTheNotifiers) {
  std::vector<std::wstring> order;
  // Listens on the button's own OnNotify, while Window below is registered with the manager; both
  // write to one list so their order can be compared.
  struct Own {
    std::vector<std::wstring>* order;
    bool OnNotify(void* param) {
      order->push_back(L"own:" + static_cast<TNotifyUI*>(param)->sType.str());
      return true;
    }
  } own{&order};
  struct Window : INotifyUI {
    std::vector<std::wstring>* order;
    void Notify(TNotifyUI& msg) override { order->push_back(L"window:" + msg.sType.str()); }
  } window;
  window.order = &order;
  button_->OnNotify += MakeDelegate(&own, &Own::OnNotify);
  host_.pm.AddNotifier(&window);

  ASSERT_TRUE(win32::user::ClickAt(host_.GetHWND(), 20, 20));
  win32::RunUntilIdle();
  // The press moves the focus and the release makes the click. For each of the two, the button's
  // own delegate comes before the window's notifier.
  EXPECT_EQ((std::vector<std::wstring>{L"own:setfocus", L"window:setfocus", L"own:click", L"window:click"}), order);
  EXPECT_EQ(std::vector<std::wstring>{L"ok"}, Heard(L"click"));
  EXPECT_EQ(button_, host_.pm.GetFocus());
}

TEST_F(PaintManagerInputTest, HotAndPushedFollowThePointer) {
  Send(WM_MOUSEMOVE, 20, 20);
  // The mask leaves out other state bits, so only hot and pushed are compared.
  EXPECT_EQ(UINT{UISTATE_HOT}, button_->GetButtonState() & (UISTATE_HOT | UISTATE_PUSHED));
  Send(WM_LBUTTONDOWN, 20, 20, MK_LBUTTON);
  EXPECT_NE(0u, button_->GetButtonState() & UISTATE_PUSHED);
  Send(WM_MOUSEMOVE, 20, 200, MK_LBUTTON);  // dragged off: not pushed, still captured
  EXPECT_EQ(0u, button_->GetButtonState() & (UISTATE_PUSHED | UISTATE_HOT));
  // Capture is what keeps the moves coming to the button while the pointer is outside it; it lasts
  // until the release.
  EXPECT_NE(0u, button_->GetButtonState() & UISTATE_CAPTURED);
  Send(WM_MOUSEMOVE, 30, 30, MK_LBUTTON);   // and back
  EXPECT_NE(0u, button_->GetButtonState() & UISTATE_PUSHED);
  Send(WM_MOUSEMOVE, 30, 200, MK_LBUTTON);
  Send(WM_LBUTTONUP, 30, 200);  // released outside: no click
  EXPECT_TRUE(Heard(L"click").empty());
  EXPECT_EQ(0u, button_->GetButtonState() & (UISTATE_PUSHED | UISTATE_CAPTURED));
  // No state images were set, so there is none to show.
  EXPECT_STREQ(L"", button_->GetStateImage().GetData());
}

TEST_F(PaintManagerInputTest, StateImagesFollowTheState) {
  button_->ApplyAttributeList(L"normalimage=\"n.png\" hotimage=\"h.png\" pushedimage=\"p.png\" disabledimage=\"d.png\"");
  EXPECT_STREQ(L"n.png", button_->GetStateImage().GetData());
  Send(WM_MOUSEMOVE, 20, 20);
  EXPECT_STREQ(L"h.png", button_->GetStateImage().GetData());
  Send(WM_LBUTTONDOWN, 20, 20, MK_LBUTTON);
  // The pointer is still over the button, so pushed has to win over hot.
  EXPECT_STREQ(L"p.png", button_->GetStateImage().GetData());
  Send(WM_LBUTTONUP, 20, 20);
  button_->SetEnabled(false);
  // The pointer has not left the button either, so disabled wins over hot.
  EXPECT_STREQ(L"d.png", button_->GetStateImage().GetData());
}

TEST_F(PaintManagerInputTest, DoubleClickGivesTwoClicksAndADoubleClickEvent) {
  ASSERT_TRUE(win32::user::DoubleClickAt(host_.GetHWND(), 20, 20));
  win32::RunUntilIdle();
  // The second press arrives as a double-click message, yet the button must count it as a press,
  // or fast clicking would lose every other click.
  EXPECT_EQ(2u, Heard(L"click").size());
  // At y 100 the pointer is below the 40-pixel row, so this one lands on the logging area.
  ASSERT_TRUE(win32::user::DoubleClickAt(host_.GetHWND(), 20, 100));
  win32::RunUntilIdle();
  EXPECT_TRUE(area_->Saw(UIEVENT_DBLCLICK));
  EXPECT_TRUE(area_->Saw(UIEVENT_BUTTONDOWN));
}

TEST_F(PaintManagerInputTest, DisabledHiddenAndMouseDisabledControls) {
  button_->SetEnabled(false);
  win32::user::ClickAt(host_.GetHWND(), 20, 20);
  win32::RunUntilIdle();
  EXPECT_TRUE(Heard(L"click").empty());
  // A disabled button does not take the focus from a click either.
  EXPECT_EQ(nullptr, host_.pm.GetFocus());

  button_->SetEnabled(true);
  button_->SetMouseEnabled(false);
  // With the mouse disabled the button is passed over, and the row that contains it is found
  // instead.
  EXPECT_STREQ(L"HorizontalLayoutUI", host_.pm.FindControl(POINT{20, 20})->GetClass());
  button_->SetMouseEnabled(true);
  EXPECT_EQ(button_, host_.pm.FindControl(POINT{20, 20}));
  button_->SetVisible(false);
  // The edit moves only with the new layout: it then starts at 0 instead of 100 and covers x 20.
  host_.pm.UpdateLayout();
  EXPECT_EQ(edit_, host_.pm.FindControl(POINT{20, 20}));  // the edit takes the row
  EXPECT_EQ(nullptr, host_.pm.FindControl(POINT{-5, 20}));
}

TEST_F(PaintManagerInputTest, FloatChildrenAreHitFirst) {
  auto* over = new CControlUI;
  over->SetName(L"over");
  // The root starts at 0,0, so these are also client coordinates. The point 20,60 lies inside the
  // rectangle, while 70,60 is to the right of it and falls to the area underneath.
  over->ApplyAttributeList(L"float=\"true\" pos=\"10,50,60,80\"");
  static_cast<CContainerUI*>(host_.pm.GetRoot())->Add(over);
  host_.pm.UpdateLayout();
  EXPECT_EQ(over, host_.pm.FindControl(POINT{20, 60}));
  EXPECT_EQ(area_, host_.pm.FindControl(POINT{70, 60}));
}

TEST_F(PaintManagerInputTest, ButtonRemovedByItsOwnClickIsDeletedAfterTheClick) {
  struct Remover {
    CButtonUI* button;
    bool destroyed = false;
    bool OnNotify(void* param) {
      auto* msg = static_cast<TNotifyUI*>(param);
      // The same delegate also hears setfocus, which comes first; without this test the button
      // would be removed before its click.
      if (msg->sType == DUI_MSGTYPE_CLICK) {
        // The button is removed while its own notification is still running. It has to stay alive
        // until that is over, since the window's notifier is told its name after this delegate.
        static_cast<CContainerUI*>(button->GetParent())->Remove(button);
      }
      return true;
    }
    bool OnDestroy(void*) {
      destroyed = true;
      return true;
    }
  } remover{button_};
  button_->OnNotify += MakeDelegate(&remover, &Remover::OnNotify);
  button_->OnDestroy += MakeDelegate(&remover, &Remover::OnDestroy);
  win32::user::ClickAt(host_.GetHWND(), 20, 20);
  win32::RunUntilIdle();
  EXPECT_TRUE(remover.destroyed);
  EXPECT_EQ(nullptr, host_.pm.FindControl(L"ok"));
  // The click had given the button the focus, so removal has to clear it or the manager would keep
  // a dangling pointer.
  EXPECT_EQ(nullptr, host_.pm.GetFocus());
  EXPECT_EQ(std::vector<std::wstring>{L"ok"}, Heard(L"click"));
  // The pointer moving on does not reach the dead button.
  win32::user::ClickAt(host_.GetHWND(), 20, 20);
  win32::RunUntilIdle();
  EXPECT_EQ(std::vector<std::wstring>{L"ok"}, Heard(L"click"));
}

TEST_F(PaintManagerInputTest, RightClickOpensTheMenuOfControlsThatWantOne) {
  win32::user::RightClickAt(host_.GetHWND(), 20, 100);
  win32::RunUntilIdle();
  // The area does receive the context menu event, but the "menu" notification is sent only once
  // the control has asked for it.
  EXPECT_TRUE(Heard(L"menu").empty());
  EXPECT_TRUE(area_->Saw(UIEVENT_CONTEXTMENU));
  area_->SetContextMenuUsed(true);
  win32::user::RightClickAt(host_.GetHWND(), 20, 100);
  win32::RunUntilIdle();
  EXPECT_EQ(std::vector<std::wstring>{L"area"}, Heard(L"menu"));
}

TEST_F(PaintManagerInputTest, WheelReachesTheControlUnderThePointerAndIsNotConsumed) {
  // Wheel messages carry screen coordinates, unlike the other mouse messages, so the client point
  // is converted first.
  POINT screen = {50, 150};
  ::ClientToScreen(host_.GetHWND(), &screen);
  LRESULT result = 0;
  // The low word holds the keys, the high word the wheel distance. A false result means the
  // manager leaves the message to the window's further handling.
  EXPECT_FALSE(host_.pm.MessageHandler(WM_MOUSEWHEEL, MAKEWPARAM(MK_CONTROL, 120), MAKELPARAM(screen.x, screen.y),
                                       result));
  EXPECT_TRUE(area_->Saw(UIEVENT_SCROLLWHEEL));
}

TEST_F(PaintManagerInputTest, MessageFiltersSeeMessagesFirst) {
  struct Filter : IMessageFilterUI {
    UINT swallow = WM_LBUTTONDOWN;
    // The answer 42 counts only when bHandled is set; for other messages it is ignored and they go
    // on to the controls.
    LRESULT MessageHandler(UINT uMsg, WPARAM, LPARAM, bool& bHandled) override {
      bHandled = uMsg == swallow;
      return 42;
    }
  } filter;
  EXPECT_TRUE(host_.pm.AddMessageFilter(&filter));
  // A filter already in the list is refused, so the single removal below is enough to get rid of
  // it.
  EXPECT_FALSE(host_.pm.AddMessageFilter(&filter));
  EXPECT_EQ(42, Send(WM_LBUTTONDOWN, 20, 20));
  Send(WM_LBUTTONUP, 20, 20);
  // The button never saw the press, so the release alone makes no click.
  EXPECT_TRUE(Heard(L"click").empty());
  EXPECT_TRUE(host_.pm.RemoveMessageFilter(&filter));
  Send(WM_LBUTTONDOWN, 20, 20);
  Send(WM_LBUTTONUP, 20, 20);
  EXPECT_EQ(1u, Heard(L"click").size());
}

TEST_F(PaintManagerInputTest, NotifierRemovedDuringANotificationIsNotCalled) {
  struct SelfRemoving : INotifyUI {
    CPaintManagerUI* pm;
    INotifyUI* other;
    // Runs before the other notifier has had its turn, as it was added first. The round in
    // progress must therefore skip an entry removed under way.
    void Notify(TNotifyUI&) override { pm->RemoveNotifier(other); }
  } remover;
  uikit_test::RecordingNotifier late;
  remover.pm = &host_.pm;
  remover.other = &late;
  host_.pm.RemoveNotifier(&notifier_);
  host_.pm.AddNotifier(&remover);
  host_.pm.AddNotifier(&late);
  host_.pm.SendNotify(button_, L"x");
  EXPECT_TRUE(late.heard.empty());
}

}  // namespace
