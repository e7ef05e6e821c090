// The user's protection key in memory: wiped when it goes away, and never
// used directly; blobs are sealed with, and named by, keys derived from it.
#pragma once

#include <array>
#include <cstddef>

namespace win32::crypt {

class UserKey {
 public:
  static constexpr std::size_t kSize = 32;
  static constexpr std::size_t kIdSize = 8;
  using Id = std::array<unsigned char, kIdSize>;

  UserKey() = default;
  ~UserKey();
  UserKey(const UserKey&) = delete;
  UserKey& operator=(const UserKey&) = delete;

  unsigned char* bytes() { return bytes_.data(); }

  // Names the key inside a blob without revealing anything about it.
  Id KeyId() const;
  // Fills `out` (kSize bytes) with the key that seals and opens blobs.
  void SealingKey(unsigned char* out) const;

 private:
  std::array<unsigned char, kSize> bytes_{};
};

}  // namespace win32::crypt
