// The thread that keeps named objects' files reachable under their names.
#pragma once

namespace win32::sync {

class SharedObjectFile;

// How often open files are checked. A name removed under a running process is
// back within this time; a process opening the name in between would not see
// this one, which is as short as the check can make it without a wake-up per
// directory change.
inline constexpr int kKeeperPeriodMilliseconds = 250;

// Starts watching `file` (starting the thread on first use) until Forget.
void Keep(SharedObjectFile* file);
// Stops watching; after it returns the keeper no longer touches `file`.
void Forget(SharedObjectFile* file);

}  // namespace win32::sync
