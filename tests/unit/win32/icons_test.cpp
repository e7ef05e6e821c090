// Icons from the module's resource script, system icons and cursors.
#include <gmock/gmock.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "support/temp_dir.h"
#include "win32/resources.h"
#include "win32_test_support.h"

namespace win32_test {
namespace {

// A minimal .ico: header and directory entries only, which is all the
// loader reads.
void WriteIcon(const std::string& path, int width, int height) {
  // Each side is narrowed to a single byte, so a size above 255 would not be stored as given.
  const unsigned char bytes[] = {0, 0, 1, 0, 1, 0, static_cast<unsigned char>(width), static_cast<unsigned char>(height),
                                 0, 0, 1, 0, 32, 0, 0, 0, 0, 0, 22, 0, 0, 0};
  // The stream is a temporary, so the file is flushed and closed by the end of this statement and
  // can be read right away.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes), sizeof(bytes));
}

// Builds a small resource script and its files in a temporary directory, then points the loader at
// it. Tests then look icons up through the ordinary Win32 calls with `module_`.
class IconTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // Has to exist before the icon is written, because opening an output stream creates no
    // directories.
    std::filesystem::create_directory(dir_ + "/res");
    ::mkfifo((dir_ + "/pipe.ico").c_str(), 0600);
    WriteIcon(dir_ + "/res/korvel.ico", 48, 48);
    std::ofstream(dir_ + "/not-an-icon.ico") << "hello";
    // Each entry stands for one way a lookup can go: by number, through a `#define`, by name, with
    // an extra DISCARDABLE word, and with a file that is unusable, missing or a pipe. The 110
    // inside STRINGTABLE is a string, not an icon. Changing an id here means changing the lookup
    // table below.
    std::ofstream(dir_ + "/resources.rc") << "// comment line\n"
                                             "#include \"resource.h\"\n"
                                             "#define IDI_OTHER 107\n"
                                             "106 ICON \"res\\\\korvel.ico\"\n"
                                             "IDI_OTHER ICON DISCARDABLE \"res/korvel.ico\"\n"
                                             "MAINICON ICON \"res/korvel.ico\"\n"
                                             "108 ICON \"not-an-icon.ico\"\n"
                                             "109 ICON \"missing.ico\"\n"
                                             "111 ICON \"pipe.ico\"\n"
                                             "STRINGTABLE\nBEGIN\n  110 \"text\"\nEND\n";
    win32::SetResourceScriptForTesting(dir_ + "/resources.rc");
  }
  // Must stay ahead of `dir_`, which is initialised from it; members are initialised in the order
  // of their declaration.
  korvel::testing::TempDir temp_{"korvel-icons"};
  std::string dir_ = temp_.path().string();
  HINSTANCE module_ = GetModuleHandleW(nullptr);
};

TEST_F(IconTest, LoadIconFindsTheResourceAndRemembersIt) {
  HICON icon = LoadIconW(module_, MAKEINTRESOURCEW(106));
  ASSERT_NE(icon, nullptr);
  const auto description = win32::DescribeIcon(icon);
  ASSERT_TRUE(description.has_value());
  EXPECT_EQ(description->resource_id, 106);
  // The script writes this path with an escaped backslash. The loader turns it into a forward
  // slash and resolves it against the directory of the script.
  EXPECT_EQ(description->file, dir_ + "/res/korvel.ico");
  // `LoadIconW` gives the system icon size, not the 48 pixels stored in the file.
  EXPECT_EQ(description->width, GetSystemMetrics(SM_CXICON));
  EXPECT_TRUE(description->is_shared);
  EXPECT_EQ(LoadIconW(module_, MAKEINTRESOURCEW(106)), icon);  // Shared: the same handle.
  // Destroying a shared icon reports success but leaves it alive, as the next check shows.
  EXPECT_TRUE(DestroyIcon(icon));
  EXPECT_TRUE(win32::DescribeIcon(icon).has_value());  // Shared icons stay.
}

struct Lookup {
  const char* name;
  LPCWSTR resource;
  DWORD error;  // 0: found.
};

class IconLookupTest : public IconTest, public ::testing::WithParamInterface<Lookup> {};

TEST_P(IconLookupTest, FindsOrFails) {
  // Success is expected to leave the last error at 0, so a value left by an earlier call must be
  // cleared first.
  SetLastError(0);
  HICON icon = LoadIconW(module_, GetParam().resource);
  EXPECT_EQ(icon == nullptr, GetParam().error != 0);
  EXPECT_EQ(GetLastError(), GetParam().error);
}

// "Named" asks for `mainicon` while the script says MAINICON, so names match regardless of case.
// An unknown id and a known id with unusable data give different errors. Id 110 counts as unknown
// because it appears only within a block. Opening a pipe for reading normally blocks until a
// writer comes, which would hang the test.
INSTANTIATE_TEST_SUITE_P(Names, IconLookupTest,
                         ::testing::Values(Lookup{"Defined", MAKEINTRESOURCEW(107), 0},
                                           Lookup{"Named", L"mainicon", 0},
                                           Lookup{"Unknown", MAKEINTRESOURCEW(999), ERROR_RESOURCE_NAME_NOT_FOUND},
                                           Lookup{"NotAnIcon", MAKEINTRESOURCEW(108), ERROR_RESOURCE_DATA_NOT_FOUND},
                                           Lookup{"MissingFile", MAKEINTRESOURCEW(109), ERROR_RESOURCE_DATA_NOT_FOUND},
                                           // A pipe must neither block nor pass for an icon.
                                           Lookup{"PipeInPlaceOfTheFile", MAKEINTRESOURCEW(111),
                                                  ERROR_RESOURCE_DATA_NOT_FOUND},
                                           Lookup{"InsideABlock", MAKEINTRESOURCEW(110),
                                                  ERROR_RESOURCE_NAME_NOT_FOUND}),
                         [](const auto& info) { return info.param.name; });

TEST_F(IconTest, LoadImageGivesOwnHandlesAtTheAskedSize) {
  struct Size {
    int cx, cy;
    UINT flags;
    int width;
  };
  // A size of zero means the file's own 48 pixels, unless LR_DEFAULTSIZE asks for the system size,
  // which is 32 here. An explicit size wins over both.
  for (const Size& size : {Size{16, 16, LR_DEFAULTCOLOR, 16}, Size{32, 32, LR_DEFAULTCOLOR, 32},
                           Size{0, 0, LR_DEFAULTCOLOR, 48}, Size{0, 0, LR_DEFAULTSIZE, 32}}) {
    HANDLE image = LoadImageW(module_, MAKEINTRESOURCEW(106), IMAGE_ICON, size.cx, size.cy, size.flags);
    ASSERT_NE(image, nullptr);
    const auto description = win32::DescribeIcon(static_cast<HICON>(image));
    EXPECT_EQ(description->width, size.width);
    // Without LR_SHARED the caller owns the handle, so `DestroyIcon` really ends it and no
    // description is left, in contrast to the shared icon above.
    EXPECT_FALSE(description->is_shared);
    EXPECT_TRUE(DestroyIcon(static_cast<HICON>(image)));
    EXPECT_FALSE(win32::DescribeIcon(static_cast<HICON>(image)).has_value());
  }
  EXPECT_EQ(LoadImageW(module_, MAKEINTRESOURCEW(106), IMAGE_BITMAP, 0, 0, 0), nullptr);
  // The id exists in the script, but the handle is not that of the module, so the lookup has to
  // fail.
  EXPECT_EQ(LoadImageW(reinterpret_cast<HINSTANCE>(0x1000), MAKEINTRESOURCEW(106), IMAGE_ICON, 0, 0, 0), nullptr);
  EXPECT_FALSE(DestroyIcon(reinterpret_cast<HICON>(0x1234)));
}

TEST_F(IconTest, SystemIconsAndCursorsNeedNoInstance) {
  HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
  ASSERT_NE(arrow, nullptr);
  // Cursors and icons share one handle type, so `DescribeIcon` accepts both and `is_cursor` tells
  // them apart.
  EXPECT_TRUE(win32::DescribeIcon(arrow)->is_cursor);
  EXPECT_TRUE(win32::DescribeIcon(arrow)->is_system);
  EXPECT_EQ(LoadCursorW(nullptr, IDC_ARROW), arrow);
  EXPECT_NE(LoadCursorW(nullptr, IDC_HAND), arrow);
  EXPECT_NE(LoadIconW(nullptr, IDI_APPLICATION), nullptr);
  EXPECT_EQ(LoadIconW(nullptr, MAKEINTRESOURCEW(5)), nullptr);
  // A copy is a handle of its own and is not shared, even when its source is a shared system
  // cursor.
  HICON copy = CopyIcon(arrow);
  EXPECT_NE(copy, arrow);
  EXPECT_FALSE(win32::DescribeIcon(copy)->is_shared);
  // `SetCursor` returns the previous cursor; null means that none was set before this call.
  EXPECT_EQ(SetCursor(arrow), nullptr);
  EXPECT_EQ(GetCursor(), arrow);
}

}  // namespace
}  // namespace win32_test
