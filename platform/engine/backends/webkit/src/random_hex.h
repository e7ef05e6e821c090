// Secrets the program hands out (channel tokens, served-request names).
#pragma once

#include <cstddef>
#include <string>

namespace korvel::webkit {

// `bytes` random bytes from the system, as hex; empty when the system has no
// randomness.
std::string RandomHex(size_t bytes);

}  // namespace korvel::webkit
