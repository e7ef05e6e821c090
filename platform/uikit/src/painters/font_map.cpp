#include "painters/font_map.h"

#include <pango/pangocairo.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "uikit/font_preparation.h"

namespace DuiLib {

namespace {

struct PreparedFonts {
  std::mutex mutex;
  std::condition_variable ready_changed;
  bool started = false;
  bool ready = false;
  PangoFontMap* map = nullptr;  // lives as long as the process
  bool claimed = false;
  std::thread::id owner;
};

// Never destroyed: the worker may still run while the process exits.
PreparedFonts& Prepared() {
  static PreparedFonts* prepared = new PreparedFonts;
  return *prepared;
}

// Lays out text that needs the default face and the Chinese fallback, so
// that the configuration is read and both font files are opened and sized.
// The interface's texts are Simplified Chinese: asked for in that language,
// the fallback is the face the skins name for them.
void LoadFonts(PangoFontMap* map) {
  PangoContext* context = pango_font_map_create_context(map);
  pango_context_set_language(context, pango_language_from_string("zh-cn"));
  PangoLayout* layout = pango_layout_new(context);
  PangoFontDescription* font = pango_font_description_from_string("Sans");
  pango_font_description_set_absolute_size(font, 12 * PANGO_SCALE);
  pango_layout_set_font_description(layout, font);
  pango_layout_set_text(layout, "Korvel 0123456789 \xE6\x96\xB0\xE6\xA0\x87\xE7\xAD\xBE\xE9\xA1\xB5", -1);
  int width = 0;
  int height = 0;
  pango_layout_get_pixel_size(layout, &width, &height);
  pango_font_description_free(font);
  g_object_unref(layout);
  g_object_unref(context);
}

}  // namespace

void PrepareFontsInBackground() {
  PreparedFonts& prepared = Prepared();
  {
    std::lock_guard<std::mutex> lock(prepared.mutex);
    if (prepared.started) return;
    prepared.started = true;
  }
  std::thread([&prepared] {
    PangoFontMap* map = pango_cairo_font_map_new();
    LoadFonts(map);
    std::lock_guard<std::mutex> lock(prepared.mutex);
    prepared.map = map;
    prepared.ready = true;
    prepared.ready_changed.notify_all();
  }).detach();
}

namespace painters {

PangoFontMap* FontMapForThisThread() {
  PreparedFonts& prepared = Prepared();
  std::unique_lock<std::mutex> lock(prepared.mutex);
  if (prepared.started) {
    if (!prepared.claimed) {
      prepared.ready_changed.wait(lock, [&prepared] { return prepared.ready; });
      prepared.claimed = true;
      prepared.owner = std::this_thread::get_id();
    }
    if (prepared.owner == std::this_thread::get_id()) return prepared.map;
  }
  return pango_cairo_font_map_get_default();
}

}  // namespace painters
}  // namespace DuiLib
