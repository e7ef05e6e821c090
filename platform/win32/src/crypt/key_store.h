// Finding, checking and creating the user's key file.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "crypt/user_key.h"
#include "win32/types.h"

namespace win32::crypt {

// $KORVEL_KEY_DIR, else $XDG_CONFIG_HOME/korvel (an absolute one), else
// $HOME/.config/korvel, else the account's home directory; nothing when no
// home can be found.
std::optional<std::string> UserKeyDirectory();

inline constexpr const char* kUserKeyFileName = "user.key";

enum class KeyUse { kExisting, kCreateIfMissing };

struct KeyLoad {
  DWORD error = 0;  // ERROR_SUCCESS when `key` is set
  std::unique_ptr<UserKey> key;
};

// The key file must be a regular file of exactly UserKey::kSize bytes, owned
// by this user with no group or other permission bits, in a directory of
// this user that no one else can write.
KeyLoad LoadUserKey(KeyUse use);

}  // namespace win32::crypt
