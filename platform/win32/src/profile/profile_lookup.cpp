#include "profile/profile_lookup.h"

#include <time.h>

#include <functional>
#include <map>
#include <mutex>

#include "profile/profile_file.h"
#include "win32/kernel.h"
#include "win32/paths.h"

namespace win32::profile {
namespace {

// A file changed twice within one tick of the file system's clock keeps its
// size and times, so a file this recent is also compared by content (the
// same trick version-control tools use against "racily clean" files).
constexpr long long kRacyWindowNs = 2'000'000'000LL;
// Enough for every file a program reads settings from; beyond it the oldest goes.
constexpr std::size_t kMaxCachedFiles = 8;

struct CachedFile {
  FileIdentity identity;
  std::size_t content_hash = 0;
  bool racy = false;
  std::uint64_t last_use = 0;
  std::shared_ptr<const ParsedProfile> parsed;
};

struct Cache {
  std::mutex mutex;
  std::map<std::string, CachedFile> files;
  std::map<std::string, std::string> reported;  // path -> problem last written to the debug output
  std::uint64_t clock = 0;
};

Cache& TheCache() {
  static auto* cache = new Cache;
  return *cache;
}

const std::shared_ptr<const ParsedProfile>& EmptyProfile() {
  static const auto* empty = new std::shared_ptr<const ParsedProfile>(std::make_shared<ParsedProfile>());
  return *empty;
}

bool IsRacy(const FileIdentity& identity) {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  const long long now_ns = now.tv_sec * 1000000000LL + now.tv_nsec;
  // Writing the text always sets the modification time to "now"; a change
  // of the times alone shows in the identity's status-change time.
  return now_ns - identity.modified_ns < kRacyWindowNs;
}

void Report(Cache& cache, LPCWSTR file_name, const std::string& path, const std::string& problem) {
  std::string& last = cache.reported[path];
  if (last == problem) return;
  last = problem;
  const std::wstring line = L"Profile file " + std::wstring(file_name) + L" is not used: " +
                            win32::Utf8ToWide(problem) + L".";
  ::OutputDebugStringW(line.c_str());
}

void Remember(Cache& cache, const std::string& path, CachedFile entry) {
  if (cache.files.size() >= kMaxCachedFiles && cache.files.count(path) == 0) {
    auto oldest = cache.files.begin();
    for (auto it = cache.files.begin(); it != cache.files.end(); ++it) {
      if (it->second.last_use < oldest->second.last_use) oldest = it;
    }
    cache.files.erase(oldest);
  }
  cache.files[path] = std::move(entry);
}

}  // namespace

LoadedProfile LoadProfile(LPCWSTR file_name) {
  LoadedProfile loaded;
  loaded.parsed = EmptyProfile();
  const std::optional<std::string> path = file_name != nullptr ? win32::ToPosixPath(file_name) : std::nullopt;
  if (!path) {
    loaded.error = file_name != nullptr ? ERROR_PATH_NOT_FOUND : ERROR_INVALID_PARAMETER;
    return loaded;
  }
  loaded.posix_path = *path;

  Cache& cache = TheCache();
  std::lock_guard<std::mutex> lock(cache.mutex);
  const FileCheck check = CheckProfileFile(*path);
  auto cached = cache.files.find(*path);
  if (check.error == ERROR_SUCCESS && cached != cache.files.end() && cached->second.identity == check.identity &&
      !cached->second.racy) {
    cached->second.last_use = ++cache.clock;
    loaded.parsed = cached->second.parsed;
    return loaded;
  }

  FileRead read = check.error == ERROR_SUCCESS ? ReadProfileFile(*path) : FileRead{check, {}};
  loaded.error = read.check.error;
  if (read.check.error != ERROR_SUCCESS) {
    cache.files.erase(*path);
    if (!read.check.problem.empty()) Report(cache, file_name, *path, read.check.problem);
    return loaded;
  }
  cache.reported.erase(*path);

  const std::size_t hash = std::hash<std::string>{}(read.bytes);
  CachedFile entry;
  entry.identity = read.check.identity;
  entry.content_hash = hash;
  entry.racy = IsRacy(entry.identity);
  entry.last_use = ++cache.clock;
  if (cached != cache.files.end() && cached->second.identity == entry.identity &&
      cached->second.content_hash == hash) {
    entry.parsed = cached->second.parsed;
  } else {
    auto parsed = std::make_shared<ParsedProfile>();
    DecodedFile decoded = DecodeFileBytes(read.bytes);
    read.bytes.clear();
    read.bytes.shrink_to_fit();
    parsed->encoding = decoded.encoding;
    parsed->document = IniDocument::Parse(std::move(decoded.utf8));
    entry.parsed = std::move(parsed);
  }
  loaded.parsed = entry.parsed;
  Remember(cache, *path, std::move(entry));
  return loaded;
}

void ForgetProfile(const std::string& posix_path) {
  Cache& cache = TheCache();
  std::lock_guard<std::mutex> lock(cache.mutex);
  cache.files.erase(posix_path);
}

}  // namespace win32::profile
