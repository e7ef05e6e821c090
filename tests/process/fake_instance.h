// Starts korvel_fake_instance and waits until its windows can be found.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>

#include "../../platform/win32/src/ipc/ipc.h"
#include "../../platform/win32/src/ipc/peer_client.h"
#include "process/child_process.h"

namespace korvel_test {

class FakeInstance {
 public:
  explicit FakeInstance(const std::string& start_state = "normal")
      : process_("korvel_fake_instance", {start_state}) {
    const std::string decoy = process_.ReadLineStartingWith("DECOY ").value_or("DECOY 0");
    decoy_ = std::strtoull(decoy.c_str() + 6, nullptr, 10);
    ready_line_ = process_.ReadLineStartingWith("READY").value_or("");
  }

  // "READY guard=owned" when it started well and took the single-instance mutex.
  const std::string& ReadyLine() const { return ready_line_; }
  ChildProcess& Process() { return process_; }
  // The decoy window's handle value inside the instance.
  std::uint64_t Decoy() const { return decoy_; }
  std::string SocketPath() const {
    return win32::ipc::RuntimeDirectory() + "/" + win32::ipc::SocketFileName(process_.Pid());
  }
  // The main window's state line, read after everything sent to it so far was applied.
  std::string State() {
    process_.WriteLine("STATE");
    return process_.ReadLineStartingWith("STATE").value_or("no answer");
  }

 private:
  ChildProcess process_;
  std::string ready_line_;
  std::uint64_t decoy_ = 0;
};

}  // namespace korvel_test
