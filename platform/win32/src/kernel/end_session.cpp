#include "win32/end_session.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <thread>
#include <vector>

#include <windows.h>

#include "win32/thread_tasks.h"

namespace win32 {
namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
// How long a program that received WM_ENDSESSION may take to close.
constexpr int kGraceMs = 10000;

int g_wake_pipe[2] = {-1, -1};

extern "C" void OnEndSignal(int signal_number) {
  const int saved = errno;
  const unsigned char byte = static_cast<unsigned char>(signal_number);
  // Async-signal-safe; a full pipe means an end is already under way.
  [[maybe_unused]] const ssize_t ignored = ::write(g_wake_pipe[1], &byte, 1);
  errno = saved;
}

// The signal's own action, as if nothing had caught it.
[[noreturn]] void TakeDefaultAction(int signal_number) {
  ::signal(signal_number, SIG_DFL);
  ::raise(signal_number);
  ::_exit(128 + signal_number);  // Only for a signal whose default is ignored.
}

std::vector<HWND> TopLevelWindowsOf(DWORD thread_id) {
  struct Search {
    DWORD thread_id;
    std::vector<HWND> found;
  } search{thread_id, {}};
  ::EnumWindows(
      [](HWND hwnd, LPARAM param) -> BOOL {
        auto* s = reinterpret_cast<Search*>(param);
        if (::GetWindowThreadProcessId(hwnd, nullptr) == s->thread_id) s->found.push_back(hwnd);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// Runs on the windows' thread.
void EndSession() {
  const std::vector<HWND> windows = TopLevelWindowsOf(::GetCurrentThreadId());
  for (HWND hwnd : windows) {
    if (::IsWindow(hwnd)) ::SendMessageW(hwnd, WM_QUERYENDSESSION, 0, ENDSESSION_CLOSEAPP);
  }
  for (HWND hwnd : windows) {
    if (::IsWindow(hwnd)) ::SendMessageW(hwnd, WM_ENDSESSION, TRUE, ENDSESSION_CLOSEAPP);
  }
}

int ReadSignal(int timeout_ms) {
  pollfd entry{g_wake_pipe[0], POLLIN, 0};
  for (;;) {
    const int ready = ::poll(&entry, 1, timeout_ms);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return 0;
    unsigned char byte = 0;
    const ssize_t n = ::read(g_wake_pipe[0], &byte, 1);
    if (n < 0 && errno == EINTR) continue;
    return n == 1 ? byte : 0;
  }
}

void Watch(DWORD ui_thread) {
  const int first = ReadSignal(-1);
  if (first == 0) return;
  if (TopLevelWindowsOf(ui_thread).empty() || !PostThreadTask(ui_thread, EndSession)) {
    TakeDefaultAction(first);
  }
  const int second = ReadSignal(kGraceMs);
  TakeDefaultAction(second != 0 ? second : first);
}

}  // namespace

void EndSessionOnSignals() {
  static std::atomic<bool> installed{false};
  if (installed.exchange(true)) return;
  if (::pipe2(g_wake_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  struct sigaction action {};
  action.sa_handler = OnEndSignal;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  for (int signal_number : kSignals) ::sigaction(signal_number, &action, nullptr);
  // Detached: it ends the process or sleeps until the process ends.
  std::thread(Watch, ::GetCurrentThreadId()).detach();
}

}  // namespace win32
