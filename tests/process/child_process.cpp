/*
 * Runs a helper program with pipes on its standard streams and trades newline-ended text with it.
 * The constructor wires the pipes and spawns the program; writes go straight to its input, while
 * reads pass through a buffer that keeps what arrived beyond the line asked for. Running()
 * collects the exit status without blocking and stores it in status_, and FinishAndWait() and
 * Kill() ask it first, so a pid already reaped is not waited for or signalled again. A descriptor
 * of -1 means absent or closed.
 */
#include "process/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

extern char** environ;

namespace korvel_test {

std::string BinDirectory() {
  // A variable that is set but empty counts as unset. The error_code overload below does not throw
  // on a failed lookup; the result is then an empty string.
  if (const char* dir = ::getenv("KORVEL_TEST_BIN_DIR"); dir != nullptr && *dir != '\0') return dir;
  std::error_code error;
  return std::filesystem::read_symlink("/proc/self/exe", error).parent_path().string();
}

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                           ErrorOutput errors) {
  // A child that died must fail the test, not kill it through a write to its pipe.
  ::signal(SIGPIPE, SIG_IGN);
  int input[2];
  int output[2];
  // Close-on-exec keeps the parent's ends out of the child; the dup2 copies made below do not
  // carry the flag. If the child held input[1], it would never see end of input when
  // FinishAndWait() closes to_child_.
  if (::pipe2(input, O_CLOEXEC) != 0) return;
  if (::pipe2(output, O_CLOEXEC) != 0) {
    ::close(input[0]);
    ::close(input[1]);
    return;
  }
  const std::string path = BinDirectory() + "/" + program;
  std::vector<std::string> argv_storage = {path};
  argv_storage.insert(argv_storage.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // These pointers reach into argv_storage, so it must stay unchanged until posix_spawn has
  // returned.
  for (std::string& argument : argv_storage) argv.push_back(argument.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
  int error_pipe[2] = {-1, -1};
  // If this pipe cannot be made, the child shares the test's standard error and ErrorText()
  // returns an empty string.
  if (errors == ErrorOutput::kKept && ::pipe2(error_pipe, O_CLOEXEC) == 0) {
    posix_spawn_file_actions_adddup2(&actions, error_pipe[1], STDERR_FILENO);
  }
  pid_t pid = -1;
  // posix_spawn returns its error instead of setting errno; on failure pid_ stays -1, so Started()
  // is false.
  if (::posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ) == 0) pid_ = pid;
  posix_spawn_file_actions_destroy(&actions);
  ::close(input[0]);
  ::close(output[1]);
  // The child's ends must be closed here, or reads would never report end of output after the
  // child has gone.
  if (error_pipe[1] >= 0) ::close(error_pipe[1]);
  errors_from_child_ = error_pipe[0];
  to_child_ = input[1];
  from_child_ = output[0];
}

ChildProcess::~ChildProcess() {
  Kill();
  if (to_child_ >= 0) ::close(to_child_);
  if (from_child_ >= 0) ::close(from_child_);
  if (errors_from_child_ >= 0) ::close(errors_from_child_);
}

// A short write counts as failure and is not resumed.
bool ChildProcess::WriteLine(const std::string& line) {
  if (to_child_ < 0) return false;
  const std::string text = line + "\n";
  return ::write(to_child_, text.data(), text.size()) == static_cast<ssize_t>(text.size());
}

std::optional<std::string> ChildProcess::ReadLine(int guard_ms) {
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::milliseconds(guard_ms);
  for (;;) {
    // The buffer is searched before the clock is checked, so a line already received is returned
    // even with no time left. If one read brings "a\nb\nc", this call returns "a", the next
    // returns "b" without reading, and "c" waits for its newline; an unfinished last line is never
    // returned.
    if (const auto end = buffered_.find('\n'); end != std::string::npos) {
      std::string line = buffered_.substr(0, end);
      buffered_.erase(0, end + 1);
      return line;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(give_up - std::chrono::steady_clock::now());
    if (from_child_ < 0 || left.count() <= 0) return std::nullopt;
    pollfd entry{from_child_, POLLIN, 0};
    if (::poll(&entry, 1, static_cast<int>(left.count())) <= 0) return std::nullopt;
    char chunk[512];
    const ssize_t n = ::read(from_child_, chunk, sizeof(chunk));
    if (n <= 0) return std::nullopt;
    buffered_.append(chunk, static_cast<std::size_t>(n));
  }
}

// Lines that do not match are discarded, and the guard starts afresh for each line, so the whole
// search may take longer than guard_ms.
std::optional<std::string> ChildProcess::ReadLineStartingWith(const std::string& prefix, int guard_ms) {
  while (std::optional<std::string> line = ReadLine(guard_ms)) {
    if (line->rfind(prefix, 0) == 0) return line;
  }
  return std::nullopt;
}

bool ChildProcess::Running() {
  if (pid_ <= 0 || status_) return false;
  int status = 0;
  // Zero means the child is still alive. Any other result is final and stored, because a reaped
  // pid may be reused by the system.
  if (::waitpid(pid_, &status, WNOHANG) == 0) return true;
  status_ = status;
  return false;
}

std::optional<int> ChildProcess::FinishAndWait(int guard_ms) {
  if (to_child_ >= 0) {
    ::close(to_child_);
    to_child_ = -1;
  }
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::milliseconds(guard_ms);
  while (Running() && std::chrono::steady_clock::now() < give_up) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // A child that outlasts the guard is left running with status_ empty; the destructor kills it
  // later.
  if (!status_ || !WIFEXITED(*status_)) return std::nullopt;
  return WEXITSTATUS(*status_);
}

void ChildProcess::Kill() {
  if (!Running()) return;
  ::kill(pid_, SIGKILL);
  int status = 0;
  ::waitpid(pid_, &status, 0);
  status_ = status;
}

std::string ChildProcess::ErrorText(const std::string& expected, int guard_ms) {
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::milliseconds(guard_ms);
  // With nothing expected, this reads until end of output or the guard. errors_ keeps its text
  // between calls, so a text seen earlier is found again without reading.
  while (errors_from_child_ >= 0 && (expected.empty() || errors_.find(expected) == std::string::npos)) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(give_up - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd entry{errors_from_child_, POLLIN, 0};
    if (::poll(&entry, 1, static_cast<int>(left.count())) <= 0) break;
    char chunk[512];
    const ssize_t n = ::read(errors_from_child_, chunk, sizeof(chunk));
    if (n <= 0) {
      ::close(errors_from_child_);
      errors_from_child_ = -1;
      break;
    }
    errors_.append(chunk, static_cast<std::size_t>(n));
  }
  return errors_;
}

}  // namespace korvel_test
