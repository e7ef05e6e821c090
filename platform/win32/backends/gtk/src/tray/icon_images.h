// The pictures behind an HICON: every size its .ico file holds, decoded with
// GdkPixbuf, and the ARGB form a StatusNotifierItem sends over the bus.
#pragma once

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "win32/types.h"

namespace win32::gtk {

struct PixbufUnref {
  void operator()(GdkPixbuf* pixbuf) const { g_object_unref(pixbuf); }
};
using PixbufPtr = std::unique_ptr<GdkPixbuf, PixbufUnref>;

// One picture as the item's IconPixmap carries it: 32-bit ARGB, each pixel in
// network byte order (A, R, G, B), rows packed.
struct ArgbImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> argb;
  bool operator==(const ArgbImage&) const = default;
};

// One picture per size the .ico file at `path` holds, smallest first. Entries
// that do not decode are skipped; when none is left the answer is empty and
// `problem` says why, as one phrase.
std::vector<PixbufPtr> DecodeIconFile(const std::string& path, std::string* problem);

// The pictures of `icon`, from the file it was loaded from; when there are
// none (no file, unreadable, not an icon) says so on the debug output.
std::vector<PixbufPtr> IconPictures(HICON icon);

ArgbImage ToArgb(const GdkPixbuf* pixbuf);

}  // namespace win32::gtk
