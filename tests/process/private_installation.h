// A private copy of the installation (korvel with its Skin, Html, resource
// script and icon beside it) in a temporary directory, so that what appears beside the executable is
// the test's own; KORVEL_TEST_BIN_DIR points at it while the object lives.
#pragma once

#include <windows.h>

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

#include "process/child_process.h"
#include "support/temp_dir.h"

namespace korvel_test {

class PrivateInstallation {
 public:
  // `folder`, when given, is a folder inside the temporary directory that
  // holds the installation.
  explicit PrivateInstallation(const std::string& folder = "") : dir_("korvel-install") {
    if (!dir_.ok()) return;
    namespace fs = std::filesystem;
    path_ = folder.empty() ? dir_.path() : dir_ / folder;
    const fs::path bin = BinDirectory();
    std::error_code error;
    fs::create_directories(path_, error);
    fs::copy_file(bin / "korvel", path_ / "korvel", error);
    // The helper that holds a lock without a window, for tests that need one.
    fs::copy_file(bin / "korvel_mutex_holder", path_ / "korvel_mutex_holder", error);
    for (const char* data : {"Skin", "Html"}) {
      fs::copy(bin / data, path_ / data, fs::copy_options::recursive, error);
    }
    // The resource script and the icon it names (the window and tray icons).
    for (const char* file : {"resources.rc", "korvel.ico"}) {
      fs::copy_file(bin / file, path_ / file, error);
    }
    const char* previous = ::getenv("KORVEL_TEST_BIN_DIR");
    previous_ = previous ? std::optional<std::string>(previous) : std::nullopt;
    ::setenv("KORVEL_TEST_BIN_DIR", path_.c_str(), 1);
  }
  ~PrivateInstallation() {
    if (previous_) {
      ::setenv("KORVEL_TEST_BIN_DIR", previous_->c_str(), 1);
    } else {
      ::unsetenv("KORVEL_TEST_BIN_DIR");
    }
  }
  PrivateInstallation(const PrivateInstallation&) = delete;
  PrivateInstallation& operator=(const PrivateInstallation&) = delete;

  bool Ready() const { return dir_.ok() && std::filesystem::exists(path_ / "korvel"); }
  const std::filesystem::path& Dir() const { return path_; }

 private:
  korvel::testing::TempDir dir_;
  std::filesystem::path path_;
  std::optional<std::string> previous_;
};

// Polls for the main window of a running instance; the wait only guards
// against a hung child.
inline HWND WaitForMainWindow(ChildProcess& instance) {
  for (int i = 0; i < 400; ++i) {
    if (HWND hwnd = ::FindWindowW(L"MainWndClass", nullptr)) {
      return hwnd;
    }
    if (!instance.Running()) {
      return nullptr;
    }
    ::usleep(50 * 1000);
  }
  return nullptr;
}

}  // namespace korvel_test
