/*
 * Checks how the simulated engine handles requests: resource hooks, certificate errors,
 * authentication, quota, client certificates and downloads. A test registers site entries and sets
 * the client's answers, starts a load or raises a request, and calls RunLoop before looking at
 * anything. Results are then read from the client's event lines, from the browser's record or from
 * the ticket a request returned. Loops that try several answers on loads call Reset and register
 * their site again in each round, so one round does not feed the next.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "include/wrapper/cef_resource_manager.h"
#include "korvel/sim/certificate.h"
#include "unit/sim/sim_fixture.h"
#include "win32/paths.h"

namespace sim_test {
namespace {

using ::testing::ElementsAre;

class RequestsTest : public SimTest {
 protected:
  // Leaves just the lines that tell how a load ended, so expectations need not list loading-state
  // or resource callbacks.
  std::vector<std::string> Outcome() { return client_->events({"OnTitleChange", "OnLoadEnd", "OnLoadError"}); }
};

// Serves one fixed body, recording the thread each call came on.
class FixedHandler : public CefResourceHandler {
 public:
  // offset_ is not rewound, so one instance serves its body once. A second request needs a new
  // handler.
  explicit FixedHandler(std::string body) : body_(std::move(body)) {}
  bool Open(CefRefPtr<CefRequest>, bool& handle_request, CefRefPtr<CefCallback>) override {
    // The flag starts true and can only drop to false, so one call on another thread is enough to
    // fail the check. Open and ReadResponse update it; GetResponseHeaders does not.
    all_on_io = all_on_io && CefCurrentlyOn(TID_IO);
    // True means the request is handled at once, so the callback for continuing later is not
    // needed.
    handle_request = true;
    return true;
  }
  void GetResponseHeaders(CefRefPtr<CefResponse> response, int64& length, CefString&) override {
    response->SetStatus(201);
    response->SetMimeType("text/html");
    length = static_cast<int64>(body_.size());
  }
  bool ReadResponse(void* out, int size, int& read, CefRefPtr<CefCallback>) override {
    all_on_io = all_on_io && CefCurrentlyOn(TID_IO);
    // Copies no more than the buffer holds or the body has left, so offset_ cannot pass the end
    // and the subtraction cannot wrap. With a 16-byte buffer, a 21-byte body is read as 16, then
    // 5, then 0.
    read = static_cast<int>(std::min<size_t>(static_cast<size_t>(size), body_.size() - offset_));
    std::memcpy(out, body_.data() + offset_, static_cast<size_t>(read));
    offset_ += static_cast<size_t>(read);
    // False together with a count of 0 tells the engine that the body is complete.
    return read > 0;
  }
  void Cancel() override {}
  bool all_on_io = true;

 private:
  std::string body_;
  size_t offset_ = 0;
  IMPLEMENT_REFCOUNTING(FixedHandler);
};

TEST_F(RequestsTest, ResourceHooksRunOnTheIoThread) {
  korvel::sim::SetSite("https://a.test/", korvel::sim::SiteEntry::Page("<title>A</title>"));
  CefRefPtr<CefBrowser> browser = LoadedBrowser("https://a.test/");
  const auto requests = korvel::sim::Record(browser).resource_requests;
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_TRUE(requests[0].on_io_thread);
  EXPECT_TRUE(requests[0].is_navigation);
  EXPECT_EQ(requests[0].status, UR_SUCCESS);

  // The script's address was not registered with SetSite, so the request fails with
  // ERR_NAME_NOT_RESOLVED, logged as -105. The hooks still run in full for a failing load, and
  // is_navigation is false for a script.
  auto ticket = korvel::sim::RequestResource(browser, nullptr, "https://a.test/script.js", RT_SCRIPT);
  RunLoop();
  ASSERT_TRUE(ticket.done());
  EXPECT_TRUE(ticket.value().on_io_thread);
  EXPECT_FALSE(ticket.value().is_navigation);
  EXPECT_EQ(ticket.value().error, ERR_NAME_NOT_RESOLVED);
  // The expected list has no lines for the page itself, so it depends on LoadedBrowser leaving the
  // log without those of its own load.
  EXPECT_THAT(client_->events({"GetResourceRequestHandler", "OnBeforeResourceLoad", "GetResourceHandler",
                               "OnResourceLoadComplete"}),
              ElementsAre("GetResourceRequestHandler https://a.test/script.js navigation=false @io",
                          "OnBeforeResourceLoad https://a.test/script.js @io",
                          "GetResourceHandler https://a.test/script.js @io",
                          "OnResourceLoadComplete https://a.test/script.js status=4 error=-105 bytes=0 @io"));
}

TEST_F(RequestsTest, BeforeResourceLoadAnswersDecideTheLoad) {
  struct Case {
    cef_return_value_t answer;
    // Matters only for RV_CONTINUE_ASYNC, where the posted task passes it to the callback. A
    // delayed refusal must end just like RV_CANCEL, with ERR_ABORTED and the address as the title.
    bool async_allows;
    std::vector<std::string> outcome;
  };
  const Case cases[] = {
      {RV_CONTINUE, false, {"OnTitleChange A @ui", "OnLoadEnd main 200 @ui"}},
      {RV_CANCEL, false, {"OnTitleChange https://a.test/ @ui", "OnLoadError main -3 net::ERR_ABORTED https://a.test/ @ui"}},
      {RV_CONTINUE_ASYNC, true, {"OnTitleChange A @ui", "OnLoadEnd main 200 @ui"}},
      {RV_CONTINUE_ASYNC, false,
       {"OnTitleChange https://a.test/ @ui", "OnLoadError main -3 net::ERR_ABORTED https://a.test/ @ui"}},
  };
  for (const Case& c : cases) {
    korvel::sim::Reset();
    korvel::sim::SetSite("https://a.test/", korvel::sim::SiteEntry::Page("<title>A</title>"));
    client_->answers.before_resource_load = c.answer;
    client_->answers.continue_async_load = c.async_allows;
    // The browser is made first and the address loaded separately, so the lines of this load are
    // still in the log when Outcome reads them.
    CefRefPtr<CefBrowser> browser = LoadedBrowser("");
    browser->GetMainFrame()->LoadURL("https://a.test/");
    RunLoop();
    // The trace shows only the answer, so the two RV_CONTINUE_ASYNC cases carry the same number in
    // a failure message.
    SCOPED_TRACE(static_cast<int>(c.answer));
    EXPECT_THAT(Outcome(), ::testing::ElementsAreArray(c.outcome));
  }
}

TEST_F(RequestsTest, ResourceHandlerServesTheDocument) {
  CefRefPtr<FixedHandler> handler = new FixedHandler("<title>Served</title>");
  // The local reference keeps the handler alive so that all_on_io can be read after the load.
  client_->resource_handler = handler.get();
  // The address has no site entry, so the document can only have come from the handler.
  CefRefPtr<CefBrowser> browser = LoadedBrowser("https://not-in-the-table.test/");
  const auto record = korvel::sim::Record(browser);
  ASSERT_EQ(record.documents.size(), 1u);
  EXPECT_EQ(record.documents[0].html, "<title>Served</title>");
  EXPECT_TRUE(record.resource_requests[0].served_by_resource_handler);
  EXPECT_TRUE(handler->all_on_io);
  // Drops the client's reference, so the used-up handler is not offered to a later request.
  client_->resource_handler = nullptr;
}

TEST_F(RequestsTest, EmptyResourceManagerPassesEveryRequestOnAndProvidersServe) {
  CefRefPtr<CefResourceManager> manager = new CefResourceManager();
  CefRefPtr<CefRequest> request = CefRequest::Create();
  request->SetURL("https://a.test/page?x=1");
  EXPECT_EQ(manager->OnBeforeResourceLoad(nullptr, nullptr, request, nullptr), RV_CONTINUE);
  EXPECT_FALSE(manager->GetResourceHandler(nullptr, nullptr, request));
  EXPECT_EQ(request->GetURL().ToString(), "https://a.test/page?x=1");

  // The provider is registered without a query, yet it must match the request for "page?x=1". The
  // last argument is the identifier by which RemoveProviders finds it again.
  manager->AddContentProvider("https://a.test/page", "<title>P</title>", "text/html", 0, "p");
  CefRefPtr<CefResourceHandler> served = manager->GetResourceHandler(nullptr, nullptr, request);
  ASSERT_TRUE(served);
  CefRefPtr<CefResponse> response = CefResponse::Create();
  int64 length = 0;
  CefString redirect;
  served->GetResponseHeaders(response, length, redirect);
  // "<title>P</title>" has 7 + 1 + 8 = 16 bytes.
  EXPECT_EQ(length, 16);
  EXPECT_EQ(response->GetMimeType().ToString(), "text/html");
  manager->RemoveProviders("p");
  EXPECT_FALSE(manager->GetResourceHandler(nullptr, nullptr, request));
}

korvel::sim::CertificateFields SampleCertificateFields(const std::string& subject) {
  korvel::sim::CertificateFields fields;
  // The subject is optional and starts out empty, so it must be created before common_name can be
  // set.
  fields.subject.emplace();
  fields.subject->common_name = subject;
  fields.der = "der";
  fields.pem = "pem";
  return fields;
}

TEST_F(RequestsTest, CertificateErrorLoadsOnlyWhenTheHandlerContinues) {
  // The same failing site is loaded with both answers. The callback must be logged once either
  // way, but the page body may appear only when the handler continued.
  for (bool allow : {true, false}) {
    korvel::sim::Reset();
    client_->answers.certificate_continue = allow;
    korvel::sim::SetSite("https://cert.test/",
                         korvel::sim::SiteEntry::CertificateError(
                             ERR_CERT_DATE_INVALID, korvel::sim::MakeCertificate(SampleCertificateFields("cert.test")),
                             CERT_STATUS_DATE_INVALID, "<title>Secret</title>"));
    CefRefPtr<CefBrowser> browser = LoadedBrowser("");
    browser->GetMainFrame()->LoadURL("https://cert.test/");
    RunLoop();
    SCOPED_TRACE(allow);
    // -201 is ERR_CERT_DATE_INVALID, and status 2 is the CERT_STATUS_DATE_INVALID bit given to the
    // site entry above.
    EXPECT_THAT(client_->events({"OnCertificateError"}),
                ElementsAre("OnCertificateError -201 https://cert.test/ status=2 @ui"));
    if (allow) {
      EXPECT_THAT(Outcome(), ElementsAre("OnTitleChange Secret @ui", "OnLoadEnd main 200 @ui"));
    } else {
      EXPECT_THAT(Outcome(), ElementsAre("OnTitleChange https://cert.test/ @ui",
                                         "OnLoadError main -201 net::ERR_CERT_DATE_INVALID https://cert.test/ @ui"));
    }
  }
}

TEST_F(RequestsTest, PageLoadedFromACertificateErrorSupersedesTheFailingLoad) {
  // OnCertificateError loads this address on the main frame before it returns.
  client_->answers.load_on_certificate_error = "https://explained.test/";
  korvel::sim::SetSite("https://explained.test/", korvel::sim::SiteEntry::Page("<title>Why</title>"));
  korvel::sim::SetSite("https://cert.test/",
                       korvel::sim::SiteEntry::CertificateError(
                           ERR_CERT_AUTHORITY_INVALID, korvel::sim::MakeCertificate(SampleCertificateFields("cert.test")),
                           CERT_STATUS_AUTHORITY_INVALID, "<title>Secret</title>"));
  CefRefPtr<CefBrowser> browser = LoadedBrowser("");
  browser->GetMainFrame()->LoadURL("https://cert.test/");
  RunLoop();
  // The refused load ends as aborted only; the page loaded inside the
  // handler is what the frame shows.
  EXPECT_THAT(Outcome(), ElementsAre("OnLoadError main -3 net::ERR_ABORTED https://cert.test/ @ui",
                                     "OnTitleChange Why @ui", "OnLoadEnd main 200 @ui"));
  EXPECT_EQ(browser->GetMainFrame()->GetURL().ToString(), "https://explained.test/");
}

TEST_F(RequestsTest, AuthenticationChallengeIsAskedOnTheIoThread) {
  for (bool answer : {true, false}) {
    korvel::sim::Reset();
    client_->answers.auth_continue = answer;
    korvel::sim::AuthRequirement auth;
    auth.realm = "Members";
    korvel::sim::SetSite("http://auth.test:8080/", korvel::sim::SiteEntry::AuthChallenge(auth, "<title>In</title>"));
    CefRefPtr<CefBrowser> browser = LoadedBrowser("");
    browser->GetMainFrame()->LoadURL("http://auth.test:8080/");
    RunLoop();
    SCOPED_TRACE(answer);
    EXPECT_THAT(client_->events({"GetAuthCredentials"}),
                ElementsAre("GetAuthCredentials proxy=false auth.test:8080 Members @io"));
    // Only the last line is compared, as it alone says whether the load finished or failed.
    EXPECT_EQ(Outcome().back(), answer ? "OnLoadEnd main 200 @ui"
                                       : "OnLoadError main -10 net::ERR_ACCESS_DENIED http://auth.test:8080/ @ui");
  }

  korvel::sim::AuthChallenge proxy;
  proxy.is_proxy = true;
  proxy.host = "proxy.test";
  proxy.port = 3128;
  client_->answers.auth_continue = true;
  CefRefPtr<CefBrowser> browser = LoadedBrowser("");
  auto ticket = korvel::sim::RaiseAuthChallenge(browser, proxy);
  RunLoop();
  // No realm was set for the proxy, so the line has two spaces before "@io": one precedes the
  // empty realm and one belongs to the thread tag. events() is unfiltered here, so a stray
  // callback would fail the test too.
  EXPECT_THAT(client_->events(), ElementsAre("GetAuthCredentials proxy=true proxy.test:3128  @io"));
  EXPECT_TRUE(ticket.value().continued);
  EXPECT_EQ(ticket.value().user_name, "user");
  EXPECT_EQ(ticket.value().password, "secret");
}

TEST_F(RequestsTest, QuotaRequestIsAnsweredOnTheIoThread) {
  CefRefPtr<CefBrowser> browser = LoadedBrowser("");
  for (bool grant : {true, false}) {
    // Both rounds share one browser and there is no Reset, so the first round's line must be
    // cleared for the exact match to hold.
    client_->ClearEvents();
    client_->answers.quota_grant = grant;
    auto ticket = korvel::sim::RequestQuota(browser, "https://a.test/", 1024);
    RunLoop();
    EXPECT_THAT(client_->events(), ElementsAre("OnQuotaRequest 1024 @io"));
    // True for a refusal as well, because the handler always answers; only granted follows the
    // chosen value.
    EXPECT_TRUE(ticket.value().handler_answered);
    EXPECT_EQ(ticket.value().granted, grant);
  }
}

TEST_F(RequestsTest, ClientCertificateSelection) {
  struct Case {
    int handler_choice;  // -2: leave it to the engine.
    bool decided;
    int selected;
  };
  // With -2 the handler makes no decision and the engine takes index 0. With 1 the handler picks
  // the second certificate, and with -1 it decides on none, reported as index -1. The request
  // counts as answered in all three cases.
  const Case cases[] = {{-2, false, 0}, {1, true, 1}, {-1, true, -1}};
  CefRefPtr<CefBrowser> browser = LoadedBrowser("");
  std::vector<CefRefPtr<CefX509Certificate>> offered = {
      korvel::sim::MakeCertificate(SampleCertificateFields("first")),
      korvel::sim::MakeCertificate(SampleCertificateFields("second"))};
  for (const Case& c : cases) {
    client_->answers.select_certificate = c.handler_choice;
    auto ticket = korvel::sim::RequestClientCertificate(browser, false, "tls.test", 443, offered);
    RunLoop();
    SCOPED_TRACE(c.handler_choice);
    EXPECT_EQ(ticket.value().handler_decided, c.decided);
    EXPECT_TRUE(ticket.value().answered);
    EXPECT_EQ(ticket.value().selected_index, c.selected);
  }
}

TEST_F(RequestsTest, DownloadNavigationSavesTheFileAndReportsProgress) {
  const std::string directory = ::testing::TempDir() + "korvel-sim-downloads";
  korvel::sim::SetDownloadsDirectory(directory);
  korvel::sim::SetSite("https://files.test/get", korvel::sim::SiteEntry::Download("report.bin", "0123456789"));
  CefRefPtr<CefBrowser> browser = LoadedBrowser("");
  browser->GetMainFrame()->LoadURL("https://files.test/get");
  RunLoop();
  // OnLoadStart is in the filter although no such line is expected, which proves that a navigation
  // turned into a download does not start a document. The frame's load ends as aborted before the
  // download is announced.
  EXPECT_THAT(client_->events({"OnLoadError", "OnLoadStart", "OnBeforeDownload", "OnDownloadUpdated"}),
              ElementsAre("OnLoadError main -3 net::ERR_ABORTED https://files.test/get @ui",
                          "OnBeforeDownload report.bin total=10 @ui", "OnDownloadUpdated progress 0/10 @ui",
                          "OnDownloadUpdated progress 5/10 @ui", "OnDownloadUpdated complete 10/10 @ui"));
  const auto downloads = korvel::sim::Record(browser).downloads;
  ASSERT_EQ(downloads.size(), 1u);
  EXPECT_TRUE(downloads[0].complete);
  EXPECT_TRUE(downloads[0].dialog_shown);
  EXPECT_EQ(downloads[0].full_path, directory + "/report.bin");
  std::ifstream saved(directory + "/report.bin");
  // Reads the file back from disk, so the test covers the written bytes and not just the reported
  // counts.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(saved), {}), "0123456789");
  std::filesystem::remove_all(directory);
}

TEST_F(RequestsTest, DownloadNotContinuedIsCancelled) {
  // The client then logs OnBeforeDownload but leaves its callback alone.
  client_->answers.continue_download = false;
  CefRefPtr<CefBrowser> browser = LoadedBrowser("");
  // The empty third argument gives no file name, so the suggested name is taken from the end of
  // the address, "a.txt".
  auto ticket = korvel::sim::StartDownload(browser, "https://files.test/a.txt", "", "abc");
  RunLoop();
  EXPECT_TRUE(ticket.done());
  EXPECT_TRUE(ticket.value().canceled);
  EXPECT_FALSE(ticket.value().continued);
  EXPECT_EQ(ticket.value().suggested_name, "a.txt");
  // The total is 3 for "abc", and none of it was received before the cancellation, hence 0/3.
  EXPECT_THAT(client_->events({"OnDownloadUpdated"}), ElementsAre("OnDownloadUpdated canceled 0/3 @ui"));
}

}  // namespace
}  // namespace sim_test
