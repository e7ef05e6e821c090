/*
 * Exercises the key file behind CryptProtectData and CryptUnprotectData: where it lives, when it
 * is created and which files or folders are refused. The fixture redirects the environment
 * variables that locate the key into a temporary directory. A typical test seals some text, which
 * creates the key, then changes the key or its folder and checks both the error code and what is
 * left on disk. Sealing may create a key, while opening must not.
 */
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wincrypt.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_dir.h"
#include "win32/debug_output.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<BYTE>;

constexpr DWORD kBadKey = static_cast<DWORD>(NTE_BAD_KEY_STATE);
constexpr DWORD kDamagedKey = static_cast<DWORD>(NTE_BAD_KEY);

// Keeps the error next to the result, since later calls could overwrite the thread's last error.
struct Outcome {
  BOOL ok;
  DWORD error;
  Bytes data;
};

Outcome Protect(const std::string& text) {
  Bytes data(text.begin(), text.end());
  DATA_BLOB in{static_cast<DWORD>(data.size()), data.data()};
  DATA_BLOB out{};
  const BOOL ok = CryptProtectData(&in, nullptr, nullptr, nullptr, nullptr, 0, &out);
  // Values in braces are evaluated left to right, so GetLastError is read before the vector is
  // built and before LocalFree runs. After a failure that leaves out at null and 0, data is simply
  // empty.
  Outcome outcome{ok, GetLastError(), Bytes(out.pbData, out.pbData + out.cbData)};
  LocalFree(out.pbData);
  return outcome;
}

// Takes the blob by value because DATA_BLOB wants a pointer to writable bytes.
Outcome Unprotect(Bytes blob) {
  DATA_BLOB in{static_cast<DWORD>(blob.size()), blob.data()};
  DATA_BLOB out{};
  const BOOL ok = CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, 0, &out);
  Outcome outcome{ok, GetLastError(), Bytes(out.pbData, out.pbData + out.cbData)};
  LocalFree(out.pbData);
  return outcome;
}

// Only regular files are read: opening a planted pipe would block.
std::string FileBytes(const fs::path& path) {
  if (!fs::is_regular_file(path)) return "<not a regular file>";
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

mode_t ModeOf(const fs::path& path) {
  struct stat info {};
  // Uses lstat so that a symbolic link reports its own mode and not its target's. The mask drops
  // the file type and keeps the permission bits; a missing path gives 0.
  return ::lstat(path.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0;
}

// Points every key lookup into a private directory and restores the
// environment afterwards, so the user's own key is never touched.
class CryptKeyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : kVariables) {
      const char* value = std::getenv(name);
      // An unset variable is kept apart from an empty one, so TearDown can remove the first and
      // restore the second.
      saved_.emplace_back(value != nullptr ? std::optional<std::string>(value) : std::nullopt);
    }
    ASSERT_TRUE(temp_.ok());
    root_ = temp_.path();
    // The folder is named but not created, because creating it is part of what first use must do.
    keys_ = root_ / "keys";
    ::setenv("KORVEL_KEY_DIR", keys_.c_str(), 1);
    ::setenv("HOME", (root_ / "home").c_str(), 1);
    ::unsetenv("XDG_CONFIG_HOME");
  }
  void TearDown() override {
    // Entries of saved_ line up with kVariables by index, since SetUp fills them in that order.
    for (std::size_t i = 0; i < saved_.size(); ++i) {
      if (saved_[i]) {
        ::setenv(kVariables[i], saved_[i]->c_str(), 1);
      } else {
        ::unsetenv(kVariables[i]);
      }
    }
  }

  fs::path KeyFile() const { return keys_ / "user.key"; }

  static bool DebugOutputMentions(const std::wstring& text) {
    for (const std::wstring& line : win32::DebugOutput::Lines()) {
      if (line.find(text) != std::wstring::npos) return true;
    }
    return false;
  }

  static constexpr const char* kVariables[] = {"KORVEL_KEY_DIR", "XDG_CONFIG_HOME", "HOME"};
  std::vector<std::optional<std::string>> saved_;
  korvel::testing::TempDir temp_{"korvel-key"};
  fs::path root_;
  fs::path keys_;
};

TEST_F(CryptKeyTest, FirstUseCreatesAPrivateKeyWhateverTheUmask) {
  // This mask takes away the owner's write bit too: a plain creation with 0700 would end as 0500
  // and one with 0600 as 0400. The exact modes expected below therefore need the modes to be set
  // explicitly. The mask belongs to the whole process and is put back before any check can leave
  // the test.
  const mode_t previous = ::umask(0277);
  const Outcome first = Protect("one");
  ::umask(previous);
  ASSERT_TRUE(first.ok) << first.error;
  EXPECT_EQ(ModeOf(keys_), 0700u);
  EXPECT_EQ(ModeOf(KeyFile()), 0600u);
  EXPECT_EQ(fs::file_size(KeyFile()), 32u);
  // The key must be the single entry in its folder, so nothing used while writing it may remain.
  EXPECT_EQ(std::distance(fs::directory_iterator(keys_), fs::directory_iterator()), 1) << "temporary file left";

  const std::string key = FileBytes(KeyFile());
  ASSERT_TRUE(Protect("two").ok);
  EXPECT_EQ(FileBytes(KeyFile()), key) << "the key must be reused, not replaced";
  EXPECT_TRUE(Unprotect(first.data).ok);
}

TEST_F(CryptKeyTest, UnprotectingNeverCreatesAKey) {
  const Outcome sealed = Protect("secret");
  ASSERT_TRUE(sealed.ok);
  // With the key gone the blob cannot be opened, and a fresh key made here would not help; it
  // would just hide the loss.
  fs::remove(KeyFile());
  Outcome opened = Unprotect(sealed.data);
  EXPECT_FALSE(opened.ok);
  EXPECT_EQ(opened.error, kBadKey);
  EXPECT_FALSE(fs::exists(KeyFile()));

  // The same with the folder missing as well, which must not be recreated either.
  fs::remove_all(keys_);
  opened = Unprotect(sealed.data);
  EXPECT_FALSE(opened.ok);
  EXPECT_EQ(opened.error, kBadKey);
  EXPECT_FALSE(fs::exists(keys_));
}

TEST_F(CryptKeyTest, BlobOfAnotherKeyIsRecognised) {
  const Outcome sealed = Protect("secret");
  ASSERT_TRUE(sealed.ok);
  // The next Protect finds no key and makes a new one, so the old blob now meets a valid key that
  // is not its own. The error equals that for a missing key.
  fs::remove(KeyFile());
  ASSERT_TRUE(Protect("new key").ok);
  const Outcome opened = Unprotect(sealed.data);
  EXPECT_FALSE(opened.ok);
  EXPECT_EQ(opened.error, kBadKey);
}

struct UnsafeKeyCase {
  const char* label;
  // Damages a good key in place; root is there for the case that moves the key out of its folder.
  std::function<void(const fs::path& key, const fs::path& root)> spoil;
  DWORD error;          // each cause its own code, so the user's message can name it
  const wchar_t* cause;  // in the key store's debug output line
};

TEST_F(CryptKeyTest, UnsafeOrDamagedKeyFilesAreRefusedAndLeftAlone) {
  const UnsafeKeyCase cases[] = {
      {"readable by others", [](const fs::path& key, const fs::path&) { ::chmod(key.c_str(), 0644); },
       ERROR_ACCESS_DENIED, L"mode 0644"},
      {"readable by the group", [](const fs::path& key, const fs::path&) { ::chmod(key.c_str(), 0640); },
       ERROR_ACCESS_DENIED, L"mode 0640"},
      {"writable by others", [](const fs::path& key, const fs::path&) { ::chmod(key.c_str(), 0602); },
       ERROR_ACCESS_DENIED, L"mode 0602"},
      {"a symbolic link to a good key",
       [](const fs::path& key, const fs::path& root) {
         // The target keeps its proper content and mode, so being reached through a link is the
         // sole reason for the refusal.
         fs::rename(key, root / "elsewhere.key");
         fs::create_symlink(root / "elsewhere.key", key);
       },
       ERROR_STOPPED_ON_SYMLINK, L"symbolic link"},
      {"a directory", [](const fs::path& key, const fs::path&) { fs::remove(key), fs::create_directory(key); },
       kDamagedKey, L"not a regular file"},
      {"a pipe", [](const fs::path& key, const fs::path&) { fs::remove(key), ::mkfifo(key.c_str(), 0600); },
       kDamagedKey, L"not a regular file"},
      {"one byte short", [](const fs::path& key, const fs::path&) { fs::resize_file(key, 31); }, kDamagedKey,
       L"31 bytes"},
      {"one byte long", [](const fs::path& key, const fs::path&) { fs::resize_file(key, 33); }, kDamagedKey,
       L"33 bytes"},
      {"empty", [](const fs::path& key, const fs::path&) { fs::resize_file(key, 0); }, kDamagedKey, L"0 bytes"},
  };
  for (const UnsafeKeyCase& c : cases) {
    SCOPED_TRACE(c.label);
    // A previous case may have left a directory, a pipe or a link in place of the key, so each one
    // starts from nothing and lets Protect create a good key.
    fs::remove_all(keys_);
    fs::remove(root_ / "elsewhere.key");
    const Outcome sealed = Protect("secret");
    ASSERT_TRUE(sealed.ok);
    c.spoil(KeyFile(), root_);
    // The link case reads through to its target here, while a directory or pipe yields the fixed
    // text, so the later comparison works for all the cases.
    const std::string spoiled = FileBytes(KeyFile());
    const mode_t spoiled_mode = ModeOf(KeyFile());

    // Cleared after spoiling, so a line found below must come from the calls that follow.
    win32::DebugOutput::Clear();
    const Outcome opened = Unprotect(sealed.data);
    EXPECT_FALSE(opened.ok);
    EXPECT_EQ(opened.error, c.error);
    EXPECT_TRUE(DebugOutputMentions(c.cause));
    // Sealing has to refuse with the same code as opening; replacing the bad file would make
    // earlier blobs unreadable for good.
    const Outcome again = Protect("more");
    EXPECT_FALSE(again.ok);
    EXPECT_EQ(again.error, c.error);
    EXPECT_EQ(FileBytes(KeyFile()), spoiled);
    EXPECT_EQ(ModeOf(KeyFile()), spoiled_mode);
  }
}

TEST_F(CryptKeyTest, KeyDirectoryOthersCanWriteIsRefused) {
  // One mode adds group write and the other adds write for others; either would let another
  // account swap the key.
  for (mode_t mode : {0770u, 0702u}) {
    SCOPED_TRACE(mode);
    fs::remove_all(keys_);
    // The mode is set in a separate step, since the one given at creation would be narrowed by the
    // umask.
    fs::create_directory(keys_);
    ::chmod(keys_.c_str(), mode);
    const Outcome sealed = Protect("secret");
    EXPECT_FALSE(sealed.ok);
    EXPECT_EQ(sealed.error, static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_FALSE(fs::exists(KeyFile()));
  }
  // Readable is fine: the key file itself stays private.
  ::chmod(keys_.c_str(), 0755);
  EXPECT_TRUE(Protect("secret").ok);
}

// Run as root with another user's HOME (sudo -E), first use would have made
// root-owned folders in that user's home; a key folder of another user is
// not used either.
TEST_F(CryptKeyTest, FoldersOfOtherUsersAreNeitherUsedNorFilled) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give folders to another user";
  const fs::path home = root_ / "home";
  fs::create_directory(home);
  ASSERT_EQ(::chown(home.c_str(), 65534, 65534), 0);
  ::unsetenv("KORVEL_KEY_DIR");
  win32::DebugOutput::Clear();
  Outcome sealed = Protect("secret");
  EXPECT_FALSE(sealed.ok);
  EXPECT_EQ(sealed.error, static_cast<DWORD>(ERROR_INVALID_OWNER));
  EXPECT_FALSE(fs::exists(home / ".config"));
  EXPECT_TRUE(DebugOutputMentions(L"another user"));

  ::setenv("KORVEL_KEY_DIR", keys_.c_str(), 1);
  // The mode is the accepted 0700, which leaves the owner as the only thing wrong.
  fs::create_directory(keys_);
  ::chmod(keys_.c_str(), 0700);
  ASSERT_EQ(::chown(keys_.c_str(), 65534, 65534), 0);
  sealed = Protect("secret");
  EXPECT_FALSE(sealed.ok);
  EXPECT_EQ(sealed.error, static_cast<DWORD>(ERROR_INVALID_OWNER));
  EXPECT_FALSE(fs::exists(KeyFile()));

  // A key file of another user in our own folder.
  ASSERT_EQ(::chown(keys_.c_str(), 0, 0), 0);
  // The folder is ours again and still empty, so this creates a good key; the next step gives away
  // just the file.
  ASSERT_TRUE(Protect("secret").ok);
  ASSERT_EQ(::chown(KeyFile().c_str(), 65534, 65534), 0);
  EXPECT_EQ(Protect("secret").error, static_cast<DWORD>(ERROR_INVALID_OWNER));
}

struct LocationCase {
  const char* label;
  const char* key_dir;  // relative to the test's root; null unsets
  const char* config;   // as given (relative stays relative); null unsets
  const char* expected;
};

// The override folder holds user.key directly, whereas the other locations add a korvel folder. A
// relative XDG_CONFIG_HOME is passed over in favour of HOME.
TEST_F(CryptKeyTest, KeyLivesInTheUsersConfigurationDirectory) {
  const std::string root = root_.string();
  const LocationCase cases[] = {
      {"override wins", "override", "/xdg", "override/user.key"},
      {"XDG configuration home", nullptr, "/xdg", "xdg/korvel/user.key"},
      {"relative XDG is ignored", nullptr, "relative", "home/.config/korvel/user.key"},
      {"home", nullptr, nullptr, "home/.config/korvel/user.key"},
  };
  for (const LocationCase& c : cases) {
    SCOPED_TRACE(c.label);
    // Keys of earlier cases are removed, so a file found at the expected place was made by this
    // case, along with any parent folders it needed.
    fs::remove_all(root_ / "override");
    fs::remove_all(root_ / "xdg");
    fs::remove_all(root_ / "home");
    if (c.key_dir != nullptr) {
      ::setenv("KORVEL_KEY_DIR", (root + "/" + c.key_dir).c_str(), 1);
    } else {
      ::unsetenv("KORVEL_KEY_DIR");
    }
    // A value starting with a slash is placed under the test's root, so /xdg becomes the xdg
    // folder there; other values are passed unchanged to stay relative.
    if (c.config != nullptr) {
      ::setenv("XDG_CONFIG_HOME", c.config[0] == '/' ? (root + c.config).c_str() : c.config, 1);
    } else {
      ::unsetenv("XDG_CONFIG_HOME");
    }
    ASSERT_TRUE(Protect("secret").ok);
    EXPECT_TRUE(fs::is_regular_file(root_ / c.expected));
  }
}

TEST_F(CryptKeyTest, ThreadsRacingOnFirstUseShareOneKey) {
  constexpr int kRounds = 5;
  constexpr int kThreads = 6;
  for (int round = 0; round < kRounds; ++round) {
    fs::remove_all(keys_);
    // Sized before the threads start, so each one writes its own element without a lock and
    // nothing is moved under them.
    std::vector<Outcome> sealed(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
      threads.emplace_back([&sealed, t] { sealed[t] = Protect("secret " + std::to_string(t)); });
    }
    // All are joined before the first assertion, as leaving the test with a running thread object
    // would end the program.
    for (std::thread& thread : threads) thread.join();
    for (int t = 0; t < kThreads; ++t) {
      ASSERT_TRUE(sealed[t].ok) << "round " << round << " thread " << t << " error " << sealed[t].error;
      // Opening happens after the race, with the one key then on disk. A thread that sealed with
      // its own key and lost the race would fail here even though its Protect succeeded.
      const Outcome opened = Unprotect(sealed[t].data);
      EXPECT_TRUE(opened.ok) << "round " << round << " thread " << t << " sealed with a key that was replaced";
    }
  }
}

}  // namespace
