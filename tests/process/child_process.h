// A helper program started by a process test, spoken to through its standard
// input and output one line at a time. The child is killed and reaped when
// the object goes away, whatever the test's outcome.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace korvel_test {

// The directory of the built programs: KORVEL_TEST_BIN_DIR, else the
// directory of the running test program.
std::string BinDirectory();

// Whether the child's standard error is kept for the test or shared with it.
enum class ErrorOutput { kShared, kKept };

class ChildProcess {
 public:
  // Starts `program` (a name in BinDirectory()) with `arguments`; it inherits
  // the environment, including this process's private runtime directory.
  ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
               ErrorOutput errors = ErrorOutput::kShared);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool Started() const { return pid_ > 0; }
  pid_t Pid() const { return pid_; }

  bool WriteLine(const std::string& line);
  // The next line without its newline; nothing on end of output or when no
  // line comes within `guard_ms` (a guard against a hung child, not a measurement).
  std::optional<std::string> ReadLine(int guard_ms = 10000);
  // Reads lines until one starts with `prefix` and returns it.
  std::optional<std::string> ReadLineStartingWith(const std::string& prefix, int guard_ms = 10000);
  // True while the child has not ended.
  bool Running();
  // Closes its input and waits for it to end; its exit code, or nothing if it
  // was killed by a signal or did not end within the guard.
  std::optional<int> FinishAndWait(int guard_ms = 10000);
  void Kill();
  // What the child wrote to standard error (ErrorOutput::kKept): everything
  // up to its end, or as soon as it holds `expected` while it still runs;
  // what came within `guard_ms` otherwise.
  std::string ErrorText(const std::string& expected = "", int guard_ms = 10000);

 private:
  pid_t pid_ = -1;
  int to_child_ = -1;
  int from_child_ = -1;
  int errors_from_child_ = -1;
  std::string errors_;
  std::string buffered_;
  std::optional<int> status_;
};

}  // namespace korvel_test
