// The built korvel's hidden password prompt in a pseudo-terminal, run as a
// shell runs a job: in a process group of its own in the terminal's
// foreground, so that Ctrl+Z really stops it and fg continues it.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <thread>

#include "process/private_installation.h"
#include "process/scoped_environment.h"
#include "support/temp_dir.h"

namespace {

using korvel_test::PrivateInstallation;
using korvel_test::ScopedEnvironment;

// A guard against a hung child, not a measurement.
constexpr auto kPatience = std::chrono::seconds(20);

template <typename Condition>
bool WaitFor(Condition condition) {
  const auto end = std::chrono::steady_clock::now() + kPatience;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// The state letter of /proc/<pid>/stat ('T' while stopped).
char ProcessState(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat;
  std::getline(in, stat);
  const std::string::size_type end_of_name = stat.rfind(')');
  return end_of_name == std::string::npos || end_of_name + 2 >= stat.size() ? '?' : stat[end_of_name + 2];
}

class PseudoTerminalJob {
 public:
  // Starts `program` with `argument` as a foreground job of a stand-in shell
  // in a new pseudo-terminal.
  PseudoTerminalJob(const std::string& program, const char* argument) {
    shell_ = ::forkpty(&master_, nullptr, nullptr, nullptr);
    if (shell_ != 0) return;
    const pid_t job = ::fork();
    if (job == 0) {
      ::setpgid(0, 0);
      ::signal(SIGTTOU, SIG_IGN);  // taking the foreground from the background
      ::tcsetpgrp(STDIN_FILENO, ::getpid());
      ::signal(SIGTTOU, SIG_DFL);
      ::execl(program.c_str(), program.c_str(), argument, static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::setpgid(job, job);
    char announce[32];
    const int length = std::snprintf(announce, sizeof announce, "job %d\n", static_cast<int>(job));
    if (::write(STDOUT_FILENO, announce, static_cast<std::size_t>(length)) < 0) ::_exit(126);
    int status = 0;
    while (::waitpid(job, &status, 0) < 0 && errno == EINTR) {
    }
    ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 125);
  }
  ~PseudoTerminalJob() {
    if (job_ > 0) ::kill(job_, SIGKILL);
    if (shell_ > 0 && !exit_code_) {
      ::kill(shell_, SIGKILL);
      ::waitpid(shell_, nullptr, 0);
    }
    if (master_ >= 0) ::close(master_);
  }

  bool Started() const { return shell_ > 0 && master_ >= 0; }

  // Reads what the terminal shows until it holds `expected`; false when it
  // does not come.
  bool ReadUntil(const std::string& expected) {
    const auto end = std::chrono::steady_clock::now() + kPatience;
    while (shown_.find(expected) == std::string::npos) {
      if (std::chrono::steady_clock::now() > end || !ReadSome(100)) return false;
    }
    return true;
  }
  // Reads all the terminal shows until the job's shell ends; its exit code.
  std::optional<int> ReadToEnd() {
    const auto end = std::chrono::steady_clock::now() + kPatience;
    while (std::chrono::steady_clock::now() < end && ReadSome(100)) {
    }
    int status = 0;
    if (::waitpid(shell_, &status, 0) != shell_) return std::nullopt;
    exit_code_ = WIFEXITED(status) ? std::optional<int>(WEXITSTATUS(status)) : std::nullopt;
    job_ = -1;
    return exit_code_;
  }

  // The job's pid, once the shell said it.
  pid_t Job() {
    if (job_ < 0 && ReadUntil("job ")) {
      ReadUntil("\n");
      job_ = static_cast<pid_t>(std::stol(shown_.substr(shown_.find("job ") + 4)));
    }
    return job_;
  }

  bool Echoing() {
    termios now{};
    return ::tcgetattr(master_, &now) == 0 && (now.c_lflag & ECHO) != 0;
  }
  // As a shell does once it has the terminal back: echo on for its own line.
  bool EchoOn() {
    termios now{};
    if (::tcgetattr(master_, &now) != 0) return false;
    now.c_lflag |= ECHO;
    return ::tcsetattr(master_, TCSANOW, &now) == 0;
  }
  bool Type(const std::string& text) {
    return ::write(master_, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  }
  const std::string& Shown() const { return shown_; }

 private:
  // False at the end of the output (the terminal's other side closed).
  bool ReadSome(int wait_ms) {
    pollfd ready{master_, POLLIN, 0};
    if (::poll(&ready, 1, wait_ms) <= 0) return true;
    char chunk[4096];
    const ssize_t n = ::read(master_, chunk, sizeof chunk);
    if (n <= 0) return false;
    shown_.append(chunk, static_cast<std::size_t>(n));
    return true;
  }

  int master_ = -1;
  pid_t shell_ = -1;
  pid_t job_ = -1;
  std::optional<int> exit_code_;
  std::string shown_;
};

struct StopCase {
  const char* name;
  int signal_number;
  bool program_sees_it;  // SIGSTOP cannot be caught: the shell's echo stays until fg
};

void PrintTo(const StopCase& c, std::ostream* out) { *out << c.name; }

class KorvelPasswordPrompt : public ::testing::TestWithParam<StopCase> {};

// Stopped at the prompt, then fg: the terminal echoes while the job is
// stopped (the shell needs it so), and what is typed after fg is hidden.
TEST_P(KorvelPasswordPrompt, StaysHiddenAfterStopAndContinue) {
  PrivateInstallation install;
  ASSERT_TRUE(install.Ready());
  korvel::testing::TempDir keys("korvel-keys");
  ScopedEnvironment environment;
  environment.Set("KORVEL_KEY_DIR", (keys / "korvel").string());

  PseudoTerminalJob terminal((install.Dir() / "korvel").string(), "--set-auth-password");
  ASSERT_TRUE(terminal.Started());
  const pid_t job = terminal.Job();
  ASSERT_GT(job, 0) << terminal.Shown();
  ASSERT_TRUE(terminal.ReadUntil("Password (not shown): ")) << terminal.Shown();
  ASSERT_TRUE(WaitFor([&] { return !terminal.Echoing(); })) << "echo never went off";

  ASSERT_EQ(0, ::kill(job, GetParam().signal_number));
  ASSERT_TRUE(WaitFor([&] { return ProcessState(job) == 'T'; })) << "the prompt did not stop";
  if (GetParam().program_sees_it) {
    EXPECT_TRUE(terminal.Echoing()) << "the stopped job left the terminal silent";
  } else {
    ASSERT_TRUE(terminal.EchoOn());
  }

  ASSERT_EQ(0, ::kill(job, SIGCONT));
  // A user types after fg; a terminal that stays echoing is the fault.
  WaitFor([&] { return !terminal.Echoing(); });
  ASSERT_TRUE(terminal.Type("typed-secret\n"));
  EXPECT_EQ(terminal.ReadToEnd(), std::optional<int>(0)) << terminal.Shown();
  EXPECT_EQ(terminal.Shown().find("typed-secret"), std::string::npos) << terminal.Shown();
  EXPECT_NE(terminal.Shown().find("reads back"), std::string::npos) << terminal.Shown();
}

INSTANTIATE_TEST_SUITE_P(Stops, KorvelPasswordPrompt,
                         ::testing::Values(StopCase{"CtrlZ", SIGTSTP, true}, StopCase{"StopSignal", SIGSTOP, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
