// Korvel extension: names of files an engine backend writes for a page (a
// download's default name) made to fit the folder they go into.
#pragma once

#include <cstddef>
#include <string>

namespace engine {

// The longest name, in bytes, a file in `folder` (a POSIX path) may have:
// what its file system says, or NAME_MAX (255) when that cannot be asked.
// A folder not made yet is asked through the nearest one that exists.
size_t FileNameLimit(const std::string& folder);

// `name` (UTF-8) cut to at most `limit` bytes, never inside a character,
// keeping its extension (the part from its last dot, when that dot does not
// start the name and the extension is short enough to be one) so that it
// still opens with the same program. A name within the limit is kept as it is.
std::string FitFileName(const std::string& name, size_t limit);

}  // namespace engine
