// Whole-process start-up: from starting the korvel executable beside this
// program (headless) to the first load event of its start page, as the
// program reports it on stderr with KORVEL_DEBUG_OUTPUT=1.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

fs::path KorvelPath() {
  std::error_code error;
  const fs::path self = fs::read_symlink("/proc/self/exe", error);
  return self.parent_path() / "korvel";
}

// Starts korvel with stderr on a pipe; returns its pid and the pipe's read end.
pid_t StartKorvel(const fs::path& program, int& read_end) {
  int fds[2];
  if (::pipe(fds) != 0) {
    return -1;
  }
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(fds[1], STDERR_FILENO);
    ::close(fds[0]);
    ::close(fds[1]);
    const int null_fd = ::open("/dev/null", O_RDWR);
    ::dup2(null_fd, STDIN_FILENO);
    ::dup2(null_fd, STDOUT_FILENO);
    ::setenv("KORVEL_DEBUG_OUTPUT", "1", 1);
    // The headless start-up; bench_first_paint measures the desktop one.
    ::setenv("KORVEL_HEADLESS", "1", 1);
    ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(fds[1]);
  read_end = fds[0];
  return pid;
}

// Reads stderr until `marker` shows; false on end of output or after the guard.
bool WaitForMarker(int fd, const std::string& marker) {
  std::string seen;
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  char buffer[4096];
  while (std::chrono::steady_clock::now() < give_up) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 100) <= 0) {
      continue;
    }
    const ssize_t n = ::read(fd, buffer, sizeof(buffer));
    if (n <= 0) {
      return false;
    }
    seen.append(buffer, static_cast<std::size_t>(n));
    if (seen.find(marker) != std::string::npos) {
      return true;
    }
  }
  return false;
}

void BM_StartToFirstLoadEvent(benchmark::State& state) {
  const fs::path program = KorvelPath();
  if (!fs::exists(program)) {
    state.SkipWithError("korvel is not built beside the benchmark");
    return;
  }
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    int fd = -1;
    const pid_t pid = StartKorvel(program, fd);
    if (pid <= 0) {
      state.SkipWithError("cannot start korvel");
      return;
    }
    const bool seen = WaitForMarker(fd, "OnLoadStart");
    const auto end = std::chrono::steady_clock::now();
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    ::close(fd);
    if (!seen) {
      state.SkipWithError("no load event reported");
      return;
    }
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
  }
}
BENCHMARK(BM_StartToFirstLoadEvent)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// A private runtime directory (inherited by every korvel started), so that no
// other Korvel is taken for a first instance and each start is a first start.
struct PrivateRuntime {
  PrivateRuntime() {
    std::string pattern = (fs::temp_directory_path() / "korvel-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) {
      dir = pattern;
      ::setenv("XDG_RUNTIME_DIR", pattern.c_str(), 1);
    }
  }
  ~PrivateRuntime() {
    std::error_code ignored;
    if (!dir.empty()) {
      fs::remove_all(dir, ignored);
    }
  }
  std::string dir;
} g_private_runtime;

}  // namespace

BENCHMARK_MAIN();
