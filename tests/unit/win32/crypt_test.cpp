/*
 * Tests CryptProtectData and CryptUnprotectData as a pair: data, description and entropy must
 * survive the trip, and damaged, foreign or mismatched input must fail with a definite error. The
 * helpers turn byte vectors into DATA_BLOBs, make the call and take over the memory it returns.
 * Opening also starts from non-null output pointers, so a failure has to clear them to pass. Tests
 * of bad arguments and shared buffers call the functions directly, and the last test covers the
 * LocalAlloc memory that goes with them.
 */
#include <stdlib.h>
#include <unistd.h>
#include <wincrypt.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<BYTE>;

constexpr DWORD kBadKey = static_cast<DWORD>(NTE_BAD_KEY_STATE);

Bytes BytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

// The result points into the vector, which must outlive it and must not be resized while it is in
// use.
DATA_BLOB BlobOf(Bytes& bytes) { return DATA_BLOB{static_cast<DWORD>(bytes.size()), bytes.data()}; }

// Takes a blob the API allocated and releases it.
Bytes Take(DATA_BLOB& blob) {
  Bytes bytes(blob.pbData, blob.pbData + blob.cbData);
  LocalFree(blob.pbData);
  // Emptied after the release so that the caller is not left with a dangling pointer.
  blob = DATA_BLOB{0, nullptr};
  return bytes;
}

struct Opened {
  BOOL ok = FALSE;
  DWORD error = 0;
  Bytes data;
  std::wstring description;
};

// Every test gets its own key directory, so no test touches the user's key.
class CryptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(temp_.ok());
    root_ = temp_.path();
    ::setenv("KORVEL_KEY_DIR", (root_ / "keys").c_str(), 1);
  }
  void TearDown() override {
    ::unsetenv("KORVEL_KEY_DIR");
  }

  static Bytes Protect(Bytes data, const wchar_t* description = nullptr, std::optional<Bytes> entropy = {}) {
    DATA_BLOB in = BlobOf(data);
    // Absent entropy is passed as a null pointer, while empty entropy is passed as a blob of size
    // 0, so tests can tell the two apart.
    DATA_BLOB extra = entropy ? BlobOf(*entropy) : DATA_BLOB{};
    DATA_BLOB out{};
    EXPECT_TRUE(CryptProtectData(&in, description, entropy ? &extra : nullptr, nullptr, nullptr, 0, &out));
    return Take(out);
  }
  static Opened Unprotect(Bytes blob, std::optional<Bytes> entropy = {}) {
    DATA_BLOB in = BlobOf(blob);
    DATA_BLOB extra = entropy ? BlobOf(*entropy) : DATA_BLOB{};
    // Output and description start with a non-null address, so finding null after a failure proves
    // that the call cleared them rather than left them alone.
    DATA_BLOB out{0, reinterpret_cast<BYTE*>(&in)};
    LPWSTR description = reinterpret_cast<LPWSTR>(&in);
    Opened opened;
    opened.ok = CryptUnprotectData(&in, &description, entropy ? &extra : nullptr, nullptr, nullptr, 0, &out);
    // Read straight after the call, before other work can change the thread's last error.
    opened.error = GetLastError();
    if (!opened.ok) {
      EXPECT_EQ(out.pbData, nullptr) << "a failure must not hand out data";
      EXPECT_EQ(description, nullptr) << "a failure must not hand out a description";
      return opened;
    }
    opened.data = Take(out);
    opened.description = description;
    // The description is a separate allocation from the data, so it needs its own release once it
    // has been copied.
    LocalFree(description);
    return opened;
  }

  korvel::testing::TempDir temp_{"korvel-crypt"};
  fs::path root_;
};

struct RoundTripCase {
  const char* label;
  Bytes data;
  const wchar_t* description;
  std::optional<Bytes> entropy;
};

Bytes AllByteValues() {
  Bytes bytes(512);
  // Multiplying by 7 and keeping the low byte visits all 256 values in each run of 256, because 7
  // is odd; index 37 gives 259, stored as 3. The 512 bytes hold each value twice.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<BYTE>(i * 7);
  return bytes;
}

TEST_F(CryptTest, WhatIsProtectedComesBackWithItsDescription) {
  const RoundTripCase cases[] = {
      {"empty", {}, nullptr, std::nullopt},
      {"every byte value", AllByteValues(), L"bin", std::nullopt},
      {"non-ASCII text", BytesOf("\xE5\xAF\x86\xE7\xA0\x81 \xF0\x9F\x94\x91"), L"\u5BC6\u7801 \U0001F511", std::nullopt},
      {"with entropy", BytesOf("password"), L"", BytesOf("salt")},
      {"large", Bytes(1 << 20, 0xA5), L"big", Bytes(300, 1)},
  };
  for (const RoundTripCase& c : cases) {
    SCOPED_TRACE(c.label);
    const Bytes blob = Protect(c.data, c.description, c.entropy);
    const Opened opened = Unprotect(blob, c.entropy);
    ASSERT_TRUE(opened.ok) << opened.error;
    EXPECT_EQ(opened.data, c.data);
    // A null description comes back as an empty string, so the two cannot be told apart after
    // opening.
    EXPECT_EQ(opened.description, c.description != nullptr ? c.description : L"");
  }
}

TEST_F(CryptTest, BlobsHideTheDataAndNeverRepeat) {
  const Bytes secret = BytesOf("correct horse battery staple");
  const Bytes first = Protect(secret);
  const Bytes second = Protect(secret);
  // Equal input under the same key must still give different blobs, so callers cannot compare
  // blobs to compare secrets.
  EXPECT_NE(first, second);
  // Searching for the first 8 bytes is stricter than searching for the whole secret, as it would
  // also catch a partly exposed text.
  EXPECT_EQ(std::search(first.begin(), first.end(), secret.begin(), secret.begin() + 8), first.end());
  EXPECT_EQ(Unprotect(first).data, secret);
  EXPECT_EQ(Unprotect(second).data, secret);
}

TEST_F(CryptTest, EveryChangedByteIsCaught) {
  const Bytes blob = Protect(BytesOf("secret"), L"desc", BytesOf("e"));
  for (std::size_t i = 0; i < blob.size(); ++i) {
    // Flips the lowest and then the highest bit of each byte, one at a time, covering header,
    // description and data alike.
    for (BYTE flip : {BYTE{0x01}, BYTE{0x80}}) {
      Bytes damaged = blob;
      damaged[i] ^= flip;
      const Opened opened = Unprotect(damaged, BytesOf("e"));
      EXPECT_FALSE(opened.ok) << "byte " << i;
      // Two errors are accepted because a changed byte can make the blob look damaged or look as
      // if another key had sealed it.
      EXPECT_TRUE(opened.error == ERROR_INVALID_DATA || opened.error == kBadKey) << "byte " << i;
    }
  }
}

TEST_F(CryptTest, CutOrExtendedBlobsFail) {
  const Bytes blob = Protect(BytesOf("secret"), L"desc");
  // Runs through each shorter length from 0, the empty blob, to one byte less than the whole.
  for (std::size_t size = 0; size < blob.size(); ++size) {
    const Opened opened = Unprotect(Bytes(blob.begin(), blob.begin() + static_cast<std::ptrdiff_t>(size)));
    EXPECT_FALSE(opened.ok) << size;
    EXPECT_EQ(opened.error, static_cast<DWORD>(ERROR_INVALID_DATA)) << size;
  }
  Bytes longer = blob;
  // One extra zero byte must fail too, so the blob's length is part of what is checked.
  longer.push_back(0);
  EXPECT_EQ(Unprotect(longer).error, static_cast<DWORD>(ERROR_INVALID_DATA));
}

TEST_F(CryptTest, ForeignBlobsFail) {
  // A key has to exist first; without one, opening could fail for the missing key and say nothing
  // about the format.
  Protect(BytesOf("make a key"));
  const Bytes foreign[] = {
      BytesOf("not a blob at all, just some text that is long enough to look like one"),
      Bytes(128, 0),
      // The start of a Windows data-protection blob.
      Bytes{0x01, 0x00, 0x00, 0x00, 0xD0, 0x8C, 0x9D, 0xDF, 0x01, 0x15, 0xD1, 0x11, 0x8C, 0x7A, 0x00, 0xC0,
            0x4F, 0xC2, 0x97, 0xEB, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
            0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
            0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
  };
  for (const Bytes& blob : foreign) {
    const Opened opened = Unprotect(blob);
    EXPECT_FALSE(opened.ok);
    EXPECT_EQ(opened.error, static_cast<DWORD>(ERROR_INVALID_DATA));
  }
}

TEST_F(CryptTest, EntropyMustMatch) {
  const Bytes secret = BytesOf("secret");
  const Bytes with_entropy = Protect(secret, nullptr, BytesOf("abc"));
  const Bytes without = Protect(secret);
  // Points to one of the two blobs above, so both are sealed once. The case with a zero after abc
  // makes sure that entropy is compared by its length too and not as a zero-terminated string.
  struct EntropyCase {
    const char* label;
    const Bytes* blob;
    std::optional<Bytes> entropy;
    bool opens;
  } cases[] = {
      {"same entropy", &with_entropy, BytesOf("abc"), true},
      {"other entropy", &with_entropy, BytesOf("abd"), false},
      {"longer entropy", &with_entropy, Bytes{'a', 'b', 'c', 0}, false},
      {"no entropy", &with_entropy, std::nullopt, false},
      {"entropy where none was given", &without, BytesOf("abc"), false},
      {"empty entropy is no entropy", &without, Bytes{}, true},
  };
  for (const EntropyCase& c : cases) {
    SCOPED_TRACE(c.label);
    const Opened opened = Unprotect(*c.blob, c.entropy);
    EXPECT_EQ(opened.ok, c.opens ? TRUE : FALSE);
    if (c.opens) {
      EXPECT_EQ(opened.data, secret);
    } else {
      // Wrong entropy gives the same error as damaged data, so a caller cannot distinguish them.
      EXPECT_EQ(opened.error, static_cast<DWORD>(ERROR_INVALID_DATA));
    }
  }
}

// Each row spoils one thing in an otherwise usable call. Malformed arguments give
// ERROR_INVALID_PARAMETER, while valid requests that are not offered give ERROR_NOT_SUPPORTED.
struct ArgumentCase {
  const char* label;
  bool null_in;
  bool null_out;
  bool in_without_bytes;
  bool entropy_without_bytes;
  DWORD flags;
  DWORD prompt_flags;
  DWORD prompt_size;
  DWORD error;
};

TEST_F(CryptTest, UnusableArgumentsFail) {
  const ArgumentCase cases[] = {
      {"no input", true, false, false, false, 0, 0, 0, ERROR_INVALID_PARAMETER},
      {"no output", false, true, false, false, 0, 0, 0, ERROR_INVALID_PARAMETER},
      {"size without bytes", false, false, true, false, 0, 0, 0, ERROR_INVALID_PARAMETER},
      {"entropy size without bytes", false, false, false, true, 0, 0, 0, ERROR_INVALID_PARAMETER},
      {"unknown flag", false, false, false, false, 0x10000, 0, 0, ERROR_INVALID_PARAMETER},
      {"machine key", false, false, false, false, CRYPTPROTECT_LOCAL_MACHINE, 0, 0, ERROR_NOT_SUPPORTED},
      {"prompt asked for", false, false, false, false, 0, CRYPTPROTECT_PROMPT_ON_PROTECT, sizeof(CRYPTPROTECT_PROMPTSTRUCT),
       ERROR_NOT_SUPPORTED},
      {"prompt of wrong size", false, false, false, false, 0, 0, 4, ERROR_INVALID_PARAMETER},
  };
  for (const ArgumentCase& c : cases) {
    SCOPED_TRACE(c.label);
    BYTE byte = 1;
    DATA_BLOB in{1, c.in_without_bytes ? nullptr : &byte};
    // Entropy is passed in each case: normally as size 0 with null bytes, which is acceptable, and
    // as size 4 with null bytes in the case that must fail.
    DATA_BLOB entropy{c.entropy_without_bytes ? 4u : 0u, nullptr};
    DATA_BLOB out{};
    CRYPTPROTECT_PROMPTSTRUCT prompt{c.prompt_size, c.prompt_flags, nullptr, L"?"};
    // A prompt size of 0 in the table means that no prompt structure is passed.
    CRYPTPROTECT_PROMPTSTRUCT* prompt_arg = c.prompt_size != 0 ? &prompt : nullptr;
    EXPECT_FALSE(CryptProtectData(c.null_in ? nullptr : &in, nullptr, &entropy, nullptr, prompt_arg, c.flags,
                                  c.null_out ? nullptr : &out));
    EXPECT_EQ(GetLastError(), c.error);
    // The machine flag is removed for opening; that case still fails, because the single input
    // byte is not a blob.
    EXPECT_FALSE(CryptUnprotectData(c.null_in ? nullptr : &in, nullptr, &entropy, nullptr, prompt_arg,
                                    c.flags & ~CRYPTPROTECT_LOCAL_MACHINE, c.null_out ? nullptr : &out));
    EXPECT_EQ(out.pbData, nullptr);
  }
}

TEST_F(CryptTest, QuietFlagsAndTheSameBlobForInputAndOutputWork) {
  Bytes data = BytesOf("secret");
  DATA_BLOB blob = BlobOf(data);
  CRYPTPROTECT_PROMPTSTRUCT prompt{sizeof prompt, 0, nullptr, nullptr};
  ASSERT_TRUE(CryptProtectData(&blob, L"d", nullptr, nullptr, &prompt,
                               CRYPTPROTECT_UI_FORBIDDEN | CRYPTPROTECT_AUDIT, &blob));
  // The next call writes its result into the same structure, so the sealed buffer's address is
  // saved now and released afterwards; otherwise it would be lost.
  BYTE* sealed = blob.pbData;
  ASSERT_TRUE(CryptUnprotectData(&blob, nullptr, nullptr, nullptr, &prompt, CRYPTPROTECT_UI_FORBIDDEN, &blob));
  LocalFree(sealed);
  // The original vector was only read through blob, so it still holds the text to compare with.
  EXPECT_EQ(Take(blob), data);
}

TEST(LocalMemoryTest, AllocatesFixedBlocksOnly) {
  auto* zeroed = static_cast<BYTE*>(LocalAlloc(LPTR, 64));
  ASSERT_NE(zeroed, nullptr);
  EXPECT_TRUE(std::all_of(zeroed, zeroed + 64, [](BYTE b) { return b == 0; }));
  // LocalFree reports success by returning null.
  EXPECT_EQ(LocalFree(zeroed), nullptr);

  // A request for 0 bytes still returns a real block, so null can be read as failure and the block
  // has to be freed.
  HLOCAL empty = LocalAlloc(LMEM_FIXED, 0);
  EXPECT_NE(empty, nullptr);
  EXPECT_EQ(LocalFree(empty), nullptr);

  constexpr UINT kMoveable = 0x0002;
  // Movable blocks are refused outright, so a handle from LocalAlloc can be used directly as a
  // pointer.
  EXPECT_EQ(LocalAlloc(kMoveable, 8), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

}  // namespace
