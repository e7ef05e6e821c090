// A private copy of the installation (korvel with its Skin and Html beside
// it) in a temporary directory, so that what appears beside the executable is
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
  PrivateInstallation() : dir_("korvel-install") {
    if (!dir_.ok()) return;
    namespace fs = std::filesystem;
    const fs::path bin = BinDirectory();
    std::error_code error;
    fs::copy_file(bin / "korvel", dir_ / "korvel", error);
    for (const char* data : {"Skin", "Html"}) {
      fs::copy(bin / data, dir_ / data, fs::copy_options::recursive, error);
    }
    const char* previous = ::getenv("KORVEL_TEST_BIN_DIR");
    previous_ = previous ? std::optional<std::string>(previous) : std::nullopt;
    ::setenv("KORVEL_TEST_BIN_DIR", dir_.path().c_str(), 1);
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

  bool Ready() const { return dir_.ok() && std::filesystem::exists(dir_ / "korvel"); }
  const std::filesystem::path& Dir() const { return dir_.path(); }

 private:
  korvel::testing::TempDir dir_;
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
