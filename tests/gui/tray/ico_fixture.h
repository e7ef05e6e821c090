// .ico files made by the tests, with pictures whose pixels the tests know: a
// square filled with one colour whose top-left pixel has another.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tray_test {

enum class Encoding { Png, Bitmap };

struct Picture {
  int side = 16;
  std::uint32_t fill = 0xFF2050E0;    // ARGB.
  std::uint32_t corner = 0x80FF8000;  // ARGB of pixel (0, 0).
  Encoding encoding = Encoding::Png;
};

// The bytes of an .ico file holding `pictures` in this order.
std::string IcoFile(const std::vector<Picture>& pictures);

// The image data of every entry of an .ico file, in directory order (the
// reverse of IcoFile, for checking icons the tests did not make).
std::vector<std::string> IcoEntries(const std::string& file);

// A pixel as IconPixmap carries it: A, R, G, B.
std::vector<std::uint8_t> ArgbBytes(std::uint32_t argb);

}  // namespace tray_test
