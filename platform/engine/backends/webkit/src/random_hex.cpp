/*
 * Fills a buffer from getrandom and writes each byte as two lowercase hex digits, high half first:
 * 16 bytes give 32 characters, and 0x3f gives "3f".
 */
#include "random_hex.h"

#include <sys/random.h>

#include <vector>

namespace korvel::webkit {

std::string RandomHex(size_t bytes) {
  std::vector<unsigned char> data(bytes);
  size_t filled = 0;
  while (filled < bytes) {
    // A call may deliver fewer bytes than asked, so the next one continues after them. A failure
    // discards everything, so a caller never gets a shortened string.
    const ssize_t got = getrandom(data.data() + filled, bytes - filled, 0);
    if (got <= 0) return {};
    filled += static_cast<size_t>(got);
  }
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (unsigned char byte : data) {
    hex += kDigits[byte >> 4];
    hex += kDigits[byte & 15];
  }
  return hex;
}

}  // namespace korvel::webkit
