// A test with the sim engine running, the program's main loop object for the
// handler's relays, and a kit window that can host the system's controls.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "app/main_message_loop_std.h"
#include "engine/testing.h"
#include "include/cef_app.h"
#include "korvel/sim/driver.h"
#include "korvel/sim/site_table.h"
#include "unit/ui/ui_test_support.h"

namespace ui_test {

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::testing::ResetForTesting();
    win32::ResetForTesting();
    korvel::sim::Reset();
    ASSERT_TRUE(CefInitialize(CefMainArgs(), CefSettings(), nullptr, nullptr));
    loop_.reset();  // Only one loop object may exist at a time.
    loop_ = std::make_unique<client::MainMessageLoopStd>();
  }
  void TearDown() override {
    window_.reset();
    win32::RunUntilIdle();
    korvel::sim::Reset();
    engine::testing::ResetForTesting();
    win32::ResetForTesting();
    loop_.reset();
    EXPECT_EQ(korvel::sim::BrowserObjectCount(), 0) << "a browser reference leaked";
  }

  // Opens an 800x600 kit window whose root is `root` and runs the loop.
  bool OpenWindow(DuiLib::CControlUI* root) {
    window_ = std::make_unique<KitWindow>();
    const bool opened = window_->Open(root, 800, 600);
    win32::RunUntilIdle();
    return opened;
  }

  std::unique_ptr<client::MainMessageLoopStd> loop_;
  std::unique_ptr<KitWindow> window_;
};

}  // namespace ui_test
