// Korvel extension for tests: puts the layer back into its start state so
// that tests stay independent.
#pragma once

namespace win32 {

// Destroys every window of the calling thread, clears queues, timers, classes,
// properties, the tray, menus and menu choices, the user's held keys, debug
// lines, idle hook, the resource script override, and restores the real clock
// and a fresh headless display.
void ResetForTesting();

}  // namespace win32
