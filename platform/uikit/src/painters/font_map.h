// The font map text is laid out with on the calling thread.
#pragma once

typedef struct _PangoFontMap PangoFontMap;

namespace DuiLib::painters {

// The fonts prepared in the background for the first thread that asks (it
// waits for them when they are not ready yet); Pango's own font map of the
// thread for every other thread, and for all when nothing was prepared.
// A font map belongs to one thread, so the prepared one is never shared.
PangoFontMap* FontMapForThisThread();

}  // namespace DuiLib::painters
