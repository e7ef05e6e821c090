#include "crypt/key_store.h"

#include <fcntl.h>
#include <pwd.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "ipc/unique_fd.h"
#include "win32/paths.h"
#include "wincrypt.h"
#include "win32/file_errors.h"

namespace win32::crypt {
namespace {

// No key, or not the one that sealed the blob.
constexpr DWORD kKeyUnusable = static_cast<DWORD>(NTE_BAD_KEY_STATE);
// A key file that is there but cannot hold a key.
constexpr DWORD kKeyDamaged = static_cast<DWORD>(NTE_BAD_KEY);

using Fd = ipc::UniqueFd;

std::string HomeDirectory() {
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] != '\0') return home;
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
      found->pw_dir != nullptr) {
    return found->pw_dir;
  }
  return {};
}

void Report(const std::string& path, const std::string& problem) {
  const std::wstring line = L"Key store: " + win32::Utf8ToWide(path) + L" cannot be used: " +
                            win32::Utf8ToWide(problem) + L".";
  ::OutputDebugStringW(line.c_str());
}

KeyLoad Refuse(DWORD error, const std::string& path, const std::string& problem) {
  Report(path, problem);
  return {error, nullptr};
}

std::string Octal(mode_t mode) {
  char text[8];
  std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
  return text;
}

// Creates the missing directories of `path`, the last one private. A folder
// is only created inside one this user owns: run as root with another
// user's HOME, it would otherwise leave root-owned folders in their home.
KeyLoad MakeDirectories(const std::string& path) {
  if (path.empty()) return {ERROR_PATH_NOT_FOUND, nullptr};
  std::string parent = path.front() == '/' ? "/" : ".";
  for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    const std::string current = path.substr(0, slash);
    struct stat info {};
    if (::stat(current.c_str(), &info) != 0) {
      if (errno != ENOENT) return Refuse(ERROR_ACCESS_DENIED, current, win32::ErrnoCause(errno));
      struct stat parent_info {};
      if (::stat(parent.c_str(), &parent_info) != 0 || parent_info.st_uid != ::geteuid()) {
        return Refuse(ERROR_INVALID_OWNER, current,
                      "it is missing, and its parent folder belongs to another user (user id " +
                          std::to_string(parent_info.st_uid) + "), so it is not created");
      }
      if (::mkdir(current.c_str(), 0700) != 0 && errno != EEXIST) {
        return Refuse(ERROR_ACCESS_DENIED, current, "it cannot be created (" + win32::ErrnoCause(errno) + ")");
      }
      if (slash == std::string::npos && ::chmod(current.c_str(), 0700) != 0) {
        return Refuse(ERROR_ACCESS_DENIED, current, win32::ErrnoCause(errno));
      }
    }
    if (slash == std::string::npos) return {ERROR_SUCCESS, nullptr};
    parent = current;
  }
}

// Whether the key folder may hold the key: a folder of this user that no one
// else can write. ERROR_SUCCESS or the cause, reported.
DWORD CheckKeyDirectory(const std::string& path, const struct stat& info) {
  if (info.st_uid != ::geteuid()) {
    Report(path, "the key folder belongs to another user (user id " + std::to_string(info.st_uid) + ")");
    return ERROR_INVALID_OWNER;
  }
  if ((info.st_mode & 022) != 0) {
    Report(path, "other users can write to the key folder (mode " + Octal(info.st_mode) + ")");
    return ERROR_ACCESS_DENIED;
  }
  return ERROR_SUCCESS;
}

bool ReadExactly(int fd, unsigned char* out, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::read(fd, out + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool WriteExactly(int fd, const unsigned char* data, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::write(fd, data + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// `missing` tells "no key yet" apart from a key file that is there but
// unusable. Each kind of unusable file has its own code, so the message the
// user sees names the cause.
KeyLoad ReadKeyFile(int directory, const std::string& directory_path, bool* missing = nullptr) {
  const std::string path = directory_path + "/" + kUserKeyFileName;
  // O_NONBLOCK: a FIFO planted in place of the key must not hang us.
  Fd fd(::openat(directory, kUserKeyFileName, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (fd.Get() < 0) {
    const int error = errno;
    if (missing != nullptr) *missing = error == ENOENT;
    if (error == ENOENT) return {kKeyUnusable, nullptr};
    if (error == ELOOP) return Refuse(ERROR_STOPPED_ON_SYMLINK, path, "the key file is a symbolic link");
    return Refuse(ERROR_ACCESS_DENIED, path, "the key file cannot be opened (" + win32::ErrnoCause(error) + ")");
  }
  struct stat info {};
  if (::fstat(fd.Get(), &info) != 0) return Refuse(ERROR_ACCESS_DENIED, path, win32::ErrnoCause(errno));
  if (!S_ISREG(info.st_mode)) return Refuse(kKeyDamaged, path, "the key file is not a regular file");
  if (info.st_uid != ::geteuid()) {
    return Refuse(ERROR_INVALID_OWNER, path,
                  "the key file belongs to another user (user id " + std::to_string(info.st_uid) + ")");
  }
  if ((info.st_mode & 077) != 0) {
    return Refuse(ERROR_ACCESS_DENIED, path,
                  "other users have access to the key file (mode " + Octal(info.st_mode) + ", expected 0600)");
  }
  if (info.st_size != static_cast<off_t>(UserKey::kSize)) {
    return Refuse(kKeyDamaged, path,
                  "the key file has " + std::to_string(info.st_size) + " bytes, not " + std::to_string(UserKey::kSize));
  }
  auto key = std::make_unique<UserKey>();
  if (!ReadExactly(fd.Get(), key->bytes(), UserKey::kSize)) return Refuse(kKeyDamaged, path, "the key file cannot be read");
  return {ERROR_SUCCESS, std::move(key)};
}

// The key is written under a temporary name and linked into place, so no one
// ever reads a half-written key, and of two processes creating it at once
// exactly one wins; the other then reads the winner's key.
KeyLoad CreateKeyFile(int directory, const std::string& directory_path) {
  char temp_name[64];
  unsigned char tag[8];
  ::randombytes_buf(tag, sizeof tag);
  char hex[sizeof tag * 2 + 1];
  ::sodium_bin2hex(hex, sizeof hex, tag, sizeof tag);
  std::snprintf(temp_name, sizeof temp_name, "%s.new-%s", kUserKeyFileName, hex);

  auto key = std::make_unique<UserKey>();
  ::randombytes_buf(key->bytes(), UserKey::kSize);
  bool written = false;
  {
    Fd fd(::openat(directory, temp_name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (fd.Get() < 0) {
      return Refuse(ERROR_ACCESS_DENIED, directory_path,
                    "no key file can be created in the key folder (" + win32::ErrnoCause(errno) + ")");
    }
    written = ::fchmod(fd.Get(), 0600) == 0 && WriteExactly(fd.Get(), key->bytes(), UserKey::kSize) &&
              ::fsync(fd.Get()) == 0;
  }
  const bool linked = written && ::linkat(directory, temp_name, directory, kUserKeyFileName, 0) == 0;
  const int link_error = errno;
  ::unlinkat(directory, temp_name, 0);
  if (linked) {
    ::fsync(directory);
    return {ERROR_SUCCESS, std::move(key)};
  }
  if (written && link_error == EEXIST) return ReadKeyFile(directory, directory_path);
  return Refuse(ERROR_ACCESS_DENIED, directory_path,
                "the new key file could not be written (" + win32::ErrnoCause(link_error) + ")");
}

}  // namespace

std::optional<std::string> UserKeyDirectory() {
  const char* override_dir = std::getenv("KORVEL_KEY_DIR");
  if (override_dir != nullptr && override_dir[0] != '\0') return std::string(override_dir);
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (config != nullptr && config[0] == '/') return std::string(config) + "/korvel";
  const std::string home = HomeDirectory();
  if (home.empty()) return std::nullopt;
  return home + "/.config/korvel";
}

KeyLoad LoadUserKey(KeyUse use) {
  const std::optional<std::string> directory_path = UserKeyDirectory();
  if (!directory_path) return {ERROR_PATH_NOT_FOUND, nullptr};
  if (use == KeyUse::kCreateIfMissing) {
    KeyLoad made = MakeDirectories(*directory_path);
    if (made.error != ERROR_SUCCESS) return made;
  }

  Fd directory(::open(directory_path->c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (directory.Get() < 0) {
    if (errno == ENOENT) return {kKeyUnusable, nullptr};
    return Refuse(ERROR_ACCESS_DENIED, *directory_path,
                  "the key folder cannot be opened (" + win32::ErrnoCause(errno) + ")");
  }
  struct stat info {};
  if (::fstat(directory.Get(), &info) != 0) {
    return Refuse(ERROR_ACCESS_DENIED, *directory_path, win32::ErrnoCause(errno));
  }
  const DWORD directory_error = CheckKeyDirectory(*directory_path, info);
  if (directory_error != ERROR_SUCCESS) return {directory_error, nullptr};

  bool missing = false;
  KeyLoad loaded = ReadKeyFile(directory.Get(), *directory_path, &missing);
  if (missing && use == KeyUse::kCreateIfMissing) return CreateKeyFile(directory.Get(), *directory_path);
  return loaded;
}

}  // namespace win32::crypt
