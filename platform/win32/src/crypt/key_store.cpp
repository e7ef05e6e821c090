#include "crypt/key_store.h"

#include <fcntl.h>
#include <pwd.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "wincrypt.h"

namespace win32::crypt {
namespace {

constexpr DWORD kKeyUnusable = static_cast<DWORD>(NTE_BAD_KEY_STATE);

// Closes the descriptor on every path out.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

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

// Creates the missing directories of `path`, the last one private.
bool MakeDirectories(const std::string& path) {
  for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
    const std::string parent = path.substr(0, slash);
    if (::mkdir(parent.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  if (::mkdir(path.c_str(), 0700) == 0) return ::chmod(path.c_str(), 0700) == 0;
  return errno == EEXIST;
}

bool IsPrivateTo(const struct stat& info, mode_t forbidden) {
  return info.st_uid == ::geteuid() && (info.st_mode & forbidden) == 0;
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

// `missing` tells "no key yet" apart from a key file that is there but unusable.
KeyLoad ReadKeyFile(int directory, bool* missing = nullptr) {
  // O_NONBLOCK: a FIFO planted in place of the key must not hang us.
  Fd fd(::openat(directory, kUserKeyFileName, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (fd.get() < 0) {
    if (missing != nullptr) *missing = errno == ENOENT;
    return {errno == ELOOP ? static_cast<DWORD>(ERROR_ACCESS_DENIED) : kKeyUnusable, nullptr};
  }
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode) || !IsPrivateTo(info, 077)) {
    return {ERROR_ACCESS_DENIED, nullptr};
  }
  if (info.st_size != static_cast<off_t>(UserKey::kSize)) return {kKeyUnusable, nullptr};
  auto key = std::make_unique<UserKey>();
  if (!ReadExactly(fd.get(), key->bytes(), UserKey::kSize)) return {kKeyUnusable, nullptr};
  return {ERROR_SUCCESS, std::move(key)};
}

// The key is written under a temporary name and linked into place, so no one
// ever reads a half-written key, and of two processes creating it at once
// exactly one wins; the other then reads the winner's key.
KeyLoad CreateKeyFile(int directory) {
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
    if (fd.get() < 0) return {ERROR_ACCESS_DENIED, nullptr};
    written = ::fchmod(fd.get(), 0600) == 0 && WriteExactly(fd.get(), key->bytes(), UserKey::kSize) &&
              ::fsync(fd.get()) == 0;
  }
  const bool linked = written && ::linkat(directory, temp_name, directory, kUserKeyFileName, 0) == 0;
  const int link_error = errno;
  ::unlinkat(directory, temp_name, 0);
  if (linked) {
    ::fsync(directory);
    return {ERROR_SUCCESS, std::move(key)};
  }
  if (written && link_error == EEXIST) return ReadKeyFile(directory);
  return {ERROR_ACCESS_DENIED, nullptr};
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
  if (use == KeyUse::kCreateIfMissing && !MakeDirectories(*directory_path)) return {ERROR_ACCESS_DENIED, nullptr};

  Fd directory(::open(directory_path->c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (directory.get() < 0) {
    return {errno == ENOENT ? kKeyUnusable : static_cast<DWORD>(ERROR_ACCESS_DENIED), nullptr};
  }
  struct stat info {};
  if (::fstat(directory.get(), &info) != 0 || !IsPrivateTo(info, 022)) return {ERROR_ACCESS_DENIED, nullptr};

  bool missing = false;
  KeyLoad loaded = ReadKeyFile(directory.get(), &missing);
  if (missing && use == KeyUse::kCreateIfMissing) return CreateKeyFile(directory.get());
  return loaded;
}

}  // namespace win32::crypt
