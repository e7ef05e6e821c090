// A GUI test that hangs is killed by CTest, which keeps only what reached its
// pipe. So the GUI tests write their output line by line, and a test still
// running after kReportAfter prints every thread's stack (through gdb, when
// the machine has it) while it still can.
#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace {

// CTest's limit for one GUI test is 90 s.
constexpr auto kReportAfter = std::chrono::seconds(75);

class HangReport : public testing::EmptyTestEventListener {
 public:
  void OnTestStart(const testing::TestInfo& info) override {
    std::lock_guard lock(mutex_);
    name_ = std::string(info.test_suite_name()) + "." + info.name();
    ++generation_;
    if (!watching_) {
      watching_ = true;
      std::thread([this] { Watch(); }).detach();
    }
    changed_.notify_all();
  }

  void OnTestEnd(const testing::TestInfo&) override {
    std::lock_guard lock(mutex_);
    ++generation_;
    name_.clear();
    changed_.notify_all();
  }

 private:
  void Watch() {
    std::unique_lock lock(mutex_);
    for (;;) {
      const unsigned long seen = generation_;
      if (changed_.wait_for(lock, kReportAfter, [&] { return generation_ != seen; })) continue;
      if (name_.empty()) continue;
      std::fprintf(stderr, "\n== %s still runs after %lld s; the stacks of its threads:\n", name_.c_str(),
                   static_cast<long long>(kReportAfter.count()));
      std::fflush(stderr);
      PrintStacks();
      // One report per test.
      changed_.wait(lock, [&] { return generation_ != seen; });
    }
  }

  static void PrintStacks() {
    // gdb attaches from a child process; allowed even where ptrace is limited
    // to ancestors.
    prctl(PR_SET_PTRACER, PR_SET_PTRACER_ANY, 0, 0, 0);
    const std::string command = "command -v gdb >/dev/null && gdb -q -batch -p " + std::to_string(getpid()) +
                                " -ex 'thread apply all bt' 1>&2 </dev/null";
    if (std::system(command.c_str()) != 0) std::fprintf(stderr, "(no stacks: gdb missing or not allowed to attach)\n");
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  std::string name_;
  unsigned long generation_ = 0;
  bool watching_ = false;
};

const bool g_installed = [] {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  testing::UnitTest::GetInstance()->listeners().Append(new HangReport);
  return true;
}();

}  // namespace
