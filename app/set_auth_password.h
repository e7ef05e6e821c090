// "korvel --set-auth-password": stores the authentication password, read from
// standard input, in protected form in the settings file.
#pragma once

#include <ostream>
#include <string>

namespace client {

extern const char kSetAuthPasswordSwitch[];

// Reads one line from standard input and stores it; answers the exit code.
int RunSetAuthPassword();

// The same with the input, the settings file and the message stream given.
// A terminal gets a prompt on `messages` and does not echo what is typed
// (its settings are restored afterwards, whatever happens); other input
// must hold exactly one line.
int SetAuthPassword(int input_fd, const std::wstring& settings_file, std::ostream& messages);

}  // namespace client
