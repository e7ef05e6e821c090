#include "runtime_dir.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "ipc.h"
#include "unique_fd.h"

namespace win32::ipc {
namespace {

// Another user able to write into the base could swap our directory for one
// of theirs, so such a base is not used.
bool IsUsableBase(const std::string& base) {
  if (base.empty() || base.front() != '/') return false;
  struct stat info {};
  if (::stat(base.c_str(), &info) != 0) return false;
  return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

std::string WithoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

bool MakePrivateDirectory(const std::string& path) {
  const bool created = ::mkdir(path.c_str(), 0700) == 0;
  if (!created && errno != EEXIST) return false;
  // Checking through a descriptor opened without following links means the
  // answer is about the directory itself, not about whatever a link names.
  UniqueFd dir(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!dir.Valid()) return false;
  // The umask may have taken bits we need; only a directory we just made is ours to fix.
  if (created && ::fchmod(dir.Get(), 0700) != 0) return false;
  struct stat info {};
  if (::fstat(dir.Get(), &info) != 0) return false;
  return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & 07777) == 0700;
}

}  // namespace

std::string ResolveRuntimeDirectory(const std::optional<std::string>& xdg_runtime_dir,
                                    std::string_view temp_root) {
  std::string path;
  if (xdg_runtime_dir && IsUsableBase(*xdg_runtime_dir)) {
    path = WithoutTrailingSlashes(*xdg_runtime_dir);
    if (path != "/") path += '/';
    path += "korvel";
  } else {
    path = WithoutTrailingSlashes(std::string(temp_root)) + "/korvel-" + std::to_string(::geteuid());
  }
  return MakePrivateDirectory(path) ? path : std::string();
}

std::string RuntimeDirectory() {
  const char* xdg = ::getenv("XDG_RUNTIME_DIR");
  return ResolveRuntimeDirectory(xdg ? std::optional<std::string>(xdg) : std::nullopt, "/tmp");
}

}  // namespace win32::ipc
