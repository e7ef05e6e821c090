// Decoding the pictures of an .ico file for the tray: every size, each pixel
// in the byte order the bus carries, and bad files refused with a reason.
#include <gmock/gmock.h>
#include <sys/stat.h>
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <ostream>

#include "ico_fixture.h"
#include "support/temp_dir.h"
#include "tray/icon_images.h"
#include "win32/debug_output.h"
#include "win32/paths.h"
#include "win32/resources.h"
#include "win32/testing.h"

using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

namespace tray_test {
namespace {

using win32::gtk::ArgbImage;
using win32::gtk::DecodeIconFile;
using win32::gtk::PixbufPtr;
using win32::gtk::ToArgb;

// Rows follow each other without padding, four bytes a pixel: (15, 15) of a 16-pixel-wide image
// starts at byte 1020.
std::vector<std::uint8_t> PixelAt(const ArgbImage& image, int x, int y) {
  const auto at = image.argb.begin() + (y * image.width + x) * 4;
  return {at, at + 4};
}

struct Good {
  const char* name;
  std::vector<Picture> pictures;
  std::vector<int> sides;  // What comes out, in order.
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of the
// struct's raw bytes.
void PrintTo(const Good& param, std::ostream* out) { *out << param.name; }

class IconDecodeTest : public ::testing::TestWithParam<Good> {
 protected:
  korvel::testing::TempDir dir_{"korvel-tray-icons"};
};

TEST_P(IconDecodeTest, GivesEverySizeWithItsPixels) {
  const std::string path = dir_.Write("icon.ico", IcoFile(GetParam().pictures)).string();
  std::string problem;
  const std::vector<PixbufPtr> pictures = DecodeIconFile(path, &problem);
  std::vector<int> sides;
  for (const PixbufPtr& picture : pictures) {
    const ArgbImage image = ToArgb(picture.get());
    SCOPED_TRACE(image.width);
    sides.push_back(image.width);
    ASSERT_EQ(image.height, image.width);
    ASSERT_EQ(image.argb.size(), static_cast<std::size_t>(image.width * image.height * 4));
    // Looked up by side, as the decoder may reorder or drop pictures. Pictures of one side within
    // a case must therefore share their colours, since the first is taken whichever of them was
    // decoded.
    const Picture& source = *std::find_if(GetParam().pictures.begin(), GetParam().pictures.end(),
                                          [&](const Picture& p) { return p.side == image.width; });
    // The corner also pins down straight alpha: 0x80FF8000 must come back as 80 FF 80 00, where
    // premultiplied colours would give 80 80 40 00. Being the only odd pixel, it shows up a
    // flipped or mirrored image too.
    EXPECT_THAT(PixelAt(image, 0, 0), ElementsAreArray(ArgbBytes(source.corner)));
    EXPECT_THAT(PixelAt(image, 1, 0), ElementsAreArray(ArgbBytes(source.fill)));
    EXPECT_THAT(PixelAt(image, image.width - 1, image.height - 1), ElementsAreArray(ArgbBytes(source.fill)));
  }
  EXPECT_EQ(sides, GetParam().sides);
  EXPECT_EQ(problem, "");
}

// The expected sides ascend whatever the order in the file: 48 before 16 still gives 16, 48.
// Pictures that name no encoding are PNGs.
INSTANTIATE_TEST_SUITE_P(
    Files, IconDecodeTest,
    ::testing::Values(
        Good{"PngSizes", {{16, 0xFFE02020, 0x80FF8000}, {32, 0xFF2050E0, 0x00000000}}, {16, 32}},
        Good{"SmallestFirst", {{48, 0xFF102030, 0xFFFFFFFF}, {16, 0xFF405060, 0x7F000000}}, {16, 48}},
        Good{"Bitmap", {{24, 0xFF10C040, 0x80FF0000, Encoding::Bitmap}}, {24}},
        Good{"BitmapAndPng", {{16, 0xFF10C040, 0xFF0000FF, Encoding::Bitmap}, {32, 0xFFE02020, 0x40FFFFFF}}, {16, 32}},
        // Two images of one size: the host needs one.
        Good{"SameSizeTwice", {{16, 0xFF10C040, 0xFF0000FF}, {16, 0xFF10C040, 0xFF0000FF, Encoding::Bitmap}}, {16}},
        Good{"Largest", {{256, 0xFF336699, 0xFF000000}}, {256}}),
    [](const auto& info) { return info.param.name; });

// Works on a copy, so kGood stays intact for the other cases; `at` must lie inside the bytes.
std::string WithByte(std::string bytes, std::size_t at, char value) {
  bytes[at] = value;
  return bytes;
}

struct Bad {
  const char* name;
  std::string bytes;
};
void PrintTo(const Bad& param, std::ostream* out) { *out << param.name; }

class BadIconFileTest : public ::testing::TestWithParam<Bad> {
 protected:
  korvel::testing::TempDir dir_{"korvel-tray-icons"};
};

TEST_P(BadIconFileTest, GivesNothingAndSaysWhy) {
  const std::string path = dir_.Write("icon.ico", GetParam().bytes).string();
  std::string problem;
  EXPECT_THAT(DecodeIconFile(path, &problem), IsEmpty());
  EXPECT_NE(problem, "");
}

// One 16-pixel PNG: header in bytes 0 to 5, its directory entry in 6 to 21, the image from 22 on.
// The offsets in the cases below count on this layout.
const std::string kGood = IcoFile({{16, 0xFFE02020, 0x80FF8000}});

// Each case built from kGood damages one thing. Cutting at 6 + 8 leaves half a directory entry,
// and dropping 40 bytes leaves an entry whose size reaches past the end. Byte 6 + 15 is the top
// byte of the image offset, turning 22 into 0x7F000016. The broken PNG keeps its signature but has
// a changed height and header checksum. "NoImages" passes its length because the text holds zero
// bytes.
INSTANTIATE_TEST_SUITE_P(
    Files, BadIconFileTest,
    ::testing::Values(Bad{"Empty", ""}, Bad{"Text", "hello, I am no icon"},
                      Bad{"Cursor", WithByte(kGood, 2, 2)},  // Type 2: a cursor file.
                      Bad{"NoImages", std::string("\0\0\1\0\0\0", 6)},
                      Bad{"DirectoryCutShort", kGood.substr(0, 6 + 8)},
                      Bad{"ImageCutShort", kGood.substr(0, kGood.size() - 40)},
                      Bad{"OffsetPastTheEnd", WithByte(kGood, 6 + 15, 0x7f)},
                      Bad{"BrokenPng", WithByte(WithByte(kGood, 22 + 20, 0x55), 22 + 30, 0x55)}),
    [](const auto& info) { return info.param.name; });

TEST(IconFileTest, WhatIsNoFileIsRefusedWithoutBlocking) {
  korvel::testing::TempDir dir{"korvel-tray-icons"};
  const std::string pipe = (dir / "pipe.ico").string();
  // Opening a pipe for reading normally waits for a writer, and none ever comes here, so a decoder
  // that simply opened the path would hang the test.
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  for (const std::string& path : {pipe, (dir / "missing.ico").string(), dir.path().string()}) {
    std::string problem;
    EXPECT_THAT(DecodeIconFile(path, &problem), IsEmpty()) << path;
    EXPECT_NE(problem, "") << path;
  }
}

// The pictures of an icon handle: what went wrong goes to the debug output.
class IconPicturesTest : public ::testing::Test {
 protected:
  // The icon and the script naming it must be in place before LoadIconW asks for 106, the number
  // the script gives it.
  void SetUp() override {
    win32::ResetForTesting();
    dir_.Write("korvel.ico", IcoFile({{16, 0xFFE02020, 0x80FF8000}, {32, 0xFF2050E0, 0xFF000000}}));
    dir_.Write("resources.rc", "106 ICON \"korvel.ico\"\n");
    win32::SetResourceScriptForTesting((dir_ / "resources.rc").string());
    icon_ = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(106));
    ASSERT_NE(icon_, nullptr);
  }
  // Runs while dir_ and its files still exist, as members are destroyed only after TearDown.
  void TearDown() override { win32::ResetForTesting(); }

  korvel::testing::TempDir dir_{"korvel-tray-icons"};
  HICON icon_ = nullptr;
};

TEST_F(IconPicturesTest, ComeFromTheIconsFile) {
  EXPECT_EQ(win32::gtk::IconPictures(icon_).size(), 2u);
  EXPECT_THAT(win32::DebugOutput::Lines(), IsEmpty());
}

// Every failure must give no pictures and exactly one line that starts with "Tray: " and names the
// cause. The two file cases use the handle loaded in SetUp and spoil the file afterwards, so they
// also show that the file is read when the pictures are asked for.
TEST_F(IconPicturesTest, NoPictureIsOneDebugLine) {
  const std::string file = (dir_ / "korvel.ico").string();
  struct Case {
    const char* name;
    std::function<HICON()> make;
    std::wstring says;
  };
  // The lambdas run inside the loop, not here, so each change to the file happens just before its
  // own check.
  const Case cases[] = {
      {"file replaced by text", [&] { dir_.Write("korvel.ico", "text"); return icon_; }, L"not an icon file"},
      {"file gone", [&] { std::filesystem::remove(file); return icon_; }, win32::Utf8ToWide(file)},
      {"system icon", [] { return LoadIconW(nullptr, IDI_APPLICATION); }, L"system icon"},
      {"destroyed handle", [] { return reinterpret_cast<HICON>(0x5150); }, L"not a live icon"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared before make() runs, so a line written while getting the handle would count as well.
    win32::DebugOutput::Clear();
    EXPECT_THAT(win32::gtk::IconPictures(c.make()), IsEmpty());
    const auto lines = win32::DebugOutput::Lines();
    // Has to stop the test on a mismatch, since lines[0] is read next.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind(L"Tray: ", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find(c.says), std::wstring::npos) << lines[0];
  }
}

}  // namespace
}  // namespace tray_test
