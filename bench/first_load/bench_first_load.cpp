// Whole-process cost of real pages, for Korvel and for a bare WebKit view
// (bare_webkit_view), in alternating runs of one job:
//   - time from starting the program to its start page on the screen (the
//     local test servers' start page fills the area below the band with one
//     colour: it counts as loaded when the X server shows that colour);
//   - memory of the whole process tree (the program and the engine's
//     processes: resident and proportional set sizes) at that moment;
//   - the time and memory of one more page: a click on the add button (in
//     the bare program, on its band) opens the new-tab page in a second
//     view; done when its light background replaces the start page's
//     colour, its memory read 1.5 s later, once its process settled.
// Usage (on a display): bench_first_load [runs]
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/median.h"
#include "support/screen_changes.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using korvel::bench::Median;
using korvel::bench::MedianOfPairedDifferences;

constexpr unsigned long kStartPageColour = 0x0F766E;
constexpr int kWidth = 1200;
constexpr int kHeight = 800;
constexpr int kBand = 66;

fs::path BinDirectory() { return fs::read_symlink("/proc/self/exe").parent_path(); }

double MsSince(Clock::time_point start) { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); }

struct Desktop {
  Display* dpy = nullptr;
  int damage_event = 0;
  int window_x = 0;
  int window_y = 0;

  unsigned long PixelAt(int x, int y) const {
    XImage* image = XGetImage(dpy, DefaultRootWindow(dpy), x, y, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr) return 0;
    const unsigned long pixel = XGetPixel(image, 0, 0) & 0xFFFFFF;
    XDestroyImage(image);
    return pixel;
  }
  // The probe: the middle of the page area, just below the band.
  unsigned long Probe() const { return PixelAt(window_x + kWidth / 2, window_y + kBand + 10); }

  void WaitForChange(int timeout_ms) const { korvel::bench::WaitForScreenChange(dpy, damage_event, timeout_ms); }

  // Milliseconds from `start` until `shown(probe pixel)`; negative after 30 s.
  template <typename Shown>
  double WaitUntil(Clock::time_point start, Shown shown) const {
    while (MsSince(start) < 30000) {
      if (shown(Probe())) return MsSince(start);
      WaitForChange(20);
    }
    return -1;
  }

  void Click(int x, int y) const {
    XTestFakeMotionEvent(dpy, -1, x, y, 0);
    XTestFakeButtonEvent(dpy, 1, True, 0);
    XTestFakeButtonEvent(dpy, 1, False, 0);
    XFlush(dpy);
  }
};

// The process and all its descendants.
std::vector<pid_t> ProcessTree(pid_t root) {
  std::map<pid_t, pid_t> parents;
  for (const auto& entry : fs::directory_iterator("/proc")) {
    const std::string name = entry.path().filename();
    if (name.empty() || !std::all_of(name.begin(), name.end(), ::isdigit)) continue;
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    std::getline(stat, line);
    const std::string::size_type close = line.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream rest(line.substr(close + 1));
    char state = 0;
    pid_t ppid = 0;
    rest >> state >> ppid;
    parents[std::stoi(name)] = ppid;
  }
  std::vector<pid_t> tree{root};
  for (size_t i = 0; i < tree.size(); ++i) {
    for (const auto& [pid, ppid] : parents) {
      if (ppid == tree[i]) tree.push_back(pid);
    }
  }
  return tree;
}

struct Memory {
  double rss_mib = 0;
  double pss_mib = 0;
};

Memory TreeMemory(pid_t root) {
  Memory total;
  for (const pid_t pid : ProcessTree(root)) {
    std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
    std::string line;
    while (std::getline(rollup, line)) {
      std::istringstream fields(line);
      std::string key;
      long kib = 0;
      if (!(fields >> key >> kib)) continue;  // The header line names the range.
      if (key == "Rss:") total.rss_mib += kib / 1024.0;
      if (key == "Pss:") total.pss_mib += kib / 1024.0;
    }
  }
  return total;
}

struct Run {
  double load_ms = -1;
  Memory at_load;
  double tab_ms = -1;
  Memory tab_growth;
};

// One start of `argv[0]`: its start page, then one more page.
Run Measure(const Desktop& screen, const std::vector<std::string>& argv, int add_x, int add_y) {
  // Start from a screen that does not show the start page.
  while (screen.Probe() == kStartPageColour) screen.WaitForChange(10);
  Run run;
  const Clock::time_point start = Clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    const int null = ::open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }
  run.load_ms = screen.WaitUntil(start, [](unsigned long pixel) { return pixel == kStartPageColour; });
  if (run.load_ms >= 0) {
    run.at_load = TreeMemory(pid);
    // Let the start settle (the title arriving, the engine's idle work)
    // before the second page, so its cost is its own.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const Memory before = TreeMemory(pid);
    const Clock::time_point click = Clock::now();
    screen.Click(add_x, add_y);
    // The new-tab page's background is a light bluish gradient; an empty
    // view before it is white (Korvel) or the toolkit's grey (the bare
    // program), neither of them bluish.
    run.tab_ms = screen.WaitUntil(click, [](unsigned long pixel) {
      const unsigned long red = pixel >> 16 & 0xFF, blue = pixel & 0xFF;
      return red > 0xD0 && blue > red;
    });
    // The new page's web process goes on growing for a while after its
    // first paint: its memory is read once it settled.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    const Memory after = TreeMemory(pid);
    run.tab_growth = {after.rss_mib - before.rss_mib, after.pss_mib - before.pss_mib};
  }
  const std::vector<pid_t> tree = ProcessTree(pid);
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  // The engine's processes end after their parent; wait for them so the
  // next run starts on a quiet machine.
  for (const pid_t child : tree) {
    for (int i = 0; i < 200 && kill(child, 0) == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return run;
}

// The local test servers; answers the HTTPS port, or 0.
int StartServers(const fs::path& scratch, pid_t* server) {
  int out[2];
  if (pipe(out) != 0) return 0;
  int in[2];
  if (pipe(in) != 0) return 0;
  *server = fork();
  if (*server == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    close(in[1]);
    close(out[0]);
    const std::string script = std::string(KORVEL_SOURCE_DIR) + "/tests/servers/test_servers.py";
    execlp("python3", "python3", script.c_str(), "--dir", scratch.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(in[0]);  // The write end stays open: the servers run until this program ends.
  close(out[1]);
  std::string line;
  char c = 0;
  while (read(out[0], &c, 1) == 1 && c != '\n') line += c;
  // {"ports": {"http": N, "https": N, ...}, ...}
  const std::string key = "\"https\": ";
  const std::string::size_type at = line.find(key);
  return at == std::string::npos ? 0 : std::atoi(line.c_str() + at + key.size());
}

// A private installation of Korvel whose start host is the test server and
// whose settings trust that server's certificate.
fs::path InstallKorvel(const fs::path& dir, int https_port) {
  const fs::path bin = BinDirectory();
  fs::create_directories(dir);
  std::error_code error;
  for (const char* file : {"korvel", "resources.rc", "korvel.ico"}) fs::copy_file(bin / file, dir / file, error);
  for (const char* folder : {"Skin", "Html", "webkit-extensions"}) {
    fs::copy(bin / folder, dir / folder, fs::copy_options::recursive, error);
  }
  std::ofstream ini(dir / "Korvel.ini", std::ios::binary);
  const std::string port = std::to_string(https_port);
  ini << "[Start]\r\nHost=127.0.0.1:" << port << "\r\n[RequestPolicy]\r\nTrustedCertUrlPrefix=https://127.0.0.1:"
      << port << "/\r\n";
  return dir / "korvel";
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
  Desktop screen;
  screen.dpy = XOpenDisplay(nullptr);
  if (screen.dpy == nullptr) {
    std::fprintf(stderr, "bench_first_load: no display (run it through scripts/gui-session)\n");
    return 2;
  }
  int damage_error = 0;
  if (!XDamageQueryExtension(screen.dpy, &screen.damage_event, &damage_error)) {
    std::fprintf(stderr, "bench_first_load: the X server lacks the Damage extension\n");
    return 2;
  }
  XDamageCreate(screen.dpy, DefaultRootWindow(screen.dpy), XDamageReportNonEmpty);
  screen.window_x = (DisplayWidth(screen.dpy, DefaultScreen(screen.dpy)) - kWidth) / 2;
  screen.window_y = (DisplayHeight(screen.dpy, DefaultScreen(screen.dpy)) - kHeight) / 2;

  // Caches written by the engine and the desktop libraries stay out of $HOME.
  char scratch[] = "/tmp/korvel-bench-XXXXXX";
  if (mkdtemp(scratch) == nullptr) return 2;
  const fs::path home = scratch;
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_CACHE_HOME", (home / "cache").c_str(), 1);
  setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
  setenv("NO_AT_BRIDGE", "1", 1);
  setenv("AT_SPI_BUS_ADDRESS", "unix:path=/nonexistent", 1);
  unsetenv("KORVEL_HEADLESS");
  pid_t server = 0;
  const int https = StartServers(home / "servers", &server);
  if (https <= 0) {
    std::fprintf(stderr, "bench_first_load: the test servers did not start\n");
    return 2;
  }
  const fs::path install = home / "korvel";
  const std::string korvel = InstallKorvel(install, https).string();
  const std::string start = "https://127.0.0.1:" + std::to_string(https) + "/?source=web&promote_id=12";
  const std::vector<std::string> korvel_argv{korvel};
  const std::vector<std::string> bare_argv{(BinDirectory() / "bare_webkit_view").string(), start,
                                           "file://" + (install / "Html" / "NewTab.htm").string()};
  // Korvel's add button follows its first tab; the bare program takes a
  // click anywhere in its band.
  const int add_x = screen.window_x + 200 + 14;
  const int add_y = screen.window_y + 32 + 17;

  std::vector<Run> korvel_runs;
  std::vector<Run> bare_runs;
  // One warm-up each, so both find the libraries, fonts and caches ready.
  Measure(screen, korvel_argv, add_x, add_y);
  Measure(screen, bare_argv, add_x, add_y);
  for (int i = 0; i < runs; ++i) {
    korvel_runs.push_back(Measure(screen, korvel_argv, add_x, add_y));
    bare_runs.push_back(Measure(screen, bare_argv, add_x, add_y));
    std::fprintf(stderr, "run %d: start page shown after %.1f ms (korvel), %.1f ms (bare)\n", i + 1,
                 korvel_runs.back().load_ms, bare_runs.back().load_ms);
    if (korvel_runs.back().tab_ms < 0 || bare_runs.back().tab_ms < 0) {
      std::fprintf(stderr, "bench_first_load: run %d: a page never showed\n", i + 1);
      kill(server, SIGTERM);
      return 1;
    }
  }
  using Field = double (*)(const Run&);
  const std::vector<std::pair<const char*, Field>> fields{
      {"start to start page shown (ms)", [](const Run& r) { return r.load_ms; }},
      {"RSS of the process tree then (MiB)", [](const Run& r) { return r.at_load.rss_mib; }},
      {"PSS of the process tree then (MiB)", [](const Run& r) { return r.at_load.pss_mib; }},
      {"one more page: time (ms)", [](const Run& r) { return r.tab_ms; }},
      {"one more page: RSS growth (MiB)", [](const Run& r) { return r.tab_growth.rss_mib; }},
      {"one more page: PSS growth (MiB)", [](const Run& r) { return r.tab_growth.pss_mib; }},
  };
  std::printf("runs: %d (alternating), medians\n", runs);
  std::printf("%-38s %9s %9s %9s %7s\n", "", "bare", "korvel", "diff", "ratio");
  for (const auto& [name, field] : fields) {
    std::vector<double> k, b;
    for (const Run& run : korvel_runs) k.push_back(field(run));
    for (const Run& run : bare_runs) b.push_back(field(run));
    const double km = Median(k), bm = Median(b);
    std::printf("%-38s %9.1f %9.1f %+9.1f %7.2f\n", name, bm, km, km - bm, bm != 0 ? km / bm : 0.0);
  }
  std::vector<double> korvel_load, bare_load;
  for (const Run& run : korvel_runs) korvel_load.push_back(run.load_ms);
  for (const Run& run : bare_runs) bare_load.push_back(run.load_ms);
  std::printf("start to start page shown, median of the paired differences: %+.1f ms\n",
              MedianOfPairedDifferences(korvel_load, bare_load));
  kill(server, SIGTERM);
  waitpid(server, nullptr, 0);
  fs::remove_all(home);
  XCloseDisplay(screen.dpy);
  return 0;
}
