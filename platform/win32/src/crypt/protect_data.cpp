// CryptProtectData and CryptUnprotectData.
#include <sodium.h>

#include <cstring>
#include <limits>
#include <string>

#include "crypt/blob_format.h"
#include "crypt/key_store.h"
#include "crypt/protect_common.h"
#include "crypt/sodium_ready.h"
#include "profile/profile_text.h"
#include "wincrypt.h"

namespace {

using win32::crypt::KeyLoad;
using win32::crypt::KeyUse;
using win32::crypt::ScopedSealingKey;

// Lets a failing path set the last error and return in one statement.
BOOL Fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

// libsodium may not be handed a null pointer even for zero bytes.
const unsigned char* BytesOf(const DATA_BLOB* blob) {
  static const unsigned char kNothing = 0;
  return blob->pbData != nullptr ? blob->pbData : &kNothing;
}

// The copy comes from LocalAlloc because the caller frees it with LocalFree. The terminator is
// included, so "abc" takes 4 WCHARs, and an empty description becomes an empty string, not null.
LPWSTR CopyDescription(std::string_view utf8) {
  const std::wstring text = win32::profile::Utf8ToWide(utf8);
  auto* copy = static_cast<LPWSTR>(LocalAlloc(LMEM_FIXED, (text.size() + 1) * sizeof(WCHAR)));
  if (copy == nullptr) return nullptr;
  std::memcpy(copy, text.c_str(), (text.size() + 1) * sizeof(WCHAR));
  return copy;
}

}  // namespace

// Seals the input into one LocalAlloc block that the caller frees: header first, then ciphertext
// and tag. The header has to be final, nonce included, before it is copied and authenticated,
// because opening rebuilds the associated data from the stored bytes.
BOOL CryptProtectData(DATA_BLOB* pDataIn, LPCWSTR szDataDescr, DATA_BLOB* pOptionalEntropy, PVOID pvReserved,
                      CRYPTPROTECT_PROMPTSTRUCT* pPromptStruct, DWORD dwFlags, DATA_BLOB* pDataOut) {
  const DWORD argument_error =
      win32::crypt::CheckProtectArguments(pDataIn, pOptionalEntropy, pPromptStruct, dwFlags, pDataOut);
  // Returns before the output is touched, since pDataOut may be the null argument.
  if (argument_error != ERROR_SUCCESS) return Fail(argument_error);
  // Copied first: a caller may pass the same blob for input and output.
  const DATA_BLOB input = *pDataIn;
  *pDataOut = DATA_BLOB{0, nullptr};
  // Must precede the key lookup, which draws random bytes when it creates a key. From here on a
  // failure leaves the output blob empty.
  if (!win32::crypt::SodiumReady()) return Fail(ERROR_NOT_SUPPORTED);

  KeyLoad loaded = win32::crypt::LoadUserKey(KeyUse::kCreateIfMissing);
  if (loaded.error != ERROR_SUCCESS) return Fail(loaded.error);

  const std::string description = szDataDescr != nullptr ? win32::profile::WideToUtf8(szDataDescr) : std::string();
  std::string header = win32::crypt::BuildBlobHeader(loaded.key->KeyId(), description);
  // A 3-byte description and 10 bytes of input give a header of 17 + 3 + 24 = 44 and a total of 44
  // + 10 + 16 = 70.
  const std::size_t total = header.size() + input.cbData + win32::crypt::kTagSize;
  // The size is reported through cbData, a DWORD, so a larger blob could not be described.
  if (total > std::numeric_limits<DWORD>::max()) return Fail(ERROR_INVALID_PARAMETER);

  // Points into the header's own buffer, so the header must not be resized from here on. The
  // offset needs the UTF-8 size of the description, not its wide length.
  unsigned char* nonce =
      reinterpret_cast<unsigned char*>(header.data()) + win32::crypt::NonceOffset(description.size());
  ::randombytes_buf(nonce, win32::crypt::kNonceSize);
  auto* blob = static_cast<unsigned char*>(LocalAlloc(LMEM_FIXED, total));
  if (blob == nullptr) return Fail(ERROR_NOT_ENOUGH_MEMORY);
  std::memcpy(blob, header.data(), header.size());

  // Covers the whole header, so the description and nonce are authenticated although they are
  // stored unencrypted.
  std::string associated = win32::crypt::AssociatedData(header, pOptionalEntropy);
  ScopedSealingKey key;
  loaded.key->SealingKey(key.data());
  unsigned long long sealed_size = 0;
  ::crypto_aead_xchacha20poly1305_ietf_encrypt(
      blob + header.size(), &sealed_size, BytesOf(&input), input.cbData,
      reinterpret_cast<const unsigned char*>(associated.data()), associated.size(), nullptr, nonce, key.data());
  win32::crypt::WipeString(associated);

  *pDataOut = DATA_BLOB{static_cast<DWORD>(header.size() + sealed_size), blob};
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

// Opens a blob in the order parse, match key, decrypt, copy description. Malformed input is
// refused before the key file is read, and plaintext and description are handed out only after the
// tag has verified.
BOOL CryptUnprotectData(DATA_BLOB* pDataIn, LPWSTR* ppszDataDescr, DATA_BLOB* pOptionalEntropy, PVOID pvReserved,
                        CRYPTPROTECT_PROMPTSTRUCT* pPromptStruct, DWORD dwFlags, DATA_BLOB* pDataOut) {
  // Done before any check, so the caller finds null here after every failure.
  if (ppszDataDescr != nullptr) *ppszDataDescr = nullptr;
  // A machine key is chosen when sealing; the blob itself says which key opens it.
  const DWORD argument_error = win32::crypt::CheckProtectArguments(pDataIn, pOptionalEntropy, pPromptStruct,
                                                                   dwFlags & ~CRYPTPROTECT_LOCAL_MACHINE, pDataOut);
  if (argument_error != ERROR_SUCCESS) return Fail(argument_error);
  const DATA_BLOB input = *pDataIn;
  *pDataOut = DATA_BLOB{0, nullptr};
  if (!win32::crypt::SodiumReady()) return Fail(ERROR_NOT_SUPPORTED);

  // Everything ParseBlob returns as a view points into the caller's input buffer, which must stay
  // unchanged until the end of this call.
  const std::string_view bytes(reinterpret_cast<const char*>(BytesOf(&input)), input.cbData);
  const std::optional<win32::crypt::BlobView> blob = win32::crypt::ParseBlob(bytes);
  if (!blob) return Fail(ERROR_INVALID_DATA);

  // A missing key is not created here: a new one could not open an existing blob.
  const KeyLoad loaded = win32::crypt::LoadUserKey(KeyUse::kExisting);
  if (loaded.error != ERROR_SUCCESS) return Fail(loaded.error);
  const win32::crypt::UserKey::Id key_id = loaded.key->KeyId();
  // A foreign key gets its own error, so it can be told apart from a damaged blob or wrong
  // entropy.
  if (::sodium_memcmp(key_id.data(), blob->key_id.data(), key_id.size()) != 0) {
    return Fail(static_cast<DWORD>(NTE_BAD_KEY_STATE));
  }

  // Cannot wrap, because ParseBlob guarantees room for the tag: 26 bytes of ciphertext hold 10 of
  // plaintext. A result of 0 still gets a block to free.
  const std::size_t plain_size = blob->ciphertext.size() - win32::crypt::kTagSize;
  auto* plain = static_cast<unsigned char*>(LocalAlloc(LMEM_FIXED, plain_size));
  if (plain == nullptr) return Fail(ERROR_NOT_ENOUGH_MEMORY);
  std::string associated = win32::crypt::AssociatedData(blob->header, pOptionalEntropy);
  ScopedSealingKey key;
  loaded.key->SealingKey(key.data());
  unsigned long long opened_size = 0;
  // Verifies the tag over ciphertext and associated data, so different entropy or an altered
  // header fails just like altered ciphertext.
  const int opened = ::crypto_aead_xchacha20poly1305_ietf_decrypt(
      plain, &opened_size, nullptr, reinterpret_cast<const unsigned char*>(blob->ciphertext.data()),
      blob->ciphertext.size(), reinterpret_cast<const unsigned char*>(associated.data()), associated.size(),
      blob->nonce, key.data());
  win32::crypt::WipeString(associated);
  if (opened != 0) {
    LocalFree(plain);
    return Fail(ERROR_INVALID_DATA);
  }

  if (ppszDataDescr != nullptr) {
    *ppszDataDescr = CopyDescription(blob->description);
    // By now the plaintext is decrypted, so it is wiped before its block goes back to the heap.
    if (*ppszDataDescr == nullptr) {
      SecureZeroMemory(plain, plain_size);
      LocalFree(plain);
      return Fail(ERROR_NOT_ENOUGH_MEMORY);
    }
  }
  *pDataOut = DATA_BLOB{static_cast<DWORD>(opened_size), plain};
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}
