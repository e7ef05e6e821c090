/*
 * Builds .ico files in memory and cuts them apart again. IcoFile encodes every picture first, as
 * PNG or as a bitmap, because the directory ahead of the image data must state each image's size
 * and offset. Numbers are written low byte first, and IcoEntries reads the same directory fields
 * back without decoding the images.
 */
#include "ico_fixture.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

namespace tray_test {
namespace {

void Put16(std::string& out, unsigned value) {
  out.push_back(static_cast<char>(value & 0xff));
  out.push_back(static_cast<char>((value >> 8) & 0xff));
}

void Put32(std::string& out, std::uint32_t value) {
  Put16(out, value & 0xffff);
  Put16(out, value >> 16);
}

std::uint32_t At(const Picture& picture, int x, int y) { return x == 0 && y == 0 ? picture.corner : picture.fill; }

std::string Png(const Picture& picture) {
  GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, picture.side, picture.side);
  guchar* pixels = gdk_pixbuf_get_pixels(pixbuf);
  const int stride = gdk_pixbuf_get_rowstride(pixbuf);
  for (int y = 0; y < picture.side; ++y) {
    for (int x = 0; x < picture.side; ++x) {
      const std::uint32_t argb = At(picture, x, y);
      // Rows may be padded, so the row start comes from the stride and not from side * 4.
      guchar* pixel = pixels + y * stride + x * 4;
      pixel[0] = (argb >> 16) & 0xff;
      pixel[1] = (argb >> 8) & 0xff;
      pixel[2] = argb & 0xff;
      pixel[3] = argb >> 24;
    }
  }
  gchar* buffer = nullptr;
  gsize size = 0;
  std::string bytes;
  if (gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &size, "png", nullptr, nullptr)) bytes.assign(buffer, size);
  g_free(buffer);
  g_object_unref(pixbuf);
  return bytes;
}

// A 32-bit bitmap as icons hold them: the header says twice the height
// (colour rows, then the AND mask), rows run bottom-up, pixels are BGRA.
std::string Bitmap(const Picture& picture) {
  std::string bytes;
  Put32(bytes, 40);
  Put32(bytes, static_cast<std::uint32_t>(picture.side));
  Put32(bytes, static_cast<std::uint32_t>(picture.side * 2));
  Put16(bytes, 1);
  Put16(bytes, 32);
  for (int i = 0; i < 6; ++i) Put32(bytes, 0);
  for (int y = picture.side - 1; y >= 0; --y) {
    // Low byte first turns ARGB into the B, G, R, A order: 0xFF2050E0 is stored as E0 50 20 FF.
    for (int x = 0; x < picture.side; ++x) Put32(bytes, At(picture, x, y));
  }
  // Mask rows hold one bit per pixel and are padded to 32 bits: a side of 16 takes 4 bytes, one of
  // 48 takes 8. The zero bits mask nothing out, leaving transparency to the alpha bytes.
  const int mask_row = ((picture.side + 31) / 32) * 4;
  bytes.append(static_cast<std::size_t>(mask_row * picture.side), '\0');
  return bytes;
}

}  // namespace

std::string IcoFile(const std::vector<Picture>& pictures) {
  std::vector<std::string> images;
  for (const Picture& picture : pictures) {
    images.push_back(picture.encoding == Encoding::Png ? Png(picture) : Bitmap(picture));
  }
  std::string file;
  Put16(file, 0);
  Put16(file, 1);
  Put16(file, static_cast<unsigned>(pictures.size()));
  // Image data starts after the 6-byte header and 16 bytes per entry, at 38 for two pictures.
  std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * pictures.size());
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    // The directory has one byte for a side, and 0 stands for 256.
    const int side = pictures[i].side >= 256 ? 0 : pictures[i].side;
    file.push_back(static_cast<char>(side));
    file.push_back(static_cast<char>(side));
    file.push_back(0);
    file.push_back(0);
    Put16(file, 1);
    Put16(file, 32);
    Put32(file, static_cast<std::uint32_t>(images[i].size()));
    Put32(file, offset);
    offset += static_cast<std::uint32_t>(images[i].size());
  }
  for (const std::string& image : images) file += image;
  return file;
}

std::vector<std::string> IcoEntries(const std::string& file) {
  auto read = [&](std::size_t at, int bytes) {
    std::uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(file[at + i]);
    return value;
  };
  std::vector<std::string> entries;
  if (file.size() < 6) return entries;
  // Stops at the first entry that does not fit whole into the file, whatever count the header
  // gives.
  for (std::uint32_t i = 0; i < read(4, 2) && 6 + 16 * (i + 1) <= file.size(); ++i) {
    const std::size_t entry = 6 + 16 * i;
    // The offset must lie within the file, or substr throws std::out_of_range; a size that reaches
    // too far is cut at the end.
    entries.push_back(file.substr(read(entry + 12, 4), read(entry + 8, 4)));
  }
  return entries;
}

std::vector<std::uint8_t> ArgbBytes(std::uint32_t argb) {
  return {static_cast<std::uint8_t>(argb >> 24), static_cast<std::uint8_t>(argb >> 16),
          static_cast<std::uint8_t>(argb >> 8), static_cast<std::uint8_t>(argb)};
}

}  // namespace tray_test
