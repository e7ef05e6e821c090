// The .ico directory is read here rather than left to GdkPixbuf, whose icon
// loader keeps only the one image it likes best: a tray host picks the size
// it draws, so it gets them all.
#include "tray/icon_images.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "tray/tray_debug.h"
#include "win32/file_read.h"
#include "win32/resources.h"

namespace win32::gtk {
namespace {

// Far above any real icon; a bigger file is not read at all.
constexpr std::size_t kMaxIconFileBytes = 4 * 1024 * 1024;
// Three 16-bit words: zero, the type (1 for icons) and the number of images.
constexpr std::size_t kHeaderBytes = 6;
// Of an entry's 16 bytes, this code reads the bit depth at 6, the data's size at 8 and its offset
// from the start of the file at 12.
constexpr std::size_t kEntryBytes = 16;
// In pixels, checked on the decoded picture: a side of 256 is kept, 257 is skipped.
constexpr int kMaxSide = 256;

// Little-endian, with no bounds check: the caller must know that `at + 1` is inside. The casts
// keep bytes from 0x80 up from turning negative; 0x20 0x01 gives 0x0120, or 288.
unsigned Read16(std::string_view bytes, std::size_t at) {
  return static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8;
}

std::uint32_t Read32(std::string_view bytes, std::size_t at) {
  return Read16(bytes, at) | static_cast<std::uint32_t>(Read16(bytes, at + 2)) << 16;
}

// Null when GdkPixbuf has no loader for `type`, or when the write or the close fails, so a
// half-decoded image is never returned.
PixbufPtr Decode(const char* type, std::string_view data) {
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type(type, nullptr);
  if (loader == nullptr) return nullptr;
  const bool written = gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(data.data()), data.size(),
                                               nullptr) != FALSE;
  // Always closed, also after a failed write: a loader must not be finalised open.
  const bool closed = gdk_pixbuf_loader_close(loader, nullptr) != FALSE;
  PixbufPtr pixbuf;
  // The loader owns its pixbuf, so a reference of our own is taken before the loader is released.
  GdkPixbuf* image = written && closed ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr;
  if (image != nullptr) pixbuf.reset(GDK_PIXBUF(g_object_ref(image)));
  g_object_unref(loader);
  return pixbuf;
}

// One directory entry's image: PNG data as it is, a bitmap through the icon
// loader as a one-image .ico.
PixbufPtr DecodeEntry(std::string_view entry, std::string_view data) {
  static constexpr std::string_view kPngSignature{"\x89PNG\r\n\x1a\n", 8};
  // substr stops at the end of the data, so fewer than eight bytes just compare unequal.
  if (data.substr(0, kPngSignature.size()) == kPngSignature) return Decode("png", data);
  std::string single;
  single.reserve(kHeaderBytes + kEntryBytes + data.size());
  single.append("\0\0\1\0\1\0", kHeaderBytes);
  // Everything in the entry before the offset still holds, the size included, since the caller cut
  // `data` to exactly that size.
  single.append(entry.substr(0, 12));
  // The image now follows one header and one entry, at 6 + 16 = 22, which fits in the lowest of
  // the four little-endian bytes.
  const char offset[4] = {static_cast<char>(kHeaderBytes + kEntryBytes), 0, 0, 0};
  single.append(offset, sizeof offset);
  single.append(data);
  return Decode("ico", single);
}

}  // namespace

std::vector<PixbufPtr> DecodeIconFile(const std::string& path, std::string* problem) {
  std::vector<PixbufPtr> pictures;
  const FileContents file = ReadRegularFile(path, kMaxIconFileBytes);
  if (!file.ok()) {
    *problem = file.problem;
    return pictures;
  }
  const std::string_view bytes = file.bytes;
  // The length is tested first so that both reads stay inside. Cursor files share this layout but
  // have type 2, and are refused.
  if (bytes.size() < kHeaderBytes || Read16(bytes, 0) != 0 || Read16(bytes, 2) != 1) {
    *problem = "not an icon file";
    return pictures;
  }
  const unsigned count = Read16(bytes, 4);
  // The whole directory must be there before the loop slices it: three images need 6 + 3 * 16 = 54
  // bytes.
  if (count == 0 || bytes.size() < kHeaderBytes + count * kEntryBytes) {
    *problem = count == 0 ? "an icon file without images" : "a truncated icon directory";
    return pictures;
  }
  struct Entry {
    std::string_view header;
    unsigned bits;
  };
  std::vector<Entry> entries;
  for (unsigned i = 0; i < count; ++i) {
    const std::string_view header = bytes.substr(kHeaderBytes + i * kEntryBytes, kEntryBytes);
    entries.push_back({header, Read16(header, 6)});
  }
  // The deepest image of each size wins; the directory order decides ties.
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.bits > b.bits; });
  for (const Entry& entry : entries) {
    const std::uint32_t size = Read32(entry.header, 8);
    const std::uint32_t offset = Read32(entry.header, 12);
    // The size is held against what is left after the offset, because adding two 32-bit values
    // could wrap. In a file of 1000 bytes, offset 900 with size 101 is skipped.
    if (offset > bytes.size() || size > bytes.size() - offset || size == 0) continue;
    PixbufPtr picture = DecodeEntry(entry.header, bytes.substr(offset, size));
    if (!picture) continue;
    // Measured on the picture itself, as a directory entry has one byte per side and writes 256 as
    // 0.
    const int width = gdk_pixbuf_get_width(picture.get());
    const int height = gdk_pixbuf_get_height(picture.get());
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) continue;
    // Entries come deepest first, so the first to decode keeps its size; if the deepest fails, a
    // shallower one takes its place.
    const bool known = std::any_of(pictures.begin(), pictures.end(), [&](const PixbufPtr& other) {
      return gdk_pixbuf_get_width(other.get()) == width && gdk_pixbuf_get_height(other.get()) == height;
    });
    if (!known) pictures.push_back(std::move(picture));
  }
  // By width alone. The tray area takes the last picture as the largest.
  std::sort(pictures.begin(), pictures.end(), [](const PixbufPtr& a, const PixbufPtr& b) {
    return gdk_pixbuf_get_width(a.get()) < gdk_pixbuf_get_width(b.get());
  });
  if (pictures.empty()) *problem = "no image in the icon file decodes";
  return pictures;
}

// A null icon yields nothing and, unlike the other failures, no debug line.
std::vector<PixbufPtr> IconPictures(HICON icon) {
  if (icon == nullptr) return {};
  const std::optional<IconDescription> description = DescribeIcon(icon);
  if (!description || description->file.empty()) {
    TrayDebugLine(description ? "the icon has no image file (a system icon); the tray shows no picture"
                              : "the icon handle is not a live icon; the tray shows no picture");
    return {};
  }
  std::string problem;
  std::vector<PixbufPtr> pictures = DecodeIconFile(description->file, &problem);
  if (pictures.empty()) TrayDebugLine(description->file + ": " + problem + "; the tray shows no picture");
  return pictures;
}

// An image of 0 by 0 with no bytes comes back for any format but 8-bit RGB.
ArgbImage ToArgb(const GdkPixbuf* pixbuf) {
  ArgbImage image;
  if (gdk_pixbuf_get_colorspace(pixbuf) != GDK_COLORSPACE_RGB || gdk_pixbuf_get_bits_per_sample(pixbuf) != 8) {
    return image;
  }
  image.width = gdk_pixbuf_get_width(pixbuf);
  image.height = gdk_pixbuf_get_height(pixbuf);
  const int channels = gdk_pixbuf_get_n_channels(pixbuf);
  const bool alpha = gdk_pixbuf_get_has_alpha(pixbuf) != FALSE;
  const int stride = gdk_pixbuf_get_rowstride(pixbuf);
  const guint8* pixels = gdk_pixbuf_read_pixels(pixbuf);
  image.argb.reserve(static_cast<std::size_t>(image.width) * image.height * 4);
  for (int y = 0; y < image.height; ++y) {
    // Rows are reached by the stride because GdkPixbuf may pad them; the output has no padding.
    const guint8* row = pixels + static_cast<std::ptrdiff_t>(y) * stride;
    for (int x = 0; x < image.width; ++x) {
      const guint8* pixel = row + x * channels;
      // GdkPixbuf keeps R, G, B and then A, so alpha moves to the front: 10, 20, 30, 128 becomes
      // 128, 10, 20, 30. Without an alpha channel the pixel is opaque.
      image.argb.push_back(alpha ? pixel[3] : 0xff);
      image.argb.push_back(pixel[0]);
      image.argb.push_back(pixel[1]);
      image.argb.push_back(pixel[2]);
    }
  }
  return image;
}

}  // namespace win32::gtk
