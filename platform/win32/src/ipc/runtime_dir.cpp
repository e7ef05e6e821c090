#include "runtime_dir.h"

#include <fcntl.h>
#include <pwd.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "ipc.h"
#include "notice.h"
#include "unique_fd.h"
#include "win32/file_errors.h"

namespace win32::ipc {
namespace {

std::string WithoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

std::string Join(const std::string& base, const std::string& name) {
  const std::string trimmed = WithoutTrailingSlashes(base);
  return trimmed == "/" ? "/" + name : trimmed + "/" + name;
}

std::string Octal(mode_t mode) {
  char text[8];
  std::snprintf(text, sizeof(text), "%04o", static_cast<unsigned>(mode & 07777));
  return text;
}

// Another user able to write into a base could swap our directory for one of
// theirs, so such a base is not used.
bool IsUsableBase(const std::string& base) {
  if (base.empty() || base.front() != '/') return false;
  struct stat info {};
  if (::stat(base.c_str(), &info) != 0) return false;
  return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// What is wrong with `path` as a directory of ours; empty when nothing is.
// `exact_mode` asks for mode 0700, else only that nobody else may write.
std::string MakeOwnDirectory(const std::string& path, bool exact_mode) {
  const bool created = ::mkdir(path.c_str(), 0700) == 0;
  if (!created && errno != EEXIST) return path + " cannot be created (" + win32::ErrnoCause(errno) + ")";
  // Checking through a descriptor opened without following links means the
  // answer is about the directory itself, not about whatever a link names.
  UniqueFd dir(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!dir.Valid()) {
    return path + (errno == ELOOP || errno == ENOTDIR ? " is not a directory" : " cannot be opened (" +
                                                                                   win32::ErrnoCause(errno) + ")");
  }
  // The umask may have taken bits we need; only a directory we just made is ours to fix.
  if (created && ::fchmod(dir.Get(), 0700) != 0) return path + " cannot be made private";
  struct stat info {};
  if (::fstat(dir.Get(), &info) != 0 || !S_ISDIR(info.st_mode)) return path + " is not a directory";
  if (info.st_uid != ::geteuid()) return path + " belongs to another user (uid " + std::to_string(info.st_uid) + ")";
  const bool mode_ok = exact_mode ? (info.st_mode & 07777) == 0700 : (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
  if (!mode_ok) return path + " has mode " + Octal(info.st_mode) + " instead of 0700";
  return {};
}

std::string SharedDirectory(const RuntimeDirectoryPlaces& places) {
  if (places.xdg_runtime_dir && IsUsableBase(*places.xdg_runtime_dir)) return Join(*places.xdg_runtime_dir, "korvel");
  return Join(places.temp_root, "korvel-" + std::to_string(::geteuid()));
}

// "<cache_home>/korvel/run", or why it cannot be had.
std::string FallbackDirectory(const RuntimeDirectoryPlaces& places, std::string& refused) {
  if (!places.cache_home || places.cache_home->empty() || places.cache_home->front() != '/') {
    refused = "no cache folder of the user is known";
    return {};
  }
  const std::string cache = WithoutTrailingSlashes(*places.cache_home);
  if (!IsUsableBase(cache)) {
    // A fresh account may have no cache folder yet; it is made only inside a home of ours.
    const std::string parent = cache.substr(0, std::max<std::size_t>(cache.find_last_of('/'), 1));
    if (!IsUsableBase(parent) || !MakeOwnDirectory(cache, false).empty()) {
      refused = cache + " is not a folder of this user that only it may write to";
      return {};
    }
  }
  const std::string korvel = Join(cache, "korvel");
  if (refused = MakeOwnDirectory(korvel, false); !refused.empty()) return {};
  const std::string run = Join(korvel, "run");
  if (refused = MakeOwnDirectory(run, true); !refused.empty()) return {};
  return run;
}

}  // namespace

ResolvedRuntimeDirectory ResolveRuntimeDirectory(const RuntimeDirectoryPlaces& places) {
  ResolvedRuntimeDirectory resolved;
  const std::string shared = SharedDirectory(places);
  resolved.shared_refused = MakeOwnDirectory(shared, true);
  if (resolved.shared_refused.empty()) {
    resolved.path = shared;
    return resolved;
  }
  resolved.path = FallbackDirectory(places, resolved.fallback_refused);
  return resolved;
}

RuntimeDirectoryPlaces PlacesFromEnvironment() {
  RuntimeDirectoryPlaces places;
  if (const char* xdg = ::getenv("XDG_RUNTIME_DIR")) places.xdg_runtime_dir = xdg;
  if (const char* tmp = ::getenv("TMPDIR"); tmp != nullptr && tmp[0] == '/') places.temp_root = tmp;
  if (const char* cache = ::getenv("XDG_CACHE_HOME"); cache != nullptr && cache[0] == '/') {
    places.cache_home = cache;
  } else if (const char* home = ::getenv("HOME"); home != nullptr && home[0] == '/') {
    places.cache_home = Join(home, ".cache");
  } else {
    passwd entry{};
    passwd* found = nullptr;
    char buffer[4096];
    if (::getpwuid_r(::geteuid(), &entry, buffer, sizeof(buffer), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr && found->pw_dir[0] == '/') {
      places.cache_home = Join(found->pw_dir, ".cache");
    }
  }
  return places;
}

std::string RuntimeDirectory() {
  const ResolvedRuntimeDirectory resolved = ResolveRuntimeDirectory(PlacesFromEnvironment());
  if (resolved.path.empty()) {
    NoticeOnce("no private runtime directory for this user (" + resolved.shared_refused + "; " +
               resolved.fallback_refused + "): one instance per user cannot be guaranteed");
  } else if (!resolved.shared_refused.empty()) {
    NoticeOnce("not using the shared runtime directory: " + resolved.shared_refused + "; using " + resolved.path +
               " instead");
  }
  return resolved.path;
}

}  // namespace win32::ipc
