/*
 * Derives two independent values from one master key, the sealing key and the public key id, by
 * giving libsodium's key derivation a different subkey number for each.
 */
#include "crypt/user_key.h"

#include <sodium.h>

#include <cstdint>

namespace win32::crypt {
namespace {

// Changing the context or either number changes the derived keys, and existing blobs would no
// longer open.
constexpr char kContext[crypto_kdf_CONTEXTBYTES + 1] = "KorvelDP";
constexpr std::uint64_t kSealingSubkey = 1;
constexpr std::uint64_t kIdSubkey = 2;

static_assert(UserKey::kSize == crypto_kdf_KEYBYTES);
static_assert(UserKey::kSize == crypto_aead_xchacha20poly1305_ietf_KEYBYTES);

}  // namespace

UserKey::~UserKey() { ::sodium_memzero(bytes_.data(), bytes_.size()); }

UserKey::Id UserKey::KeyId() const {
  // The derivation cannot produce fewer than 16 bytes, so the id keeps the first 8.
  unsigned char derived[crypto_kdf_BYTES_MIN];
  ::crypto_kdf_derive_from_key(derived, sizeof derived, kIdSubkey, kContext, bytes_.data());
  Id id{};
  for (std::size_t i = 0; i < id.size(); ++i) id[i] = derived[i];
  ::sodium_memzero(derived, sizeof derived);
  return id;
}

void UserKey::SealingKey(unsigned char* out) const {
  ::crypto_kdf_derive_from_key(out, kSize, kSealingSubkey, kContext, bytes_.data());
}

}  // namespace win32::crypt
