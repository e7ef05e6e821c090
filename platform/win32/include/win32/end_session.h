// Korvel extension: the desktop asking the program to end. SIGTERM, SIGINT
// and SIGHUP end it the way Windows ends an application that must close:
// every top-level window of the thread that called EndSessionOnSignals
// receives WM_QUERYENDSESSION, then WM_ENDSESSION with wParam TRUE, both with
// ENDSESSION_CLOSEAPP in lParam, and the program closes itself.
//
// When that thread has no top-level window, when the program is still alive
// a grace period after the messages, or when a second signal arrives, the
// signal takes its default action, as Windows ends a program that does not.
#pragma once

namespace win32 {

// Call once, from the thread that will run the program's windows.
void EndSessionOnSignals();

}  // namespace win32
