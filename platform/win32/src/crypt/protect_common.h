// Checks and pieces shared by CryptProtectData and CryptUnprotectData.
#pragma once

#include <string>
#include <string_view>

#include "crypt/user_key.h"
#include "wincrypt.h"

namespace win32::crypt {

// ERROR_SUCCESS, or why the arguments cannot be served.
DWORD CheckProtectArguments(const DATA_BLOB* in, const DATA_BLOB* entropy, const CRYPTPROTECT_PROMPTSTRUCT* prompt,
                            DWORD flags, const DATA_BLOB* out);

// The associated data: the blob header, then the entropy with its length in
// front, so no header/entropy pair can pass for another.
std::string AssociatedData(std::string_view header, const DATA_BLOB* entropy);

// A sealing key on the stack that is wiped when it goes out of scope.
class ScopedSealingKey {
 public:
  ScopedSealingKey();
  ~ScopedSealingKey();
  ScopedSealingKey(const ScopedSealingKey&) = delete;
  ScopedSealingKey& operator=(const ScopedSealingKey&) = delete;
  unsigned char* data() { return bytes_; }

 private:
  unsigned char bytes_[UserKey::kSize];
};

// Wipes and releases `text` (the associated data may hold the entropy).
void WipeString(std::string& text);

}  // namespace win32::crypt
