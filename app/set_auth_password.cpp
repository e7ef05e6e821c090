#include "app/set_auth_password.h"

#include <signal.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <windows.h>
#include <wincrypt.h>

#include <cerrno>
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "app/exe_directory.h"
#include "app/settings.h"
#include "include/internal/cef_string_wrappers.h"
#include "win32/paths.h"

namespace client {

const char kSetAuthPasswordSwitch[] = "set-auth-password";

namespace {

// A password is a line of text; anything longer is a mistake (a file given
// instead of a password), refused before it reaches the settings file.
const std::size_t kMaxPasswordBytes = 64 * 1024;

// Terminal echo off for the life of the object. A signal that ends the
// program while echo is off restores it first, so the user's terminal is
// not left silent. Ctrl+Z gives the shell the terminal as it was, and the
// input is hidden again when the program continues (fg), whatever the shell
// or a stop it could not see (SIGSTOP) did to the terminal meanwhile.
class EchoOff {
 public:
  explicit EchoOff(int fd) : fd_(fd) {
    if (::tcgetattr(fd_, &saved_) != 0) {
      return;
    }
    termios quiet = saved_;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHOE | ECHOK | ECHONL);
    s_fd = fd_;
    s_saved = saved_;
    s_quiet = quiet;
    for (std::size_t i = 0; i < kSignalCount; ++i) {
      ::sigaction(kSignals[i], &HandlerFor(kSignals[i]), &previous_[i]);
    }
    active_ = ::tcsetattr(fd_, TCSAFLUSH, &quiet) == 0;
  }
  ~EchoOff() {
    // Blocked while the handlers go, so none of them runs half-way through.
    sigset_t all{};
    sigset_t before{};
    ::sigemptyset(&all);
    for (const int signal_number : kSignals) {
      ::sigaddset(&all, signal_number);
    }
    ::sigprocmask(SIG_BLOCK, &all, &before);
    for (std::size_t i = 0; i < kSignalCount && s_fd >= 0; ++i) {
      ::sigaction(kSignals[i], &previous_[i], nullptr);
    }
    s_fd = -1;
    if (active_) {
      ::tcsetattr(fd_, TCSAFLUSH, &saved_);
    }
    ::sigprocmask(SIG_SETMASK, &before, nullptr);
  }
  EchoOff(const EchoOff&) = delete;
  EchoOff& operator=(const EchoOff&) = delete;

 private:
  static constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP, SIGCONT};
  static constexpr std::size_t kSignalCount = sizeof(kSignals) / sizeof(kSignals[0]);

  // First called by the constructor, before any handler can run, so the
  // handlers only read what is already made.
  static const struct sigaction& HandlerFor(int signal_number) {
    static const struct sigaction ending = Action(&EchoOff::RestoreAndRaise, static_cast<int>(SA_RESETHAND));
    static const struct sigaction stop = Action(&EchoOff::RestoreAndStop, 0);
    static const struct sigaction resume = Action(&EchoOff::HideAgain, 0);
    if (signal_number == SIGTSTP) return stop;
    if (signal_number == SIGCONT) return resume;
    return ending;
  }

  static struct sigaction Action(void (*handler)(int), int flags) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = flags;
    return action;
  }

  static void RestoreAndRaise(int signal_number) {
    if (s_fd >= 0) {
      ::tcsetattr(s_fd, TCSANOW, &s_saved);
    }
    ::raise(signal_number);  // the handler was reset: the default action follows
  }

  // Stops as Ctrl+Z means, with the terminal as the user had it; returns
  // once the program is continued.
  static void RestoreAndStop(int) {
    const int saved_errno = errno;
    if (s_fd >= 0) {
      ::tcsetattr(s_fd, TCSANOW, &s_saved);
    }
    struct sigaction stop_now = Action(SIG_DFL, 0);
    ::sigaction(SIGTSTP, &stop_now, nullptr);
    sigset_t pending_stop{};
    ::sigemptyset(&pending_stop);
    ::sigaddset(&pending_stop, SIGTSTP);
    ::sigprocmask(SIG_UNBLOCK, &pending_stop, nullptr);
    ::raise(SIGTSTP);
    ::sigaction(SIGTSTP, &HandlerFor(SIGTSTP), nullptr);
    HideAgain(SIGCONT);
    errno = saved_errno;
  }

  static void HideAgain(int) {
    const int saved_errno = errno;
    if (s_fd >= 0) {
      ::tcsetattr(s_fd, TCSANOW, &s_quiet);
    }
    errno = saved_errno;
  }

  static inline int s_fd = -1;
  static inline termios s_saved{};
  static inline termios s_quiet{};
  int fd_;
  termios saved_{};
  struct sigaction previous_[kSignalCount] {};
  bool active_ = false;
};

void Wipe(std::string& text) {
  if (!text.empty()) {
    ::SecureZeroMemory(text.data(), text.size());
  }
  text.clear();
}

struct PasswordInput {
  bool ok = false;
  std::string password;
  std::string problem;
};

// A terminal is read up to the end of the line the user typed; a pipe or
// file to its end, so that a second line is noticed.
PasswordInput ReadPassword(int fd, std::ostream& messages) {
  PasswordInput input;
  const bool terminal = ::isatty(fd) == 1;
  std::string bytes;
  {
    std::unique_ptr<EchoOff> echo_off;
    if (terminal) {
      messages << "Password (not shown): " << std::flush;
      echo_off = std::make_unique<EchoOff>(fd);
    }
    char chunk[4096];
    for (;;) {
      const ssize_t n = ::read(fd, chunk, sizeof chunk);
      if (n < 0 && errno == EINTR) {
        continue;
      }
      if (n < 0) {
        input.problem = "standard input cannot be read";
        break;
      }
      if (n == 0) {
        break;
      }
      bytes.append(chunk, static_cast<std::size_t>(n));
      ::SecureZeroMemory(chunk, sizeof chunk);
      if (bytes.size() > kMaxPasswordBytes + 2) {
        input.problem = "the input is longer than a password may be (" + std::to_string(kMaxPasswordBytes) +
                        " bytes)";
        break;
      }
      if (terminal && bytes.find('\n') != std::string::npos) {
        break;
      }
    }
    if (terminal) {
      messages << "\n";
    }
  }
  if (!input.problem.empty()) {
    Wipe(bytes);
    return input;
  }

  const std::string::size_type line_end = bytes.find('\n');
  std::string::size_type length = line_end == std::string::npos ? bytes.size() : line_end;
  if (line_end != std::string::npos && line_end + 1 < bytes.size()) {
    input.problem = "the input has more than one line; give the password alone on one line";
  } else {
    if (length > 0 && bytes[length - 1] == '\r') {
      --length;
    }
    if (length == 0) {
      input.problem = "no password on standard input";
    } else if (length > kMaxPasswordBytes) {
      input.problem = "the password is longer than " + std::to_string(kMaxPasswordBytes) + " bytes";
    } else {
      input.password.assign(bytes, 0, length);
      input.ok = true;
    }
  }
  Wipe(bytes);
  return input;
}

// A message names files as the user at the terminal knows them.
std::string Shown(const std::wstring& text) { return CefString(win32::PathsAsUserKnowsThem(text)).ToString(); }

// A settings file that others can change is not read (anyone who can write
// it could send the password to a host of their choosing), so a password
// stored there would never be used. Said before the password is asked for,
// with the command that makes the file usable again.
std::string UnsafeSettingsFile(const std::wstring& settings_file) {
  const std::optional<std::string> path = win32::ToPosixPath(settings_file);
  struct stat info {};
  if (!path || ::stat(path->c_str(), &info) != 0 || !S_ISREG(info.st_mode) ||
      (info.st_mode & (S_IWGRP | S_IWOTH)) == 0) {
    return std::string();
  }
  char mode[8];
  std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(info.st_mode & 07777));
  std::string quoted = "'";
  for (const char c : *path) {
    quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  }
  quoted += "'";
  return "the settings file " + Shown(settings_file) + " has mode " + mode +
         ", so users other than its owner can change it, and it is not used while it has; make it writable by "
         "its owner only (chmod go-w " +
         quoted + ") and run --set-auth-password again";
}

}  // namespace

int SetAuthPassword(int input_fd, const std::wstring& settings_file, std::ostream& messages) {
  if (const std::string unsafe = UnsafeSettingsFile(settings_file); !unsafe.empty()) {
    messages << "Korvel: the password was not stored: " << unsafe << ".\n";
    return 1;
  }
  PasswordInput input = ReadPassword(input_fd, messages);
  if (!input.ok) {
    messages << "Korvel: " << input.problem << "; nothing was stored.\n";
    return 1;
  }
  std::wstring problem;
  const bool stored = StoreAuthPassword(settings_file, input.password, &problem);
  Wipe(input.password);
  if (!stored) {
    messages << "Korvel: the password was not stored: " << Shown(problem) << ".\n";
    return 1;
  }
  messages << "Korvel: the password is stored in protected form in " << Shown(settings_file) << " and reads back.\n";
  return 0;
}

int RunSetAuthPassword() {
  const std::wstring directory = GetExeDirectory();
  if (directory.empty()) {
    std::cerr << "Korvel: the password was not stored: the program's own path cannot be read (too long or "
                 "unavailable), so its settings file is unknown.\n";
    return 1;
  }
  return SetAuthPassword(STDIN_FILENO, SettingsFilePath(directory), std::cerr);
}

}  // namespace client
