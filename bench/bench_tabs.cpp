// The cost of one page of the main window: opening a new-tab page and closing
// it again through the tab bar, in time and in resident memory, measured in a
// whole program run in-process on the headless backends.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/win_main.h"
#include "korvel/sim/driver.h"
#include "ui/main_wnd.h"
#include "win32/testing/headless_display.h"
#include "win32/testing/headless_user.h"
#include "win32/idle.h"

namespace {

constexpr int kPages = 300;

long ResidentKb() {
  long pages_total = 0;
  long pages_resident = 0;
  FILE* statm = std::fopen("/proc/self/statm", "r");
  if (!statm) {
    return 0;
  }
  const int read = std::fscanf(statm, "%ld %ld", &pages_total, &pages_resident);
  std::fclose(statm);
  return read == 2 ? pages_resident * (::sysconf(_SC_PAGESIZE) / 1024) : 0;
}

CMainWnd* MainWindow() {
  HWND hwnd = ::FindWindowW(L"MainWndClass", nullptr);
  auto* object = hwnd ? reinterpret_cast<DuiLib::CWindowWnd*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA)) : nullptr;
  return object ? dynamic_cast<CMainWnd*>(object) : nullptr;
}

// Steps played from the program's idle moments; each runs once the previous
// one's work (page loads included) is finished.
struct Run {
  int step = 0;
  std::chrono::steady_clock::time_point start;
  double open_close_seconds = 0;
  double open_seconds = 0;
  long rss_before_kb = 0;
  long rss_open_kb = 0;
  int pages_seen = 0;
  bool exiting = false;
};

bool PlayStep(Run& run) {
  CMainWnd* wnd = MainWindow();
  if (run.exiting || !wnd) {
    return false;
  }
  CTabBarUI* bar = wnd->GetTabBar();
  switch (run.step++) {
    case 0:  // Warm-up page, so that first-use costs stay out of the figures.
      wnd->OpenPage(wnd->NewTabPagePath(), true);
      return true;
    case 1:
      bar->RemoveTab(bar->GetTabCount() - 1);
      run.start = std::chrono::steady_clock::now();
      return true;
    default:
      break;
  }
  // Steps 2 .. 2*kPages+1: open and close one page per two steps.
  const int pair_step = run.step - 3;
  if (pair_step < 2 * kPages) {
    if (pair_step % 2 == 0) {
      wnd->OpenPage(wnd->NewTabPagePath(), true);
    } else {
      bar->RemoveTab(bar->GetTabCount() - 1);
    }
    return true;
  }
  if (pair_step == 2 * kPages) {
    run.open_close_seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - run.start).count();
    run.rss_before_kb = ResidentKb();
    run.start = std::chrono::steady_clock::now();
    for (int i = 0; i < kPages; ++i) {
      wnd->OpenPage(wnd->NewTabPagePath(), true);
    }
    return true;
  }
  run.open_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - run.start).count();
  run.rss_open_kb = ResidentKb();
  run.pages_seen = bar->GetTabCount();
  run.exiting = true;
  if (auto* display = win32::Headless()) {
    display->PushMenuChoice(CMainWnd::IDM_TRAY_EXIT);
  }
  return win32::user::ClickTrayIcon(win32::user::MouseButton::Right);
}

void BM_PageOpenClose(benchmark::State& state) {
  for (auto _ : state) {
    Run run;
    win32::SetIdleHook([&run] { return PlayStep(run); });
    const int result = wWinMain(::GetModuleHandleW(nullptr), nullptr, const_cast<LPWSTR>(L""), SW_SHOW);
    win32::SetIdleHook(nullptr);
    if (result != 0 || run.pages_seen != kPages + 1) {
      state.SkipWithError("the program did not run through");
      return;
    }
    state.SetIterationTime(run.open_close_seconds);
    state.counters["us_per_open_close"] = run.open_close_seconds * 1e6 / kPages;
    state.counters["us_per_open_loaded"] = run.open_seconds * 1e6 / kPages;
    state.counters["rss_kb_per_open_page"] =
        static_cast<double>(run.rss_open_kb - run.rss_before_kb) / kPages;
  }
}
// One program run per process: the instance mutex stays held until exit.
BENCHMARK(BM_PageOpenClose)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// A private runtime directory, so that a Korvel the developer runs is not
// taken for a first instance.
struct PrivateRuntime {
  PrivateRuntime() {
    std::string pattern = (std::filesystem::temp_directory_path() / "korvel-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) {
      dir = pattern;
      ::setenv("XDG_RUNTIME_DIR", pattern.c_str(), 1);
    }
  }
  ~PrivateRuntime() {
    std::error_code ignored;
    if (!dir.empty()) {
      std::filesystem::remove_all(dir, ignored);
    }
  }
  std::string dir;
} g_private_runtime;

}  // namespace

BENCHMARK_MAIN();
