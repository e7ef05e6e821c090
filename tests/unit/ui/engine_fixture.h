// A test with the sim engine running, the program's main loop object for the
// handler's relays, and a kit window that can host the system's controls.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "include/cef_app.h"
#include "korvel/sim/driver.h"
#include "korvel/sim/site_table.h"
#include "support/program_engine_fixture.h"
#include "unit/ui/ui_test_support.h"

namespace ui_test {

class EngineTest : public korvel::testing::ProgramEngineFixture {
 protected:
  void SetUp() override {
    ProgramEngineFixture::SetUp();
    StartEngine();
  }
  // The kit window goes first, while the engine can still close the browsers
  // its controls hold.
  void TearDown() override {
    window_.reset();
    RunLoop();
    ProgramEngineFixture::TearDown();
  }

  // Opens an 800x600 kit window whose root is `root` and runs the loop.
  bool OpenWindow(DuiLib::CControlUI* root) {
    window_ = std::make_unique<KitWindow>();
    const bool opened = window_->Open(root, 800, 600);
    RunLoop();
    return opened;
  }

  std::unique_ptr<KitWindow> window_;
};

}  // namespace ui_test
