// Layout of a protected blob. All of it up to the ciphertext is
// authenticated, so the description cannot be swapped and a changed version
// or key id is caught.
//
//   "KVDP"  version(1)=1  key id(8)  description length(4, little-endian)
//   description (UTF-8)  nonce(24)  ciphertext = sealed data + tag(16)
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "crypt/user_key.h"

namespace win32::crypt {

inline constexpr std::uint8_t kBlobVersion = 1;
inline constexpr std::size_t kNonceSize = 24;
inline constexpr std::size_t kTagSize = 16;

// Everything before the ciphertext; its nonce is left zero for the caller to fill.
std::string BuildBlobHeader(const UserKey::Id& key_id, std::string_view description);
// Offset of the nonce inside a header whose description has `description_size` bytes.
std::size_t NonceOffset(std::size_t description_size);

struct BlobView {
  UserKey::Id key_id{};
  std::string_view header;  // authenticated bytes, nonce included
  std::string_view description;
  const unsigned char* nonce = nullptr;
  std::string_view ciphertext;  // at least kTagSize bytes
};

// Nothing when the bytes are not a blob of this version, or are cut short.
std::optional<BlobView> ParseBlob(std::string_view bytes);

}  // namespace win32::crypt
