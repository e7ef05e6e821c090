// Helpers shared by the mutex tests.
#pragma once

#include <gtest/gtest.h>

#include <future>
#include <string>

namespace korvel_test {

// A mutex name no other test of this process uses.
inline std::wstring UniqueName(const char* purpose) {
  static int counter = 0;
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(test->name()) + "-" + purpose + "-" + std::to_string(++counter);
  return std::wstring(name.begin(), name.end());
}

// Runs `body` on a thread of its own, which ends before this returns.
template <typename Body>
auto OnOtherThread(Body body) {
  return std::async(std::launch::async, body).get();
}

}  // namespace korvel_test
