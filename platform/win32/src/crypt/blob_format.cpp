/*
 * Writes and reads the byte layout that carries a sealed secret. BuildBlobHeader lays down the
 * fields in order and ParseBlob finds them again through the same offsets, so a change to one has
 * to be matched in the other. NonceOffset serves both sides, because the description pushes the
 * nonce along.
 */
#include "crypt/blob_format.h"

#include <cstring>

namespace win32::crypt {
namespace {

constexpr std::string_view kMagic = "KVDP";
// The extra 1 is the version byte, so the key id starts at 5, the length at 13 and the description
// at 17.
constexpr std::size_t kKeyIdOffset = kMagic.size() + 1;
constexpr std::size_t kLengthOffset = kKeyIdOffset + UserKey::kIdSize;
constexpr std::size_t kDescriptionOffset = kLengthOffset + 4;

}  // namespace

std::size_t NonceOffset(std::size_t description_size) { return kDescriptionOffset + description_size; }

std::string BuildBlobHeader(const UserKey::Id& key_id, std::string_view description) {
  std::string header(kMagic);
  header.push_back(static_cast<char>(kBlobVersion));
  header.append(reinterpret_cast<const char*>(key_id.data()), key_id.size());
  const auto length = static_cast<std::uint32_t>(description.size());
  // Low byte first: a length of 300 is stored as 2C 01 00 00.
  for (int shift = 0; shift < 32; shift += 8) header.push_back(static_cast<char>((length >> shift) & 0xFF));
  header.append(description);
  header.append(kNonceSize, '\0');
  return header;
}

std::optional<BlobView> ParseBlob(std::string_view bytes) {
  // The smallest blob has 17 + 24 + 16 = 57 bytes. Checking this first keeps the fixed-offset
  // reads in bounds and the subtraction below from wrapping.
  if (bytes.size() < kDescriptionOffset + kNonceSize + kTagSize) return std::nullopt;
  if (bytes.substr(0, kMagic.size()) != kMagic || static_cast<std::uint8_t>(bytes[kMagic.size()]) != kBlobVersion) {
    return std::nullopt;
  }
  std::uint64_t length = 0;
  for (int i = 3; i >= 0; --i) length = (length << 8) | static_cast<unsigned char>(bytes[kLengthOffset + i]);
  // A 60-byte blob leaves room for a description of at most 3 bytes.
  if (length > bytes.size() - (kDescriptionOffset + kNonceSize + kTagSize)) return std::nullopt;

  BlobView view;
  std::memcpy(view.key_id.data(), bytes.data() + kKeyIdOffset, UserKey::kIdSize);
  const std::size_t nonce_offset = NonceOffset(static_cast<std::size_t>(length));
  // These views and the nonce pointer borrow from `bytes`, which must outlive the result; only the
  // key id is copied.
  view.description = bytes.substr(kDescriptionOffset, static_cast<std::size_t>(length));
  view.header = bytes.substr(0, nonce_offset + kNonceSize);
  view.nonce = reinterpret_cast<const unsigned char*>(bytes.data() + nonce_offset);
  view.ciphertext = bytes.substr(nonce_offset + kNonceSize);
  return view;
}

}  // namespace win32::crypt
