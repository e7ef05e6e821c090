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

// What the watching thread reads; never freed, as that thread outlives every
// object gtest owns (its listeners are deleted at exit).
struct Watched {
  std::mutex mutex;
  std::condition_variable changed;
  std::string name;
  unsigned long generation = 0;
  bool watching = false;
};

Watched* const g_watched = new Watched;

void PrintStacks() {
  // gdb attaches from a child process; allowed even where ptrace is limited
  // to ancestors.
  prctl(PR_SET_PTRACER, PR_SET_PTRACER_ANY, 0, 0, 0);
  const std::string command = "command -v gdb >/dev/null && gdb -q -batch -p " + std::to_string(getpid()) +
                              " -ex 'thread apply all bt' 1>&2 </dev/null";
  if (std::system(command.c_str()) != 0) std::fprintf(stderr, "(no stacks: gdb missing or not allowed to attach)\n");
}

void Watch(Watched& watched) {
  std::unique_lock lock(watched.mutex);
  for (;;) {
    const unsigned long seen = watched.generation;
    if (watched.changed.wait_for(lock, kReportAfter, [&] { return watched.generation != seen; })) continue;
    if (watched.name.empty()) continue;
    std::fprintf(stderr, "\n== %s still runs after %lld s; the stacks of its threads:\n", watched.name.c_str(),
                 static_cast<long long>(kReportAfter.count()));
    std::fflush(stderr);
    PrintStacks();
    // One report per test.
    watched.changed.wait(lock, [&] { return watched.generation != seen; });
  }
}

class HangReport : public testing::EmptyTestEventListener {
 public:
  void OnTestStart(const testing::TestInfo& info) override {
    std::lock_guard lock(watched_.mutex);
    watched_.name = std::string(info.test_suite_name()) + "." + info.name();
    ++watched_.generation;
    if (!watched_.watching) {
      watched_.watching = true;
      std::thread([watched = &watched_] { Watch(*watched); }).detach();
    }
    watched_.changed.notify_all();
  }

  void OnTestEnd(const testing::TestInfo&) override {
    std::lock_guard lock(watched_.mutex);
    ++watched_.generation;
    watched_.name.clear();
    watched_.changed.notify_all();
  }

 private:
  Watched& watched_ = *g_watched;
};

const bool g_installed = [] {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  testing::UnitTest::GetInstance()->listeners().Append(new HangReport);
  return true;
}();

}  // namespace
