// Loading the desktop's fonts (the font configuration, the font files, the
// fallback for Chinese text) costs tens of milliseconds at the first text a
// window draws. A program about to show its first window can have that done
// on a worker thread while it starts; the first thread that draws text takes
// the prepared fonts over, waiting for them if they are not ready yet.
#pragma once

namespace DuiLib {

// Starts preparing the fonts once per process; later calls do nothing.
// Only worth calling when windows will be drawn on a real display.
void PrepareFontsInBackground();

}  // namespace DuiLib
