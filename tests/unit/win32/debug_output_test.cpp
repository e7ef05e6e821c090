// Debug output: kept for tests, one entry per call, from any thread.
#include <gmock/gmock.h>
#include <windows.h>

#include <cstdlib>
#include <thread>

#include "win32/debug_output.h"

using ::testing::ElementsAre;

namespace {

// The recorded lines belong to win32::DebugOutput and not to a test object, so they outlive a
// test. Clearing them before and after gives each test an empty list, and removing
// KORVEL_DEBUG_OUTPUT keeps the echo one test switches on out of the next.
class DebugOutputTest : public ::testing::Test {
 protected:
  void SetUp() override { win32::DebugOutput::Clear(); }
  void TearDown() override {
    unsetenv("KORVEL_DEBUG_OUTPUT");
    win32::DebugOutput::Clear();
  }
};

TEST_F(DebugOutputTest, KeepsEachCallAsOneLine) {
  OutputDebugStringW(L"   OnLoadStart 被调用了…………");
  OutputDebugStringA("narrow \xE4\xB8\xAD");
  OutputDebugStringW(nullptr);
  // Three calls leave two entries, because the null pointer adds none. The narrow bytes E4 B8 AD
  // are UTF-8 for one character, so they come back as a single wide one.
  EXPECT_THAT(win32::DebugOutput::Lines(), ElementsAre(L"   OnLoadStart 被调用了…………", L"narrow 中"));
  win32::DebugOutput::Clear();
  EXPECT_TRUE(win32::DebugOutput::Lines().empty());
}

TEST_F(DebugOutputTest, NamesFilesByTheirPosixPaths) {
  OutputDebugStringW(L"Profile file Z:\\home\\u\\Korvel.ini is not used.");
  OutputDebugStringA("image file \"Z:\\opt\\Skin\\a.png\" cannot be drawn");
  EXPECT_THAT(win32::DebugOutput::Lines(), ElementsAre(L"Profile file /home/u/Korvel.ini is not used.",
                                                       L"image file \"/opt/Skin/a.png\" cannot be drawn"));
}

TEST_F(DebugOutputTest, EchoesToStderrOnlyWhenAsked) {
  testing::internal::CaptureStderr();
  OutputDebugStringW(L"quiet");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  // The variable is set after a call has already been made, so a later call has to notice the
  // change.
  setenv("KORVEL_DEBUG_OUTPUT", "1", 1);
  testing::internal::CaptureStderr();
  OutputDebugStringW(L"loud");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "loud\n");
}

TEST_F(DebugOutputTest, ThreadsDoNotLoseLines) {
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([] {
      for (int i = 0; i < 250; ++i) OutputDebugStringW(L"line");
    });
  }
  for (auto& thread : threads) thread.join();
  // Four threads times 250 calls make 1000, counted only after every join.
  EXPECT_EQ(win32::DebugOutput::Lines().size(), 1000u);
}

}  // namespace
