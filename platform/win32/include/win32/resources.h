// Korvel extension: the module's resources. The executable's resource script
// is "resources.rc" beside it, in plain resource-script lines such as
//   106 ICON "korvel.ico"
//   #define IDI_MAIN 107
//   IDI_MAIN ICON "other.ico"
// with file names relative to the script. Icons keep what they were loaded
// from so tests can tell them apart.
#pragma once

#include <optional>
#include <string>

#include "win32/types.h"

namespace win32 {

// Points the resource loader at another script (tests); empty restores the
// script beside the executable.
void SetResourceScriptForTesting(const std::string& posix_path);

struct IconDescription {
  bool is_cursor = false;
  bool is_system = false;     // A system icon/cursor (null instance).
  bool is_shared = false;     // From LoadIconW/LoadCursorW/LR_SHARED: never freed.
  int resource_id = 0;        // Numeric resource id, or 0 for a named one.
  std::wstring resource_name; // Name of a named resource.
  std::string file;           // Absolute POSIX path of the icon file.
  int width = 0;
  int height = 0;
};

// What `icon` is, or no value for an invalid or destroyed handle.
std::optional<IconDescription> DescribeIcon(HICON icon);

}  // namespace win32
