/*
 * Follows browsers from creation to release in the simulated engine. Work is queued by a call on
 * the host and carried out when RunLoop is called, so the tests look at the client's recorded
 * events both before and after the loop to show which steps are immediate. Each recorded line ends
 * with the thread it ran on, and the close events also tell whether the window still existed.
 * Windows, live browser counts and object counts are checked next to the events.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

#include "unit/sim/sim_fixture.h"

namespace sim_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class LifecycleTest : public SimTest {
 protected:
  // Gives the identifier as text, since the recorded event lines contain it and it is known only
  // after creation.
  std::string Id(CefRefPtr<CefBrowser> browser) { return std::to_string(browser->GetIdentifier()); }
};

TEST_F(LifecycleTest, CreateBrowserSyncAnnouncesBeforeReturningAndLoadsFromTheLoop) {
  korvel::sim::SetSite("https://a.test/", korvel::sim::SiteEntry::Page("<title>A</title>"));
  CefRefPtr<CefBrowser> browser = CreateBrowser(client_.get(), "https://a.test/");
  ASSERT_TRUE(browser);
  // The loop has not run yet, so this event was sent from within the synchronous call. The title
  // arrives only after RunLoop.
  EXPECT_THAT(client_->events(), ElementsAre("OnAfterCreated " + Id(browser) + " @ui"));
  ASSERT_EQ(client_->created().size(), 1u);
  EXPECT_TRUE(client_->created()[0]->IsSame(browser));
  RunLoop();
  EXPECT_THAT(client_->events({"OnTitleChange"}), ElementsAre("OnTitleChange A @ui"));
}

TEST_F(LifecycleTest, CreateBrowserAnnouncesLaterFromTheLoop) {
  CefWindowInfo info;
  info.SetAsChild(parent_, RECT{0, 0, 100, 100});
  EXPECT_TRUE(CefBrowserHost::CreateBrowser(info, client_.get(), "about:blank", CefBrowserSettings(), nullptr, nullptr));
  EXPECT_THAT(client_->created(), IsEmpty());
  // The browser already counts as live while its OnAfterCreated is still waiting for the loop.
  EXPECT_EQ(korvel::sim::LiveBrowserCount(), 1);
  RunLoop();
  ASSERT_EQ(client_->created().size(), 1u);
  EXPECT_EQ(client_->events().front(), "OnAfterCreated " + Id(client_->created()[0]) + " @ui");
}

TEST_F(LifecycleTest, BrowserWindowIsAChildWithTheGivenStyleAndRectangle) {
  CefWindowInfo info;
  info.SetAsChild(parent_, RECT{10, 20, 310, 220});
  CefRefPtr<CefBrowser> browser =
      CefBrowserHost::CreateBrowserSync(info, client_.get(), "", CefBrowserSettings(), nullptr, nullptr);
  ASSERT_TRUE(browser);
  HWND window = browser->GetHost()->GetWindowHandle();
  ASSERT_TRUE(IsWindow(window));
  EXPECT_EQ(GetParent(window), parent_);
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE)) & WS_CHILD, static_cast<DWORD>(WS_CHILD));
  RECT client{};
  GetClientRect(window, &client);
  // The client area equals the rectangle's extent, 310 - 10 = 300 by 220 - 20 = 200, so the child
  // window has no border that takes space.
  EXPECT_EQ(client.right - client.left, 300);
  EXPECT_EQ(client.bottom - client.top, 200);
}

TEST_F(LifecycleTest, WithoutParentTheWindowIsTopLevel) {
  CefWindowInfo info;
  info.SetAsPopup(nullptr, "alone");
  CefRefPtr<CefBrowser> browser =
      CefBrowserHost::CreateBrowserSync(info, client_.get(), "", CefBrowserSettings(), nullptr, nullptr);
  ASSERT_TRUE(browser);
  EXPECT_EQ(GetParent(browser->GetHost()->GetWindowHandle()), nullptr);
}

TEST_F(LifecycleTest, CreationIsRefusedWithAGoneParentOffTheUiThreadOrWithoutTheEngine) {
  CefWindowInfo info;
  info.SetAsChild(parent_, RECT{0, 0, 10, 10});
  // The info still holds the handle of the destroyed parent; creation must notice this and return
  // null instead of making a top-level window.
  DestroyWindow(parent_);
  EXPECT_FALSE(CefBrowserHost::CreateBrowserSync(info, client_.get(), "", CefBrowserSettings(), nullptr, nullptr));

  CefWindowInfo top_level;
  CefRefPtr<CefBrowser> from_other_thread;
  // The join comes before the check, so the lambda's write through the captured reference is
  // finished when it is read.
  std::thread([&] {
    from_other_thread =
        CefBrowserHost::CreateBrowserSync(top_level, client_.get(), "", CefBrowserSettings(), nullptr, nullptr);
  }).join();
  EXPECT_FALSE(from_other_thread);

  // After shutdown both ways of creating fail, the synchronous one with null and the other with
  // false.
  CefShutdown();
  EXPECT_FALSE(CefBrowserHost::CreateBrowserSync(top_level, client_.get(), "", CefBrowserSettings(), nullptr, nullptr));
  EXPECT_FALSE(CefBrowserHost::CreateBrowser(top_level, client_.get(), "", CefBrowserSettings(), nullptr, nullptr));
  EXPECT_EQ(korvel::sim::LiveBrowserCount(), 0);
}

TEST_F(LifecycleTest, CloseRunsDoCloseThenDestroysTheWindowThenOnBeforeClose) {
  CefRefPtr<CefBrowser> browser = LoadedBrowser("");
  HWND window = browser->GetHost()->GetWindowHandle();
  browser->GetHost()->CloseBrowser(false);
  // CloseBrowser only queues the close; DoClose is not called from inside it.
  EXPECT_THAT(client_->events(), IsEmpty());
  RunLoop();
  // DoClose sees the window, OnBeforeClose no longer does. A client can therefore still use the
  // handle in the first but not in the second.
  EXPECT_THAT(client_->events(), ElementsAre("DoClose " + Id(browser) + " window=true @ui",
                                             "OnBeforeClose " + Id(browser) + " window=false @ui"));
  EXPECT_FALSE(IsWindow(window));
  // The host object outlives the window as long as the browser is referenced, but its handle reads
  // as null.
  ASSERT_TRUE(browser->GetHost());
  EXPECT_EQ(browser->GetHost()->GetWindowHandle(), nullptr);
  EXPECT_EQ(korvel::sim::LiveBrowserCount(), 0);
  EXPECT_TRUE(korvel::sim::Record(browser).closed);

  // A second request does nothing.
  client_->ClearEvents();
  browser->GetHost()->CloseBrowser(true);
  RunLoop();
  EXPECT_THAT(client_->events(), IsEmpty());
}

TEST_F(LifecycleTest, DoCloseAnsweringTrueWaitsForTheEmbedderToDestroyTheWindow) {
  // Answering true leaves the window to the client: the engine stops after DoClose, and
  // OnBeforeClose comes only once the window has been destroyed.
  client_->answers.do_close = true;
  CefRefPtr<CefBrowser> browser = LoadedBrowser("");
  HWND window = browser->GetHost()->GetWindowHandle();
  browser->GetHost()->CloseBrowser(false);
  RunLoop();
  EXPECT_THAT(client_->events(), ElementsAre("DoClose " + Id(browser) + " window=true @ui"));
  EXPECT_TRUE(IsWindow(window));
  DestroyWindow(window);
  RunLoop();
  EXPECT_THAT(client_->events({"OnBeforeClose"}), ElementsAre("OnBeforeClose " + Id(browser) + " window=false @ui"));
}

TEST_F(LifecycleTest, DestroyingTheParentClosesTheBrowserFromTheLoop) {
  CefRefPtr<CefBrowser> browser = LoadedBrowser("");
  DestroyWindow(parent_);
  EXPECT_THAT(client_->events(), IsEmpty());
  RunLoop();
  // Here the window went down together with its parent, so even DoClose reports window=false. The
  // events still wait for the loop, as nothing was sent from within DestroyWindow.
  EXPECT_THAT(client_->events(), ElementsAre("DoClose " + Id(browser) + " window=false @ui",
                                             "OnBeforeClose " + Id(browser) + " window=false @ui"));
  EXPECT_TRUE(korvel::sim::Record(browser).window_destroyed_from_outside);
  EXPECT_EQ(korvel::sim::LiveBrowserCount(), 0);
}

TEST_F(LifecycleTest, DevToolsAreASecondBrowserOnTheCallersWindowAndClient) {
  korvel::sim::SetSite("https://a.test/", korvel::sim::SiteEntry::Page("<title>A</title>"));
  CefRefPtr<CefBrowser> inspected = LoadedBrowser("https://a.test/");
  CefRefPtr<RecordingClient> tools_client = new RecordingClient(&clients_alive_);
  HWND tools_parent = MakeParentWindow();
  CefWindowInfo info;
  info.SetAsChild(tools_parent, RECT{0, 0, 400, 300});
  // The tools get their own client and parent, which is why the inspected browser's client must
  // see no OnAfterCreated for them.
  inspected->GetHost()->ShowDevTools(info, tools_client.get(), CefBrowserSettings(), CefPoint());
  EXPECT_TRUE(inspected->GetHost()->HasDevTools());
  RunLoop();
  ASSERT_EQ(tools_client->created().size(), 1u);
  CefRefPtr<CefBrowser> tools = tools_client->created()[0];
  EXPECT_EQ(GetParent(tools->GetHost()->GetWindowHandle()), tools_parent);
  EXPECT_THAT(tools_client->events({"OnTitleChange"}), ElementsAre("OnTitleChange DevTools - https://a.test/ @ui"));
  EXPECT_THAT(client_->events({"OnAfterCreated"}), IsEmpty());

  // Showing them again only brings them forward.
  inspected->GetHost()->ShowDevTools(CefWindowInfo(), nullptr, CefBrowserSettings(), CefPoint());
  RunLoop();
  // The second call passed an empty window info and no client, yet no new browser appears; the
  // record counts one bring-forward instead.
  EXPECT_EQ(tools_client->created().size(), 1u);
  EXPECT_EQ(korvel::sim::Record(inspected).devtools_brought_forward, 1);

  inspected->GetHost()->CloseDevTools();
  // HasDevTools turns false at once, while the tools' close events need another run of the loop.
  EXPECT_FALSE(inspected->GetHost()->HasDevTools());
  RunLoop();
  EXPECT_THAT(tools_client->events({"DoClose", "OnBeforeClose"}),
              ElementsAre("DoClose " + Id(tools) + " window=true @ui",
                          "OnBeforeClose " + Id(tools) + " window=false @ui"));
  EXPECT_EQ(korvel::sim::LiveBrowserCount(), 1);
}

TEST_F(LifecycleTest, ClosingTheInspectedBrowserClosesItsDevTools) {
  CefRefPtr<CefBrowser> inspected = LoadedBrowser("");
  CefWindowInfo info;
  info.SetAsChild(parent_, RECT{0, 0, 10, 10});
  inspected->GetHost()->ShowDevTools(info, client_.get(), CefBrowserSettings(), CefPoint());
  RunLoop();
  // The inspected browser and its tools share one client here, so after the close that client must
  // have received two OnBeforeClose events.
  EXPECT_EQ(korvel::sim::LiveBrowserCount(), 2);
  inspected->GetHost()->CloseBrowser(false);
  RunLoop();
  EXPECT_EQ(korvel::sim::LiveBrowserCount(), 0);
  EXPECT_EQ(client_->events({"OnBeforeClose"}).size(), 2u);
}

TEST_F(LifecycleTest, ShutdownFinishesClosesInProgressAndReleasesEverything) {
  CefRefPtr<CefBrowser> closing = LoadedBrowser("");
  CefRefPtr<CefBrowser> open = CreateBrowser(client_.get(), "");
  closing->GetHost()->CloseBrowser(false);
  // Drops the OnAfterCreated of the second browser. The close requested above is still queued,
  // because the loop has not run since.
  client_->ClearEvents();
  CefShutdown();
  // Shutdown completes the close that was under way, with its usual two events. The browser left
  // open gets neither event, though the live count still falls to 0.
  EXPECT_THAT(client_->events(), ElementsAre("DoClose " + Id(closing) + " window=true @ui",
                                             "OnBeforeClose " + Id(closing) + " window=false @ui"));
  EXPECT_EQ(korvel::sim::LiveBrowserCount(), 0);
  // The test's own references have to go before the counts are read, since they would keep the
  // browsers and the client alive.
  closing = nullptr;
  open = nullptr;
  client_ = nullptr;
  EXPECT_EQ(korvel::sim::BrowserObjectCount(), 0);
  EXPECT_EQ(clients_alive_.load(), 0);
}

}  // namespace
}  // namespace sim_test
