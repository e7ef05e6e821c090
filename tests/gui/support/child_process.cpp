/*
 * Spawns one child and tracks it through pid_, which is positive only until the child is reaped.
 * Both running() and Stop() may collect the exit, and each then resets pid_ to -1, so a number the
 * system can reuse is not signalled later. The pipe ends kept here close before the child is
 * signalled.
 */
#include "child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

extern char** environ;

namespace korvel::testing {

ChildProcess::ChildProcess(const std::vector<std::string>& argv, ChildStreams streams) {
  if (argv.empty()) return;
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);

  // Our ends are close-on-exec, so no other child started meanwhile keeps
  // the child's input open.
  int input[2] = {-1, -1};
  int output[2] = {-1, -1};
  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  if (streams == ChildStreams::kPiped) {
    if (::pipe2(input, O_CLOEXEC) != 0 || ::pipe2(output, O_CLOEXEC) != 0) {
      // If the second pipe2 fails, the input pipe is open while both output ends are still -1,
      // hence the check before closing.
      for (int fd : {input[0], input[1], output[0], output[1]}) {
        if (fd >= 0) ::close(fd);
      }
      ::posix_spawn_file_actions_destroy(&actions);
      return;
    }
    ::posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
    ::posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
  }
  pid_t pid = -1;
  if (::posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) == 0) pid_ = pid;
  ::posix_spawn_file_actions_destroy(&actions);
  // The child holds its own copies; while this process kept output[1] open, a reader of output_fd_
  // would never see end of file.
  if (streams == ChildStreams::kPiped) {
    ::close(input[0]);
    ::close(output[1]);
    input_fd_ = input[1];
    output_fd_ = output[0];
    if (pid_ <= 0) ClosePipes();
  }
}

ChildProcess::~ChildProcess() { Stop(); }

bool ChildProcess::running() {
  if (pid_ <= 0) return false;
  int status = 0;
  if (::waitpid(pid_, &status, WNOHANG) == pid_) {
    pid_ = -1;
    return false;
  }
  return true;
}

void ChildProcess::ClosePipes() {
  for (int* fd : {&input_fd_, &output_fd_}) {
    if (*fd >= 0) ::close(*fd);
    *fd = -1;
  }
}

void ChildProcess::Stop() {
  ClosePipes();
  if (!running()) return;
  ::kill(pid_, SIGTERM);
  int status = 0;
  // 200 tries of 10 ms give the child about 2 seconds to leave before SIGKILL.
  for (int i = 0; i < 200; ++i) {
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ::kill(pid_, SIGKILL);
  ::waitpid(pid_, &status, 0);
  pid_ = -1;
}

}  // namespace korvel::testing
