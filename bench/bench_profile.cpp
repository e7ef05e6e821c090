// Start-up cost of a large but allowed Korvel.ini: the settings are read
// from a 16 MiB file (the largest the profile functions accept) with
// LoadAppSettings, which asks for each setting in turn. Each iteration sees
// the file as changed (a new modification time), so it is read and parsed
// again; the kept parse is what makes one load cost one parse.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/settings.h"
#include "include/cef_command_line.h"
#include "win32/paths.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kFileBytes = 16u << 20;
const char kSettings[] =
    "[Start]\nHost=portal.example.org\n"
    "[RequestPolicy]\nAuthTestHost=auth.example.org\nAuthUserName=alice\n"
    "TrustedCertUrlPrefix=https://intranet.example.org/\n";

enum class Filler { kBlankLines, kComments, kEntries };

// A 16 MiB file of one kind of line with the real settings at its end.
std::string FileText(Filler filler) {
  std::string text;
  text.reserve(kFileBytes);
  const std::size_t room = kFileBytes - sizeof(kSettings);
  if (filler == Filler::kEntries) text += "[Filler]\n";
  for (std::size_t n = 0; text.size() < room - 32; ++n) {
    switch (filler) {
      case Filler::kBlankLines:
        text += '\n';
        break;
      case Filler::kComments:
        text += "; a comment that says nothing\n";
        break;
      case Filler::kEntries:
        text += "key" + std::to_string(n) + "=value\n";
        break;
    }
  }
  text += kSettings;
  return text;
}

long MaxResidentKb() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

void BM_LoadSettings16MiB(benchmark::State& state) {
  const auto filler = static_cast<Filler>(state.range(0));
  char pattern[] = "/tmp/korvel-bench-profile-XXXXXX";
  if (::mkdtemp(pattern) == nullptr) {
    state.SkipWithError("no temporary directory");
    return;
  }
  const fs::path dir = pattern;
  const fs::path file = dir / "Korvel.ini";
  std::ofstream(file, std::ios::binary) << FileText(filler);
  const std::wstring ini = win32::ToWindowsPath(file.string());
  CefRefPtr<CefCommandLine> command_line = CefCommandLine::CreateCommandLine();
  command_line->InitFromString(L"korvel");

  const long resident_before = MaxResidentKb();
  long long stamp = 1'000'000'000LL;  // 2001: old enough to be trusted by its times
  for (auto _ : state) {
    state.PauseTiming();
    const timespec times[2] = {{stamp, 0}, {stamp, 0}};
    ++stamp;
    ::utimensat(AT_FDCWD, file.c_str(), times, 0);
    state.ResumeTiming();
    const client::AppSettings settings = client::LoadAppSettings(ini, command_line);
    if (settings.start_host != L"portal.example.org") {
      state.SkipWithError("the settings at the end of the file were not read");
      break;
    }
    benchmark::DoNotOptimize(settings);
  }
  state.counters["peak_rss_growth_MB"] = static_cast<double>(MaxResidentKb() - resident_before) / 1024.0;
  fs::remove_all(dir);
}
BENCHMARK(BM_LoadSettings16MiB)
    ->Arg(static_cast<int>(Filler::kBlankLines))
    ->Arg(static_cast<int>(Filler::kComments))
    ->Arg(static_cast<int>(Filler::kEntries))
    ->ArgName("filler")
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
