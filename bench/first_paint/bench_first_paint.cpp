// Whole-process time from starting a program to its main window's first
// completed paint on the screen, for Korvel and for a bare GTK window, in
// alternating runs of one job. A paint counts as done when the X server shows
// the caption band's colour in the middle of where the centred window lies.
// Two other programs can be compared instead, two builds of Korvel say: each
// is measured the same way, the first in Korvel's place.
// Usage (on a display): bench_first_paint [runs [program program]]
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <signal.h>
#include <sys/prctl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/median.h"
#include "support/screen_changes.h"

namespace {

using korvel::bench::Median;
using korvel::bench::MedianOfPairedDifferences;
using korvel::bench::WaitForScreenChange;

constexpr unsigned long kBandColour = 0xE2E8F0;
constexpr int kWidth = 1200;
constexpr int kHeight = 800;

using Clock = std::chrono::steady_clock;

std::filesystem::path BinDirectory() { return std::filesystem::read_symlink("/proc/self/exe").parent_path(); }

bool BandShown(Display* dpy, int x, int y) {
  XImage* image = XGetImage(dpy, DefaultRootWindow(dpy), x, y, 1, 1, AllPlanes, ZPixmap);
  if (image == nullptr) return false;
  const bool shown = (XGetPixel(image, 0, 0) & 0xFFFFFF) == kBandColour;
  XDestroyImage(image);
  return shown;
}

// Milliseconds from fork to the band on the screen; negative on failure.
double TimeToFirstPaint(Display* dpy, int damage_event, const std::string& program, int probe_x, int probe_y) {
  // Start from a screen that does not show the band.
  while (BandShown(dpy, probe_x, probe_y)) WaitForScreenChange(dpy, damage_event, 10);
  const Clock::time_point start = Clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    const int null = ::open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  double elapsed = -1;
  while (Clock::now() - start < std::chrono::seconds(30)) {
    if (BandShown(dpy, probe_x, probe_y)) {
      elapsed = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
      break;
    }
    // A report that the band's pixel changed is what is waited for; the
    // timeout only guards against a lost report.
    WaitForScreenChange(dpy, damage_event, 20);
  }
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  // The engine's own processes outlive the program by a moment: the next
  // run must not share the cores with them. They are ours (we are their
  // subreaper), so they are waited for too.
  const Clock::time_point end = Clock::now();
  while (Clock::now() - end < std::chrono::seconds(10)) {
    const pid_t child = waitpid(-1, &status, WNOHANG);
    if (child < 0) break;  // None left.
    if (child == 0) usleep(5000);
  }
  return elapsed;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 15;
  Display* dpy = XOpenDisplay(nullptr);
  if (dpy == nullptr) {
    std::fprintf(stderr, "bench_first_paint: no display (run it through scripts/gui-session)\n");
    return 2;
  }
  int damage_event = 0;
  int damage_error = 0;
  if (!XDamageQueryExtension(dpy, &damage_event, &damage_error)) {
    std::fprintf(stderr, "bench_first_paint: the X server lacks the Damage extension\n");
    return 2;
  }
  XDamageCreate(dpy, DefaultRootWindow(dpy), XDamageReportNonEmpty);
  prctl(PR_SET_CHILD_SUBREAPER, 1);
  const int probe_x = DisplayWidth(dpy, DefaultScreen(dpy)) / 2;
  const int probe_y = (DisplayHeight(dpy, DefaultScreen(dpy)) - kHeight) / 2 + 4;
  (void)kWidth;
  // Caches written by the engine and the desktop libraries stay out of $HOME.
  char home[] = "/tmp/korvel-bench-XXXXXX";
  if (mkdtemp(home) == nullptr) return 2;
  setenv("HOME", home, 1);
  setenv("XDG_CACHE_HOME", (std::string(home) + "/cache").c_str(), 1);
  unsetenv("KORVEL_HEADLESS");

  const bool own_pair = argc > 3;
  const std::string korvel = own_pair ? argv[2] : (BinDirectory() / "korvel").string();
  const std::string bare = own_pair ? argv[3] : (BinDirectory() / "bare_gtk_window").string();
  std::vector<double> korvel_ms;
  std::vector<double> bare_ms;
  // One warm-up each, so both find the libraries and fonts in the page cache.
  TimeToFirstPaint(dpy, damage_event, korvel, probe_x, probe_y);
  TimeToFirstPaint(dpy, damage_event, bare, probe_x, probe_y);
  for (int i = 0; i < runs; ++i) {
    const double k = TimeToFirstPaint(dpy, damage_event, korvel, probe_x, probe_y);
    const double b = TimeToFirstPaint(dpy, damage_event, bare, probe_x, probe_y);
    if (k < 0 || b < 0) {
      std::fprintf(stderr, "bench_first_paint: run %d: a window never painted\n", i + 1);
      return 1;
    }
    korvel_ms.push_back(k);
    bare_ms.push_back(b);
  }
  const double k = Median(korvel_ms);
  const double b = Median(bare_ms);
  std::printf("runs: %d (alternating)\n", runs);
  const char* first = own_pair ? "first" : "korvel";
  const char* second = own_pair ? "second" : "bare GTK window";
  if (own_pair) std::printf("first: %s\nsecond: %s\n", korvel.c_str(), bare.c_str());
  std::printf("%-15s  median %.1f ms, min %.1f ms\n", second, b, *std::min_element(bare_ms.begin(), bare_ms.end()));
  std::printf("%-15s  median %.1f ms, min %.1f ms\n", first, k, *std::min_element(korvel_ms.begin(), korvel_ms.end()));
  std::printf("%s - %s: %+.1f ms (ratio %.2f)\n", first, second, k - b, b > 0 ? k / b : 0.0);
  std::printf("median of the paired differences (each %s run against the %s run after it): %+.1f ms\n", first,
              second, MedianOfPairedDifferences(korvel_ms, bare_ms));
  std::filesystem::remove_all(home);
  XCloseDisplay(dpy);
  return 0;
}
