// "korvel --set-auth-password": stores the authentication password, read from
// standard input, in protected form in the settings file.
#pragma once

namespace client {

extern const char kSetAuthPasswordSwitch[];

// Reads one line from standard input and stores it; answers the exit code.
int RunSetAuthPassword();

}  // namespace client
