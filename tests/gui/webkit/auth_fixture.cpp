/*
 * Starts the local servers once per suite and gives each test an emptied certificate folder and a
 * client it can steer. A failed server start is kept as text in problem_, and SetUp turns that
 * text into a failure of each test in the suite. SetUp prepares the folder and the command line
 * before the base SetUp runs, and TearDown clears them after the base TearDown. The wait functions
 * pump until the view or the client's recorded events show the wanted state, or until kPatience
 * runs out.
 */
#include "auth_fixture.h"

#include <sstream>

#include "engine/testing.h"
#include "gui/support/pump.h"

namespace korvel::testing {

std::map<std::string, std::string> NameFields(const std::string& name) {
  std::map<std::string, std::string> fields;
  std::stringstream parts(name);
  std::string part;
  while (std::getline(parts, part, ',')) {
    const size_t equals = part.find('=');
    // Only the first '=' separates, so a value may hold more of them. A part without '=' is
    // skipped, and a repeated key keeps its last value.
    if (equals != std::string::npos) fields[part.substr(0, equals)] = part.substr(equals + 1);
  }
  return fields;
}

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
    // SetUp looks only at whether problem_ is empty, so a start that failed without giving a
    // reason still needs a text here.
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
  std::filesystem::remove_all(ClientCertificateFolder());
  std::filesystem::create_directories(ClientCertificateFolder());
  const std::wstring command_line = EngineCommandLine();
  if (!command_line.empty()) ::engine::testing::SetProcessCommandLine(command_line);
  WebKitBrowserTest::SetUp();
}

void AuthTest::TearDown() {
  WebKitBrowserTest::TearDown();
  ::engine::testing::ClearProcessCommandLine();
  std::filesystem::remove_all(ClientCertificateFolder());
}

std::filesystem::path AuthTest::ClientCertificateFolder() {
  return Home().path() / "data" / "korvel" / "client-certificates";
}

void AuthTest::PlaceClientCertificate(const std::string& kind) {
  const ClientCertificate& client = servers().client_certificate();
  const std::string& from = kind == "p12" ? client.p12_path : kind == "pem" ? client.pem_path : client.key_path;
  std::filesystem::copy_file(from, ClientCertificateFolder() / ("client." + kind));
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
