// The engine's cookie database in its cache folder, when what lies there is
// not one: a page still loads and sets its cookies, and nothing of the old
// file is lost.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "gui/support/pump.h"
#include "gui/support/test_servers.h"
#include "webkit_fixture.h"

namespace korvel::testing {
namespace {

// The test servers' start page sets this cookie for a day.
constexpr char kKeptCookie[] = "korvel_kept";

class SiteDataTest : public ServedBrowserTest {
 protected:
  std::filesystem::path Database() const { return cache_.path() / "data" / "cookies.sqlite"; }
};

TEST_F(SiteDataTest, UnreadableDatabaseIsSetAsideAndANewOneKeepsTheCookies) {
  const std::string garbage = "these are not the cookies you are looking for";
  std::filesystem::create_directories(Database().parent_path());
  cache_.Write("data/cookies.sqlite", garbage);
  // One set aside by an earlier start stays as it was.
  cache_.Write("data/cookies.sqlite.unreadable", "older");

  ASSERT_TRUE(Open(Servers().Url("http", "/")));
  ASSERT_TRUE(WaitForEvent("end 200")) << ::testing::PrintToString(client_->events());
  EXPECT_TRUE(PumpUntil([&] { return ReadFile(Database()).find(kKeptCookie) != std::string::npos; }, kPatience));
  EXPECT_EQ(ReadFile(Database().string() + ".unreadable-2"), garbage);
  EXPECT_EQ(ReadFile(Database().string() + ".unreadable"), "older");
}

TEST_F(SiteDataTest, FolderInThePlaceOfTheDatabaseLeavesCookiesInMemory) {
  std::filesystem::create_directories(Database() / "inside");

  ASSERT_TRUE(Open(Servers().Url("http", "/")));
  ASSERT_TRUE(WaitForEvent("end 200")) << ::testing::PrintToString(client_->events());
  EXPECT_TRUE(std::filesystem::is_directory(Database() / "inside"));
}

}  // namespace
}  // namespace korvel::testing
