/*
 * Starts libsodium on the first call and remembers the outcome.
 */
#include "crypt/sodium_ready.h"

#include <sodium.h>

namespace win32::crypt {

bool SodiumReady() {
  // sodium_init returns 1 when already initialised, so only a negative result is failure.
  static const bool ready = ::sodium_init() >= 0;
  return ready;
}

}  // namespace win32::crypt
