/*
 * Does the work that sealing and opening must do identically: it vets the arguments, builds the
 * bytes that are authenticated beside the ciphertext, and clears secrets from memory. If the two
 * directions built different associated data, no blob would open again.
 */
#include "crypt/protect_common.h"

#include <sodium.h>

#include <cstdint>

namespace win32::crypt {
namespace {

constexpr DWORD kKnownFlags = CRYPTPROTECT_UI_FORBIDDEN | CRYPTPROTECT_LOCAL_MACHINE | CRYPTPROTECT_CRED_SYNC |
                              CRYPTPROTECT_AUDIT | CRYPTPROTECT_NO_RECOVERY | CRYPTPROTECT_VERIFY_PROTECTION |
                              CRYPTPROTECT_CRED_REGENERATE;

// A null pointer is accepted only with a zero count. `blob` itself must not be null.
bool IsReadable(const DATA_BLOB* blob) { return blob->cbData == 0 || blob->pbData != nullptr; }

}  // namespace

DWORD CheckProtectArguments(const DATA_BLOB* in, const DATA_BLOB* entropy, const CRYPTPROTECT_PROMPTSTRUCT* prompt,
                            DWORD flags, const DATA_BLOB* out) {
  if (in == nullptr || out == nullptr || !IsReadable(in)) return ERROR_INVALID_PARAMETER;
  if (entropy != nullptr && !IsReadable(entropy)) return ERROR_INVALID_PARAMETER;
  if ((flags & ~kKnownFlags) != 0) return ERROR_INVALID_PARAMETER;
  // Opening masks this flag out before the call, so only sealing is refused here.
  if ((flags & CRYPTPROTECT_LOCAL_MACHINE) != 0) return ERROR_NOT_SUPPORTED;
  if (prompt != nullptr) {
    // A prompt structure is accepted as long as it asks for no prompt.
    if (prompt->cbSize != sizeof(CRYPTPROTECT_PROMPTSTRUCT)) return ERROR_INVALID_PARAMETER;
    if ((prompt->dwPromptFlags & (CRYPTPROTECT_PROMPT_ON_PROTECT | CRYPTPROTECT_PROMPT_ON_UNPROTECT)) != 0) {
      return ERROR_NOT_SUPPORTED;
    }
  }
  return ERROR_SUCCESS;
}

std::string AssociatedData(std::string_view header, const DATA_BLOB* entropy) {
  // Absent and empty entropy give the same bytes, so a blob sealed with one opens with the other.
  const std::size_t entropy_size = entropy != nullptr ? entropy->cbData : 0;
  std::string data;
  data.reserve(header.size() + 8 + entropy_size);
  data.append(header);
  for (int shift = 0; shift < 64; shift += 8) {
    data.push_back(static_cast<char>((static_cast<std::uint64_t>(entropy_size) >> shift) & 0xFF));
  }
  if (entropy_size != 0) data.append(reinterpret_cast<const char*>(entropy->pbData), entropy_size);
  return data;
}

ScopedSealingKey::ScopedSealingKey() : bytes_{} {}
ScopedSealingKey::~ScopedSealingKey() { ::sodium_memzero(bytes_, sizeof bytes_); }

void WipeString(std::string& text) {
  // The wipe comes before clear(), which would set the size to zero and leave the old bytes in the
  // buffer.
  if (!text.empty()) ::sodium_memzero(text.data(), text.size());
  text.clear();
  text.shrink_to_fit();
}

}  // namespace win32::crypt
