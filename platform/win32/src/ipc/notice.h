// Lines for the person who started the program, on standard error, for the
// cases where the layer cannot keep a promise the program relies on (one
// instance per user, being found by a second start).
#pragma once

#include <string>

namespace win32::ipc {

// Writes "<program>: <line>" to standard error, once per distinct line in the
// life of the process: the conditions behind these lines are re-checked often.
void NoticeOnce(const std::string& line);

}  // namespace win32::ipc
