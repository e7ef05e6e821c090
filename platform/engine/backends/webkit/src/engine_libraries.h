// The web engine's libraries are the largest part of the program: loading
// them takes longer than making and painting the first window. The
// executable is linked without them (its calls into them bind at their first
// call) and loads them when the first page needs them.
#pragma once

namespace korvel::webkit {

// Loads them unless loaded; false, said once on standard error, when they
// cannot be. A program linked with them answers true at once. UI thread.
bool EngineLibrariesLoaded();

}  // namespace korvel::webkit
