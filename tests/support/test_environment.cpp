// Linked into every test program: each test process gets a private per-user
// runtime directory, so single-instance locks and window sockets of tests
// running in parallel (or of a Korvel the developer is running) never meet.
// Tests other than the GUI tests keep off the desktop.
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace {

class PrivateRuntimeDirectory {
 public:
  PrivateRuntimeDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "korvel-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) {
      ::chmod(pattern.c_str(), 0700);
      path_ = pattern;
      ::setenv("XDG_RUNTIME_DIR", path_.c_str(), 1);
    }
#ifndef KORVEL_GUI_TEST
    // Only the GUI tests use a desktop; every other test (and every Korvel
    // they start) stays headless even when the developer's display is open.
    ::setenv("KORVEL_HEADLESS", "1", 1);
#endif
  }
  ~PrivateRuntimeDirectory() {
    if (!path_.empty()) {
      std::error_code ignored;
      std::filesystem::remove_all(path_, ignored);
    }
  }

 private:
  std::string path_;
};

// Constructed before main(), so before any test touches the Windows layer.
PrivateRuntimeDirectory g_runtime_directory;

}  // namespace
