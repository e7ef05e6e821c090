// The kit painting a window of the GTK display, read back from the X server:
// colours, an image part and text land where the skin puts them.
#include <windows.h>

#include <cairo.h>
#include <gtest/gtest.h>

#include <string>

#include "UIlib.h"
#include "gui/support/desktop.h"
#include "gui/support/pump.h"
#include "gui/support/screenshot.h"
#include "gui/support/x_server.h"
#include "support/temp_dir.h"

using namespace DuiLib;

namespace {

using korvel::testing::PumpUntil;
using korvel::testing::XServer;

// All probes below use absolute screen positions, so an offset inside the skin is added to kX and
// kY: kX + 130 is 130 pixels into the layout.
constexpr int kX = 120;
constexpr int kY = 140;
constexpr int kWidth = 400;
constexpr int kHeight = 100;

class SkinWindow : public CWindowWnd {
 public:
  // Public so the test can pass it to the skin builder and attach the built tree to it.
  CPaintManagerUI pm;

 protected:
  LPCTSTR GetWindowClassName() const override { return L"KorvelKitDesktopTest"; }
  // WM_CREATE binds the paint manager to the window handle first. Later messages go to the
  // manager, and only those it does not claim reach the base class.
  LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override {
    if (uMsg == WM_CREATE) {
      pm.Init(hwnd_);
      return 0;
    }
    LRESULT result = 0;
    if (pm.MessageHandler(uMsg, wParam, lParam, result)) return result;
    return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
  }
};

class KitOnDesktopTest : public ::testing::Test {
 protected:
  // Runs before the first fixture object exists, so the display is chosen before x_ is
  // constructed.
  static void SetUpTestSuite() {
    std::string why;
    ASSERT_TRUE(korvel::testing::UseGtkDisplay(&why)) << why;
  }

  // A 20x10 strip: its left half red, its right half blue.
  void WriteStrip() {
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 20, 10);
    cairo_t* cr = cairo_create(image);
    cairo_set_source_rgb(cr, 1, 0, 0);
    cairo_rectangle(cr, 0, 0, 10, 10);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0, 0, 1);
    cairo_rectangle(cr, 10, 0, 10, 10);
    cairo_fill(cr);
    cairo_destroy(cr);
    // The skin loads this image from disk, so it has to be written before the window paints.
    ASSERT_EQ(cairo_surface_write_to_png(image, (skin_ / "strip.png").c_str()), CAIRO_STATUS_SUCCESS);
    cairo_surface_destroy(image);
  }

  korvel::testing::TempDir skin_{"kit-desktop"};
  XServer x_;
};

TEST_F(KitOnDesktopTest, ColoursImagePartAndTextAreWhereTheSkinPutsThem) {
  ASSERT_TRUE(x_.connected());
  WriteStrip();
  // The skin gives a bare file name for the image, so the resource folder is set before the skin
  // is built.
  CPaintManagerUI::SetResourcePath((korvel::testing::TempDir::WindowsPath(skin_.path()) + L"\\").c_str());
  SkinWindow window;
  ASSERT_NE(window.Create(nullptr, L"Korvel kit test", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, kX, kY, kWidth, kHeight),
            nullptr);
  CDialogBuilder builder;
  // The children take 100 + 60 + 140 = 300 of the 400 pixels, leaving the last 100 to show the
  // layout's own colour. The image source runs from x 10 to 20, the blue half of the strip.
  CControlUI* root = builder.Create(
      L"<Window><Font id=\"0\" name=\"Noto Sans CJK SC\" size=\"20\" default=\"true\"/>"
      L"<HorizontalLayout bkcolor=\"#FF204080\">"
      L"<Control width=\"100\" bkcolor=\"#FFC02020\"/>"
      L"<Control width=\"60\" bkimage=\"file='strip.png' source='10,0,20,10'\"/>"
      L"<Label width=\"140\" text=\"新标签页 Korvel\" textcolor=\"#FF000000\" bkcolor=\"#FFFFFFFF\"/>"
      L"</HorizontalLayout></Window>",
      nullptr, nullptr, &window.pm);
  ASSERT_NE(root, nullptr);
  window.pm.AttachDialog(root);

  // The control's background, the image's chosen (blue) half, the layout's
  // own colour beyond the label.
  ASSERT_TRUE(PumpUntil([&] { return x_.Pixel(kX + 50, kY + 50) == 0xC02020u; }));
  // x 130 lies in the image column, 100..160.
  EXPECT_TRUE(PumpUntil([&] { return x_.Pixel(kX + 130, kY + 50) == 0x0000FFu; }));
  EXPECT_EQ(x_.Pixel(kX + 350, kY + 50), 0x204080u);

  // Text: dark pixels inside the label (160..300), none in the layout beyond it.
  const std::vector<std::uint32_t> label = x_.Pixels(kX + 160, kY, 140, kHeight);
  int dark = 0;
  // A red channel below half counts as dark: black text does, the white label background does not.
  for (std::uint32_t pixel : label) dark += ((pixel >> 16) & 0xFF) < 0x80 ? 1 : 0;
  EXPECT_GT(dark, 50) << "no text drawn in the label";
  const std::vector<std::uint32_t> beyond = x_.Pixels(kX + 300, kY, 100, kHeight);
  // ASSERT stops at the first wrong pixel; there are 10000 here.
  for (std::uint32_t pixel : beyond) ASSERT_EQ(pixel, 0x204080u) << "text or paint outside the label";
  korvel::testing::SaveScreenshot("kit-painting");
  ::DestroyWindow(window.GetHWND());
}

}  // namespace
