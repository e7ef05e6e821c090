// Relaying engine events to the delegate, the browser count and its window
// rule, popups and keyboard focus.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <map>

#include "unit/browser/handler_fixture.h"

namespace browser_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Lets a plain callable travel through CefPostTask, which accepts only CefTask objects. The
// callable is moved in and owned by the task, and reference counting keeps both alive until the
// task queue lets go of them.
class FunctionTask : public CefTask {
 public:
  explicit FunctionTask(std::function<void()> body) : body_(std::move(body)) {}
  void Execute() override { body_(); }

 private:
  std::function<void()> body_;
  IMPLEMENT_REFCOUNTING(FunctionTask);
};

// Runs `body` on the engine's IO thread and waits for it, leaving the UI
// queue untouched.
void RunOnIoThread(std::function<void()> body) {
  std::promise<void> finished;
  std::future<void> waited = finished.get_future();
  // The lambda captures the promise and the body by reference, which holds up because the wait
  // below keeps this stack frame alive until set_value has run. Calling this helper from the IO
  // thread itself would block forever, as the task could never start. When posting fails, the
  // assertion returns from this helper alone and the wait is not reached.
  ASSERT_TRUE(CefPostTask(TID_IO, CefRefPtr<CefTask>(new FunctionTask([&] {
    body();
    finished.set_value();
  }))));
  waited.wait();
}

// Tells when it is gone, so a test sees who keeps it alive.
class TrackedHandler : public client::ClientHandler {
 public:
  // The flag is written from the destructor, so the bool behind the pointer must outlive the last
  // reference, including references held by queued tasks. The test therefore declares the bool
  // ahead of the handler.
  TrackedHandler(Delegate* delegate, bool* destroyed) : ClientHandler(delegate), destroyed_(destroyed) {}
  ~TrackedHandler() override { *destroyed_ = true; }

 private:
  bool* destroyed_;
};

// Calls the handler's callbacks directly on whatever thread the caller is on, so the same sequence
// serves for both relaying and dropping. Each of the six calls is expected to yield one delegate
// event, in this order. Both smart pointers are taken by value, and those copies are released on
// return.
void RaiseDisplayEvents(CefRefPtr<client::ClientHandler> handler, CefRefPtr<CefBrowser> browser,
                        bool* auto_resize_answer) {
  CefString title("first title");
  handler->OnTitleChange(browser, title);
  // Overwrites the caller's string once the callback has returned. The expected event still says
  // "first title", so a queued relay has to carry its own copy of the text; one that kept a
  // reference would report the later value or read a dead local.
  title = "changed after the call";
  handler->OnAddressChange(browser, browser->GetMainFrame(), "https://a.test/x");
  handler->OnFullscreenModeChange(browser, true);
  *auto_resize_answer = handler->OnAutoResize(browser, CefSize(30, 40));
  handler->OnLoadingStateChange(browser, true, false, false);
  handler->OnTakeFocus(browser, false);
}

using RelayTest = HandlerTest;

TEST_F(RelayTest, IoThreadEventsReachTheDelegateLaterOnTheUiThreadInOrder) {
  CefRefPtr<CefBrowser> browser = OpenBrowser("");
  ASSERT_TRUE(browser);
  // Drops what the delegate heard while the browser opened, so the exact list compared below holds
  // relayed events alone.
  delegate_.ClearEvents();
  bool destroyed = false;
  CefRefPtr<client::ClientHandler> handler(new TrackedHandler(&delegate_, &destroyed));
  bool auto_resize_answer = false;
  RunOnIoThread([&] { RaiseDisplayEvents(handler, browser, &auto_resize_answer); });
  // The engine needs this return value at once, so the handler has to answer on the IO thread even
  // though telling the delegate about the new size waits for the UI thread.
  EXPECT_TRUE(auto_resize_answer);
  EXPECT_THAT(delegate_.events(), IsEmpty()) << "nothing reaches the delegate off the UI thread";

  // Gives up the test's own reference. The copies made during the IO call are gone too, so from
  // here only the relays still in the UI queue can keep the handler alive.
  handler = nullptr;
  EXPECT_FALSE(destroyed) << "queued relays keep the handler";
  RunLoop();
  EXPECT_THAT(delegate_.events(),
              ElementsAre("TitleChanged first title @ui", "AddressChanged https://a.test/x @ui",
                          "FullscreenChanged true @ui", "AutoResized 30x40 @ui",
                          "LoadingStateChanged true @ui", "TakeFocus false @ui"));
  // Running each relay also releases the reference it carried. A handler still alive here would
  // mean that a relay or the handler itself held on to it for good.
  EXPECT_TRUE(destroyed);
}

TEST_F(RelayTest, DetachDropsQueuedRelaysAndANullDelegateHearsNothing) {
  CefRefPtr<CefBrowser> browser = OpenBrowser("");
  ASSERT_TRUE(browser);
  delegate_.ClearEvents();
  bool answer = false;
  // Both handlers receive the same six events: one has a delegate that is taken away while relays
  // are pending, the other had none from the start.
  CefRefPtr<client::ClientHandler> detached(new client::ClientHandler(&delegate_));
  CefRefPtr<client::ClientHandler> without(new client::ClientHandler(nullptr));
  RunOnIoThread([&] {
    RaiseDisplayEvents(detached, browser, &answer);
    RaiseDisplayEvents(without, browser, &answer);
  });
  EXPECT_TRUE(answer) << "auto-resize is answered without a delegate too";
  // Detaching comes after the events are queued and before the loop runs. The relay must therefore
  // look for the delegate when it runs, not when it is posted; a pointer captured at posting time
  // would still reach the old delegate.
  detached->DetachDelegate();
  RunLoop();
  EXPECT_THAT(delegate_.events(), IsEmpty());
}

TEST_F(RelayTest, UiThreadEventsReachTheDelegateAtOnce) {
  CefRefPtr<CefBrowser> browser = OpenBrowser("");
  ASSERT_TRUE(browser);
  delegate_.ClearEvents();
  // No loop runs between the call and the check, so a handler that posted even from the UI thread
  // would leave the list empty here.
  handler_->OnTitleChange(browser, "now");
  EXPECT_THAT(delegate_.events(), ElementsAre("TitleChanged now @ui"));
}

// Records the parent each subclassed window had when it was destroyed.
std::map<HWND, HWND>& ParentAtDestroy() {
  // A window procedure receives no context argument from the test, so what it records has to sit
  // in storage it can reach by window handle.
  static std::map<HWND, HWND> parents;
  return parents;
}
// Holds the procedure each window had before WatchParent replaced it, so that messages can be
// passed on to it.
std::map<HWND, WNDPROC>& OriginalProcs() {
  static std::map<HWND, WNDPROC> procs;
  return procs;
}

LRESULT CALLBACK RecordParentProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // The lookup relies on WatchParent having stored an entry first. For an unknown window,
  // operator[] would insert a null procedure.
  WNDPROC original = OriginalProcs()[window];
  // The parent is read while WM_DESTROY is being handled because the window still exists then;
  // after destruction the handle could no longer be asked. The message is passed on afterwards, so
  // the window's normal teardown still happens.
  if (message == WM_DESTROY) ParentAtDestroy()[window] = GetParent(window);
  return CallWindowProcW(original, window, message, wparam, lparam);
}

void WatchParent(HWND window) {
  // SetWindowLongPtrW returns the procedure it replaces, and that is what gets stored. Call this
  // once per window: a second call would store RecordParentProc as its own original and make it
  // call itself without end.
  OriginalProcs()[window] = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RecordParentProc)));
}

using BrowserCountTest = HandlerTest;

TEST_F(BrowserCountTest, OnlyTheLastBrowserKeepsItsParentWhileClosing) {
  // Both maps last for the whole process and Windows may reuse handle values, so entries from an
  // earlier run could pass for this test's windows.
  ParentAtDestroy().clear();
  OriginalProcs().clear();
  CefRefPtr<CefBrowser> first = OpenBrowser("");
  CefRefPtr<CefBrowser> second = OpenBrowser("");
  ASSERT_TRUE(first && second);
  EXPECT_EQ(client::ClientHandler::GetBrowserCount(), 2);
  // The handles are fetched while the windows exist, since they serve as map keys after the
  // windows are gone.
  const HWND first_window = first->GetHost()->GetWindowHandle();
  const HWND second_window = second->GetHost()->GetWindowHandle();
  WatchParent(first_window);
  WatchParent(second_window);

  first->GetHost()->CloseBrowser(false);
  RunLoop();
  EXPECT_EQ(client::ClientHandler::GetBrowserCount(), 1);
  // The entry has to be checked before it is read: operator[] would add a null parent for a window
  // that was never destroyed, and the next expectation would then pass for the wrong reason.
  ASSERT_EQ(ParentAtDestroy().count(first_window), 1u);
  EXPECT_EQ(ParentAtDestroy()[first_window], nullptr);

  second->GetHost()->CloseBrowser(false);
  RunLoop();
  EXPECT_EQ(client::ClientHandler::GetBrowserCount(), 0);
  ASSERT_EQ(ParentAtDestroy().count(second_window), 1u);
  // With the count at one when closing began, the window still has the fixture's window as its
  // parent. The first browser closed while the count was two and had lost its parent by the time
  // it was destroyed.
  EXPECT_EQ(ParentAtDestroy()[second_window], parent_);

  const std::string first_id = std::to_string(first->GetIdentifier());
  const std::string second_id = std::to_string(second->GetIdentifier());
  // The shortened name picks up both the closing and the closed events. The list fixes closing
  // before closed for each browser, and the first browser's pair before the second's.
  EXPECT_THAT(delegate_.events("BrowserClos"),
              ElementsAre("BrowserClosing " + first_id + " @ui", "BrowserClosed " + first_id + " @ui",
                          "BrowserClosing " + second_id + " @ui", "BrowserClosed " + second_id + " @ui"));
  EXPECT_TRUE(korvel::sim::Record(first).closed);
  EXPECT_TRUE(korvel::sim::Record(second).closed);
}

using PopupTest = HandlerTest;

TEST_F(PopupTest, DelegateDecidesAndPopupsReportToTheSameDelegate) {
  struct Case {
    bool with_delegate;
    bool cancel;
    bool expect_popup;
  };
  // The case without a delegate has to come last, because detaching changes the shared handler and
  // nothing in the loop attaches the delegate again. It also shows that a missing delegate means
  // the popup is allowed.
  const Case cases[] = {{true, true, false}, {true, false, true}, {false, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("delegate=") + (c.with_delegate ? "yes" : "no") + " cancel=" + (c.cancel ? "yes" : "no"));
    if (!c.with_delegate) handler_->DetachDelegate();
    delegate_.cancel_popups = c.cancel;
    CefRefPtr<CefBrowser> opener = OpenBrowser("");
    if (!c.with_delegate) {
      // With the delegate detached, the opener is taken from the simulator's own list of live
      // browsers, where the last entry is used.
      opener = korvel::sim::LiveBrowsers().back();
    }
    ASSERT_TRUE(opener);
    delegate_.ClearEvents();
    korvel::sim::PopupRequest request;
    request.url = "https://popup.test/";
    auto ticket = korvel::sim::OpenPopup(opener, request);
    RunLoop();
    ASSERT_TRUE(ticket.done());
    EXPECT_EQ(ticket.value().cancelled, !c.expect_popup);
    // A popup id of zero stands for no popup, so the id must agree with the cancelled flag in each
    // case.
    EXPECT_EQ(ticket.value().popup_id != 0, c.expect_popup);
    if (c.with_delegate) {
      std::vector<std::string> expected = {"PopupRequested https://popup.test/ @ui"};
      if (c.expect_popup) expected.push_back("BrowserCreated " + std::to_string(ticket.value().popup_id) + " @ui");
      // Opening a popup may raise other events as well. Only the request and the creation are
      // kept, in the order heard, so the comparison fixes that order without depending on the
      // rest.
      std::vector<std::string> heard;
      for (const std::string& line : delegate_.events()) {
        if (line.rfind("PopupRequested", 0) == 0 || line.rfind("BrowserCreated", 0) == 0) heard.push_back(line);
      }
      EXPECT_EQ(heard, expected);
    } else {
      EXPECT_THAT(delegate_.events(), IsEmpty());
      // No delegate can report the popup here, so the simulator's record has to prove that it was
      // created, and as a popup.
      EXPECT_TRUE(korvel::sim::Record(korvel::sim::FindBrowser(ticket.value().popup_id)).is_popup);
    }
    // The handler and the delegate are shared by all cases, so each one closes its browsers and
    // clears the delegate's memory of them before the next one opens its own.
    CloseAll();
    delegate_.ForgetBrowsers();
  }
}

class NoActivateTest : public HandlerTest {
 protected:
  std::wstring CommandLine() const override {
    return L"korvel.exe --no-activate --mouse-cursor-change-disabled";
  }
};

TEST_F(NoActivateTest, FocusIsRefusedUntilTheFirstLoadStops) {
  korvel::sim::SetSite("https://a.test/", korvel::sim::SiteEntry::Page("<title>A</title>"));
  CefRefPtr<CefBrowser> browser = OpenBrowser("");
  ASSERT_TRUE(browser);
  EXPECT_TRUE(korvel::sim::Record(browser).mouse_cursor_change_disabled);
  // Nothing has been loaded in this browser yet, so the request is turned down and the refusal
  // count goes from 0 to 1.
  browser->GetHost()->SetFocus(true);
  RunLoop();
  EXPECT_EQ(korvel::sim::Record(browser).focus_refusals, 1);
  EXPECT_FALSE(korvel::sim::Record(browser).focused);

  // The load's own request for focus still comes before it stops.
  browser->GetMainFrame()->LoadURL("https://a.test/");
  RunLoop();
  // A snapshot taken once the load is over. Its count of 2 is the explicit request above plus the
  // one made by the load itself; the next request must succeed and leave the count at 2.
  const korvel::sim::BrowserRecord after_load = korvel::sim::Record(browser);
  EXPECT_EQ(after_load.focus_refusals, 2);
  browser->GetHost()->SetFocus(true);
  RunLoop();
  EXPECT_TRUE(korvel::sim::Record(browser).focused);
  EXPECT_EQ(korvel::sim::Record(browser).focus_refusals, after_load.focus_refusals);

  // A second handler on the same browser starts out refusing although the first has already seen a
  // load stop, so the state belongs to the handler and not to the browser. Returning true from
  // OnSetFocus means that focus is refused.
  CefRefPtr<client::ClientHandler> fresh(new client::ClientHandler(nullptr));
  fresh->OnLoadingStateChange(browser, true, false, false);
  EXPECT_TRUE(fresh->OnSetFocus(browser, FOCUS_SOURCE_SYSTEM)) << "still loading";
  fresh->OnLoadingStateChange(browser, false, false, false);
  EXPECT_FALSE(fresh->OnSetFocus(browser, FOCUS_SOURCE_SYSTEM));
}

using FocusTest = HandlerTest;

TEST_F(FocusTest, WithoutTheSwitchesFocusIsAllowedAndCursorChangesStayOn) {
  korvel::sim::SetSite("https://a.test/", korvel::sim::SiteEntry::Page("<title>A</title>"));
  // Asked before any load and with no browser at all: without the switch the answer depends on
  // neither.
  EXPECT_FALSE(handler_->OnSetFocus(nullptr, FOCUS_SOURCE_NAVIGATION));
  CefRefPtr<CefBrowser> browser = OpenBrowser("https://a.test/");
  ASSERT_TRUE(browser);
  browser->GetHost()->SetFocus(true);
  RunLoop();
  const korvel::sim::BrowserRecord record = korvel::sim::Record(browser);
  EXPECT_EQ(record.focus_refusals, 0);
  EXPECT_TRUE(record.focused);
  EXPECT_FALSE(record.mouse_cursor_change_disabled);
}

}  // namespace
}  // namespace browser_test
