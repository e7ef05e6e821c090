// A program a test starts (a system tray, the program under test) and always
// stops: the destructor ends it and reaps it, also when the test failed
// half-way, so no process outlives the test.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace korvel::testing {

// Where the child's standard input and output go.
enum class ChildStreams {
  kShared,  // both are the test's own
  // Its input is a pipe held open until Stop(), so a child that ends at the
  // end of its input lives exactly as long as this object; its output is read
  // through output_fd().
  kPiped,
};

class ChildProcess {
 public:
  // Starts `argv` (argv[0] looked up in PATH) with the test's environment;
  // its error output goes to the test's. running() tells whether it started.
  explicit ChildProcess(const std::vector<std::string>& argv, ChildStreams streams = ChildStreams::kShared);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool running();
  pid_t pid() const { return pid_; }
  // The reading end of its standard output (ChildStreams::kPiped), else -1.
  int output_fd() const { return output_fd_; }
  // Ends its input, then SIGTERM, then SIGKILL if it has not gone after a
  // while; reaps it.
  void Stop();

 private:
  void ClosePipes();

  pid_t pid_ = -1;
  int input_fd_ = -1;
  int output_fd_ = -1;
};

}  // namespace korvel::testing
