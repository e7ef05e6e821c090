// The shared engine fixture plus the program's main message loop object, which
// the system's code (handler relays, kit windows hosting browsers) posts to.
// For tests of the system's code only: it needs the program's core library.
#pragma once

#include <memory>

#include "app/main_message_loop_std.h"
#include "support/engine_fixture.h"

namespace korvel::testing {

class ProgramEngineFixture : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    loop_ = std::make_unique<client::MainMessageLoopStd>();
  }
  // The loop goes last: the engine's shutdown may still relay to it.
  void TearDown() override {
    EngineFixture::TearDown();
    loop_.reset();
  }

  std::unique_ptr<client::MainMessageLoopStd> loop_;
};

}  // namespace korvel::testing
