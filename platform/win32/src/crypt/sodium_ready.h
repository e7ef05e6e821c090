// libsodium must be initialised once before its random numbers are used.
#pragma once

namespace win32::crypt {

// Safe to call from any thread; false only if the library cannot start.
bool SodiumReady();

}  // namespace win32::crypt
