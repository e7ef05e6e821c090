// A program a test starts (a system tray, the program under test) and always
// stops: the destructor ends it and reaps it, also when the test failed
// half-way, so no process outlives the test.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace korvel::testing {

class ChildProcess {
 public:
  // Starts `argv` (argv[0] looked up in PATH) with the test's environment;
  // its output goes to the test's. running() tells whether it started.
  explicit ChildProcess(const std::vector<std::string>& argv);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool running();
  pid_t pid() const { return pid_; }
  // SIGTERM, then SIGKILL if it has not gone after a while; reaps it.
  void Stop();

 private:
  pid_t pid_ = -1;
};

}  // namespace korvel::testing
