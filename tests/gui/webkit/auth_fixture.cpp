#include "auth_fixture.h"

#include "gui/support/pump.h"

namespace korvel::testing {

std::unique_ptr<TempDir> AuthTest::scratch_;
std::unique_ptr<TestServers> AuthTest::servers_;
std::string AuthTest::problem_;

void AuthTest::SetUpTestSuite() {
  WebKitBrowserTest::SetUpTestSuite();
  scratch_ = std::make_unique<TempDir>("korvel-auth-servers");
  servers_ = std::make_unique<TestServers>();
  problem_.clear();
  if (!scratch_->ok()) {
    problem_ = "no scratch folder for the servers";
  } else if (!servers_->Start((scratch_->path() / "servers").string(), &problem_) && problem_.empty()) {
    problem_ = "the test servers did not start";
  }
}

void AuthTest::TearDownTestSuite() {
  servers_.reset();
  scratch_.reset();
}

void AuthTest::SetUp() {
  ASSERT_TRUE(problem_.empty()) << problem_;
  client_ = auth_;
  WebKitBrowserTest::SetUp();
}

std::string AuthTest::ViewTitle() {
  GtkWidget* view = ViewOf(client_->browser());
  return view != nullptr ? StringProperty(view, "title") : std::string();
}

bool AuthTest::WaitForViewTitle(const std::string& title) {
  return PumpUntil([&] { return ViewTitle() == title && !client_->browser()->IsLoading(); }, kPatience);
}

bool AuthTest::WaitForLoadOutcome() {
  return PumpUntil(
      [&] {
        return (!client_->WithPrefix("end ").empty() || !client_->WithPrefix("error ").empty()) &&
               !client_->browser()->IsLoading();
      },
      kPatience);
}

}  // namespace korvel::testing
