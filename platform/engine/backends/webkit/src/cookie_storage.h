// Cookies with an expiry kept in the profile's cookie database, so a login
// outlives the program and a restart of WebKit's network process; cookies
// without one stay in memory and end with the program.
#pragma once

#include <webkit2/webkit2.h>

#include "profile_folders.h"

namespace korvel::webkit {

// Points `manager`'s cookie store at `folders.cookies`, before any request.
// A database that is not one is set aside (named on standard error) and a
// new one started; when no database can be had, cookies stay in memory.
void KeepCookiesOnDisk(WebKitWebsiteDataManager* manager, const ProfileFolders& folders);

}  // namespace korvel::webkit
