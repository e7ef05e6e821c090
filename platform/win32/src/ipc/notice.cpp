/*
 * Prints each distinct line once to standard error, remembering the lines already said under a
 * mutex that also keeps concurrent lines from mixing.
 */
#include "notice.h"

#include <errno.h>
#include <unistd.h>

#include <mutex>
#include <set>

namespace win32::ipc {

void NoticeOnce(const std::string& line) {
  // Never destroyed: the keeper threads may report while the process exits.
  static auto* mutex = new std::mutex;
  static auto* said = new std::set<std::string>;
  std::lock_guard lock(*mutex);
  if (!said->insert(line).second) return;
  const std::string text = std::string(program_invocation_short_name) + ": " + line + "\n";
  std::size_t written = 0;
  // A write may take only part of the text or be interrupted by a signal; other failures drop the
  // rest silently.
  while (written < text.size()) {
    const ssize_t n = ::write(STDERR_FILENO, text.data() + written, text.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    written += static_cast<std::size_t>(n);
  }
}

}  // namespace win32::ipc
