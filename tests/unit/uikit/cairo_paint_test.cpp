// Painting on a display that draws: the headless display hands out a Cairo
// context on an image surface, the kit paints its tree on WM_PAINT, and the
// tests read the pixels back.
#include <cairo.h>
#include <gtest/gtest.h>
#include <win32/paths.h>
#include <win32/testing/headless_display.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "UIlib.h"
#include "support/temp_dir.h"
#include "uikit_test_support.h"

using namespace DuiLib;

namespace {

// Written as 0xAARRGGBB, the form Pixel() returns, so the constants compare directly with what is
// read back.
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kRed = 0xFFFF0000;
constexpr uint32_t kBlue = 0xFF0000FF;
constexpr uint32_t kGreen = 0xFF00FF00;

// Channels within a rounding step of each other.
bool Near(uint32_t a, uint32_t b, int tolerance = 2) {
  // Each of the four bytes is compared on its own, alpha included, so a large error in one channel
  // cannot hide behind the others. With the default tolerance 0x7F matches 0x81 but not 0x82.
  for (int shift = 0; shift < 32; shift += 8) {
    const int da = static_cast<int>((a >> shift) & 0xFF);
    const int db = static_cast<int>((b >> shift) & 0xFF);
    if (da - db > tolerance || db - da > tolerance) return false;
  }
  return true;
}

std::string Hex(uint32_t argb) {
  // Eight hex digits and the terminator take nine of the sixteen bytes.
  char text[16];
  std::snprintf(text, sizeof(text), "%08X", argb);
  return text;
}

// Counts kit paints that reach the surface.
class CairoPaintTest : public uikit_test::KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    ASSERT_TRUE(skin_dir_.ok());
    // The skins name their images relative to this folder, which is also where WritePng() puts its
    // files.
    CPaintManagerUI::SetResourcePath((korvel::testing::TempDir::WindowsPath(skin_dir_.path()) + L"\\").c_str());
    // One surface serves the whole test and starts fully transparent. Nothing clears it between
    // paints, so pixels stay until something draws over them, and
    // AnInstalledPainterWinsOverTheSurface relies on that.
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
    // As a drawing display does: the context starts at the client origin,
    // clipped to the update area.
    win32::Headless()->SetPaintSurfaceProvider(
        [this](HWND, const RECT& update) -> void* {
          ++opened_;
          cairo_t* cr = cairo_create(surface_);
          // An empty update rectangle skips the clip and leaves the whole surface open, because
          // clipping to an empty path would shut out all drawing.
          if (update.right > update.left && update.bottom > update.top) {
            cairo_rectangle(cr, update.left, update.top, update.right - update.left, update.bottom - update.top);
            cairo_clip(cr);
          }
          // The pointer returned here comes back as `cr` in the second callback, which destroys
          // it. The context holds its own reference to the surface, so destroying it leaves
          // surface_ alive for Pixel().
          return cr;
        },
        [this](HWND, void* cr) {
          ++closed_;
          cairo_destroy(static_cast<cairo_t*>(cr));
        });
  }
  // Cairo accepts null here, so a SetUp() that stops at its assertion before the surface exists
  // still tears down.
  ~CairoPaintTest() override { cairo_surface_destroy(surface_); }

  // Builds `xml` into the host window and paints it through WM_PAINT.
  void Show(const std::wstring& xml) {
    // The builder works with the window's own manager, so the fonts a test adds to host_.pm before
    // Show() belong to the same manager the tree is built for.
    CControlUI* root = builder_.Create(xml.c_str(), nullptr, nullptr, &host_.pm);
    // A fatal assertion in a helper returns from the helper only. A test goes on after a failed
    // Show(), and its pixel checks then fail as well.
    ASSERT_NE(nullptr, root);
    ASSERT_TRUE(host_.Open(root, kWidth, kHeight));
    Repaint();
  }
  // The null rectangle marks the whole client area, and UpdateWindow delivers WM_PAINT before it
  // returns, so a caller can read pixels straight after this without running a message loop.
  void Repaint() {
    ::InvalidateRect(host_.GetHWND(), nullptr, FALSE);
    ::UpdateWindow(host_.GetHWND());
  }

  // 0xAARRGGBB, not premultiplied.
  uint32_t Pixel(int x, int y) const {
    // Cairo may hold back drawing, so the surface has to be flushed before its memory is read
    // directly.
    cairo_surface_flush(surface_);
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    // Rows are `stride` bytes apart, and Cairo may pad them, so the width times four must not be
    // used in its place.
    const uint32_t p = *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4);
    const uint32_t a = p >> 24;
    // A fully transparent pixel carries no colour, and the division below would be by zero.
    if (a == 0) return 0;
    // ARGB32 stores colours multiplied by alpha, and this undoes it with rounding.
    // Half-transparent red is stored as 0x80800000, and its red becomes (128 * 255 + 64) / 128 =
    // 255.
    auto channel = [&](int shift) { return (((p >> shift) & 0xFF) * 255 + a / 2) / a; };
    return (a << 24) | (channel(16) << 16) | (channel(8) << 8) | channel(0);
  }
  // The box around the pixels of `area` that differ from `background`;
  // empty when there are none.
  RECT InkBox(uint32_t background, RECT area = {0, 0, kWidth, kHeight}) const {
    // The box starts inside out, so the first inked pixel sets all four sides. Right and bottom
    // are exclusive: a lone pixel at (7, 3) gives {7, 3, 8, 4}.
    RECT box = {area.right, area.bottom, area.left, area.top};
    for (int y = area.top; y < area.bottom; ++y) {
      for (int x = area.left; x < area.right; ++x) {
        // The wide tolerance ignores the faint edges of smoothed glyphs. On white, a grey of 0xBF
        // is still background and 0xBE is ink.
        if (!Near(Pixel(x, y), background, 64)) {
          box = {std::min<LONG>(box.left, x), std::min<LONG>(box.top, y), std::max<LONG>(box.right, x + 1),
                 std::max<LONG>(box.bottom, y + 1)};
        }
      }
    }
    // With no ink, right is still area.left and not beyond left, so the inside-out box is replaced
    // by zeros. Callers test left < right to tell that something was drawn.
    return box.right > box.left ? box : RECT{0, 0, 0, 0};
  }

  // A PNG of `width` x `height` filled with `fill`, then `parts` painted over it.
  struct Part {
    // Right and bottom are exclusive, as in any RECT.
    RECT rc;
    uint32_t color;
  };
  void WritePng(const std::string& name, int width, int height, uint32_t fill, const std::vector<Part>& parts = {}) {
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(image);
    auto paint = [&](const RECT& rc, uint32_t c) {
      // Cairo takes channels from 0 to 1, not premultiplied, and multiplies by alpha itself.
      cairo_set_source_rgba(cr, ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, (c & 0xFF) / 255.0,
                            (c >> 24) / 255.0);
      cairo_rectangle(cr, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top);
      // The default operator blends over what is there, so a translucent part would mix with
      // `fill` and not replace it.
      cairo_fill(cr);
    };
    paint({0, 0, width, height}, fill);
    for (const Part& part : parts) paint(part.rc, part.color);
    cairo_destroy(cr);
    // Checked here so that an unwritable folder is reported at its cause and not later as a
    // missing image.
    ASSERT_EQ(CAIRO_STATUS_SUCCESS, cairo_surface_write_to_png(image, (skin_dir_ / name).c_str()));
    cairo_surface_destroy(image);
  }

  // The window is opened at this size too, so client coordinates and surface coordinates are the
  // same.
  static constexpr int kWidth = 200;
  static constexpr int kHeight = 100;
  // Members are destroyed in reverse order, so the window and the builder go before the folder
  // that holds their images.
  korvel::testing::TempDir skin_dir_{"uikit-cairo"};
  cairo_surface_t* surface_ = nullptr;
  CDialogBuilder builder_;
  uikit_test::HostWindow host_;
  // Raised when the display hands out a context and, below, when it takes one back; a balanced
  // paint leaves the two equal.
  int opened_ = 0;
  int closed_ = 0;
};

TEST_F(CairoPaintTest, ColoursFillTheirControlsAndBlendByAlpha) {
  Show(L"<HorizontalLayout bkcolor=\"#FFFFFFFF\">"
       L"<Control width=\"50\" bkcolor=\"#FF2563EB\"/>"
       L"<Control width=\"50\" bkcolor=\"#80000000\"/>"
       L"<Control width=\"50\" bkcolor=\"#00FF0000\"/>"
       L"<Control width=\"50\" bkcolor=\"#E2E8F0\"/>"
       L"</HorizontalLayout>");
  // One WM_PAINT opens one context for the whole tree, not one for each control, and gives it
  // back.
  EXPECT_EQ(1, opened_);
  EXPECT_EQ(1, closed_);
  struct Case {
    int x;
    uint32_t expected;
  } const cases[] = {
      {10, 0xFF2563EB},  // opaque
      {60, 0xFF7F7F7F},  // half black over white
      {110, kWhite},     // alpha 0: nothing over the parent
      {160, 0xFFE2E8F0}, // six digits are opaque
  };
  // The four columns are 50 pixels wide and each is read 10 pixels in, clear of its edges. Alpha
  // 0x80 leaves 127 of white's 255, hence 0x7F for the half black.
  for (const Case& c : cases) {
    EXPECT_TRUE(Near(c.expected, Pixel(c.x, 50))) << c.x << ": " << Hex(Pixel(c.x, 50));
  }
}

TEST_F(CairoPaintTest, BordersLieInsideTheRectangle) {
  Show(L"<HorizontalLayout bkcolor=\"#FFFFFFFF\" inset=\"20,20,20,20\">"
       L"<Control width=\"60\" bordersize=\"3\" bordercolor=\"#FF0000FF\"/>"
       L"<Control width=\"60\" bordersize=\"1\" bordercolor=\"#800000FF\"/>"
       L"</HorizontalLayout>");
  // First control: 20..80 x 20..80.
  EXPECT_EQ(kBlue, Pixel(20, 50));
  // Three columns, 20 to 22, belong to the border, and 23 is the first one inside it.
  EXPECT_EQ(kBlue, Pixel(22, 50));
  EXPECT_EQ(kWhite, Pixel(23, 50));
  EXPECT_EQ(kWhite, Pixel(19, 50));
  // The rectangle ends before 80, so the last border pixel is 79 in both directions.
  EXPECT_EQ(kBlue, Pixel(79, 79));
  EXPECT_EQ(kWhite, Pixel(80, 80));
  // A border does not fill: the control has no bkcolor, so the parent shows through its middle.
  EXPECT_EQ(kWhite, Pixel(50, 50));
  // A translucent frame's corner is blended once, like its sides.
  EXPECT_TRUE(Near(Pixel(80, 20), Pixel(110, 20))) << Hex(Pixel(80, 20));
  // Alpha 0x80 takes white's red and green to 127. A corner blended by two sides would fall to
  // about 63, far outside the tolerance.
  EXPECT_TRUE(Near(0xFF7F7FFF, Pixel(80, 50))) << Hex(Pixel(80, 50));
}

TEST_F(CairoPaintTest, ImagesDrawTheirSourcePartAtTheirPlace) {
  // A state strip: normal half red, hot half blue.
  WritePng("strip.png", 20, 10, kRed, {{{10, 0, 20, 10}, kBlue}});
  // Nine-grid: a green frame two pixels wide around a red middle.
  WritePng("frame.png", 6, 6, kGreen, {{{2, 2, 4, 4}, kRed}});
  // Magenta is the mask key.
  WritePng("keyed.png", 4, 4, 0xFFFF00FF, {{{0, 0, 2, 4}, kBlue}});
  // The columns begin at x = 0, 40, 80, 120 and 160. `dest` counts from the control's own corner,
  // so the second image covers 40..70 x 0..30 and the faded one 130..140 x 10..20.
  Show(L"<HorizontalLayout bkcolor=\"#FFFFFFFF\">"
       L"<Button name=\"strip\" width=\"40\" normalimage=\"file='strip.png' source='10,0,20,10'\"/>"
       L"<Control width=\"40\" bkimage=\"file='frame.png' corner='2,2,2,2' dest='0,0,30,30'\"/>"
       L"<Control width=\"40\" bkimage=\"file='frame.png' corner='2,2,2,2' hole='true' dest='0,0,30,30'\"/>"
       L"<Control width=\"40\" bkimage=\"file='strip.png' source='0,0,10,10' fade='128' dest='10,10,20,20'\"/>"
       L"<Control width=\"40\" bkimage=\"file='keyed.png' mask='#FFFF00FF' dest='0,0,4,4'\"/>"
       L"</HorizontalLayout>");
  // Points sit close to the edges where a wrong scale would show. Stretching the six-pixel frame
  // evenly to 30 would make its border ten pixels wide and turn (44, 4) green; with a nine-grid it
  // stays two pixels wide and the point is red.
  struct Case {
    const char* what;
    int x, y;
    uint32_t expected;
  } const cases[] = {
      {"strip: the source part fills the button", 1, 1, kBlue},
      {"strip: stretched, no bleed from the other half", 39, 99, kBlue},
      {"strip: left edge keeps its part", 0, 50, kBlue},
      {"grid: corner", 41, 1, kGreen},
      {"grid: past the corner is the middle, not a stretched frame", 44, 4, kRed},
      {"grid: middle", 55, 15, kRed},
      {"grid: right edge", 69, 15, kGreen},
      {"grid: bottom edge", 55, 29, kGreen},
      {"grid: outside its dest", 55, 35, kWhite},
      {"hole: frame kept", 81, 1, kGreen},
      {"hole: middle left out", 95, 15, kWhite},
      {"fade: half red over white", 135, 15, 0xFFFF7F7F},
      {"fade: outside its dest", 125, 15, kWhite},
      {"mask: kept colour", 160, 0, kBlue},
      {"mask: key colour is transparent", 163, 0, kWhite},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(Near(c.expected, Pixel(c.x, c.y))) << c.what << ": " << Hex(Pixel(c.x, c.y));
  }
}

TEST_F(CairoPaintTest, TextStaysInsideItsRectangle) {
  // Labels at 20..80 (left, overflowing), 100..160 (centred, overflowing),
  // 160..190 (fits); text padding narrows the first.
  Show(L"<HorizontalLayout bkcolor=\"#FFFFFFFF\" inset=\"20,0,0,0\">"
       L"<Label width=\"60\" text=\"WWWWWWWWWWWWWWWWWWWW\" textpadding=\"5,0,5,0\" textcolor=\"#FF000000\"/>"
       L"<Control width=\"20\"/>"
       L"<Label width=\"60\" align=\"center\" text=\"MMMMMMMMMMMMMMMMMMMMMM\" textcolor=\"#FF000000\"/>"
       L"<Label width=\"30\" align=\"center\" text=\"i\" textcolor=\"#FFFF0000\"/>"
       L"</HorizontalLayout>");
  // The whole surface is scanned, and the fatal check stops at the first stray pixel instead of
  // reporting thousands.
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      // The first label's 20..80 loses five pixels of padding on each side. The second and third
      // touch at 160, so they form one span, 100..190.
      const bool inside = (x >= 25 && x < 75) || (x >= 100 && x < 190);
      if (!inside) {
        ASSERT_EQ(kWhite, Pixel(x, y)) << x << "," << y;
      }
    }
  }
  // The search stops at 90 to keep the second label's text out of the box.
  const RECT cut = InkBox(kWhite, {0, 0, 90, kHeight});
  EXPECT_EQ(25, cut.left) << "the text starts at its padding";
  EXPECT_EQ(75, cut.right) << "and is cut at the other side's";
  EXPECT_LT(30, cut.top) << "vertically centred in the 100-pixel row";
  EXPECT_GT(70, cut.bottom);
  const RECT centred = InkBox(kWhite, {100, 0, 160, kHeight});
  // A centred text wider than its place overflows on both sides (a glyph's
  // side bearing may leave a pixel).
  EXPECT_GE(102, centred.left);
  EXPECT_LE(158, centred.right);
  const RECT short_text = InkBox(kWhite, {160, 0, kWidth, kHeight});
  // An empty box is all zeros, which would make the midpoints below meaningless.
  ASSERT_LT(short_text.left, short_text.right);
  // The label spans 160..190, so its centre is 175.
  EXPECT_NEAR(175, (short_text.left + short_text.right) / 2, 2);
  // The middle of the ink box of an "i" falls on its stem, where the colour is close to solid; the
  // tolerance allows for smoothing.
  EXPECT_TRUE(Near(kRed, Pixel((short_text.left + short_text.right) / 2, (short_text.top + short_text.bottom) / 2),
                   64))
      << "the text's colour";
}

TEST_F(CairoPaintTest, EndEllipsisEndsTheTextWithDotsInsideTheRectangle) {
  // Both labels 20..100, 20-pixel capitals: one cut by its rectangle, one
  // ending in an ellipsis, whose last columns hold only low dots.
  host_.pm.AddFont(5, L"DejaVu Sans", 20, false, false, false);
  // The inset leaves 80 of the 200 columns, so the sixteen capitals cannot fit in either label.
  Show(L"<VerticalLayout bkcolor=\"#FFFFFFFF\" inset=\"20,0,100,0\">"
       L"<Label height=\"50\" font=\"5\" text=\"HHHHHHHHHHHHHHHH\"/>"
       L"<Label height=\"50\" font=\"5\" endellipsis=\"true\" text=\"HHHHHHHHHHHHHHHH\"/>"
       L"</VerticalLayout>");
  // Top and bottom of the ink in the last three inked columns of a row band.
  auto tail = [&](int top, int bottom, int& tail_top, int& text_top) {
    // Stays -1 when the band has no ink. The second loop then reads nothing, and both tops remain
    // at `bottom`.
    int right = -1;
    text_top = bottom;
    for (int y = top; y < bottom; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        if (!Near(Pixel(x, y), kWhite, 64)) {
          right = std::max(right, x);
          text_top = std::min(text_top, y);
        }
      }
    }
    tail_top = bottom;
    // A second pass is needed because the rightmost column is known only after the whole band has
    // been read.
    for (int y = top; y < bottom; ++y) {
      for (int x = right - 2; x <= right && x >= 0; ++x) {
        if (!Near(Pixel(x, y), kWhite, 64)) tail_top = std::min(tail_top, y);
      }
    }
    return right;
  };
  int cut_tail = 0, cut_text = 0, dots_tail = 0, dots_text = 0;
  const int cut_right = tail(0, 50, cut_tail, cut_text);
  const int dots_right = tail(50, 100, dots_tail, dots_text);
  EXPECT_GE(99, cut_right);
  EXPECT_GE(99, dots_right);
  EXPECT_LE(80, dots_right) << "the ellipsis ends near the right edge";
  EXPECT_EQ(cut_text, cut_tail) << "a cut capital reaches the top of the text";
  // In the dotted line the last columns must begin more than eight rows below the tops of the
  // capitals, which no upright stroke of an H would do.
  EXPECT_LT(dots_text + 8, dots_tail) << "the dots sit low on the line";
  const RECT ink = InkBox(kWhite);
  EXPECT_LE(20, ink.left);
  EXPECT_GE(100, ink.right);
}

TEST_F(CairoPaintTest, WordBreakWrapsInsideTheRectangle) {
  Show(L"<VerticalLayout bkcolor=\"#FFFFFFFF\" inset=\"10,10,110,10\">"
       L"<Text text=\"one two three four five six seven\"/>"
       L"</VerticalLayout>");
  // The inset leaves 10..90 for the text.
  const RECT ink = InkBox(kWhite);
  EXPECT_LE(10, ink.left);
  EXPECT_GE(90, ink.right);
  EXPECT_LE(10, ink.top);  // DT_TOP: starts at the top
  EXPECT_GT(30, ink.top);
  // More than 30 rows of ink is too tall for a single line of this text, so it must have wrapped.
  EXPECT_LT(ink.top + 30, ink.bottom) << "several lines";
}

TEST_F(CairoPaintTest, LabelsDrawWithTheirFontOfTheTable) {
  // The number is the id that the `font` attribute refers to. Fonts 2 and 3 differ only in weight,
  // so their ink can be compared directly.
  host_.pm.AddFont(1, L"DejaVu Sans", 10, false, false, false);
  host_.pm.AddFont(2, L"DejaVu Sans", 30, false, false, false);
  host_.pm.AddFont(3, L"DejaVu Sans", 30, true, false, false);
  Show(L"<HorizontalLayout bkcolor=\"#FFFFFFFF\">"
       L"<Label width=\"50\" font=\"1\" text=\"H\"/>"
       L"<Label width=\"50\" font=\"2\" text=\"H\"/>"
       L"<Label width=\"50\" font=\"3\" text=\"H\"/>"
       L"</HorizontalLayout>");
  auto ink_pixels = [&](int left) {
    int count = 0;
    for (int y = 0; y < kHeight; ++y) {
      // A pixel counts only when some channel is more than 128 away from white, so faint smoothing
      // does not add to the stroke weight.
      for (int x = left; x < left + 50; ++x) count += Near(Pixel(x, y), kWhite, 128) ? 0 : 1;
    }
    return count;
  };
  const RECT small = InkBox(kWhite, {0, 0, 50, kHeight});
  const RECT large = InkBox(kWhite, {50, 0, 100, kHeight});
  // An H has no descender, so its ink height follows the font size, 30 / 10 = 3. The slack is
  // there because a single row of rounding matters in the small letter.
  EXPECT_NEAR(3.0, static_cast<double>(large.bottom - large.top) / (small.bottom - small.top), 0.5);
  // Bold must ink over a quarter more: 200 regular pixels call for at least 251.
  EXPECT_LT(ink_pixels(50) * 5 / 4, ink_pixels(100)) << "bold strokes are heavier";
}

TEST_F(CairoPaintTest, AmpersandsMarkMnemonicsUnlessNoPrefix) {
  Show(L"<VerticalLayout bkcolor=\"#FFFFFFFF\">"
       L"<Label name=\"prefix\" height=\"50\" text=\"&amp;&amp;\"/>"
       L"<Label name=\"plain\" height=\"50\" text=\"&amp;&amp;\"/>"
       L"</VerticalLayout>");
  auto* plain = static_cast<CLabelUI*>(host_.pm.FindControl(L"plain"));
  // The flag is added to the present style, so the label's alignment bits are kept.
  plain->SetTextStyle(plain->GetTextStyle() | DT_NOPREFIX);
  // Show() has already painted this label with one '&'. The opaque white background covers that
  // before the new text is drawn.
  Repaint();
  const RECT one = InkBox(kWhite, {0, 0, kWidth, 50});
  const RECT two = InkBox(kWhite, {0, 50, kWidth, 100});
  // Without ink both widths would be zero and the comparison below would pass for nothing.
  ASSERT_LT(one.left, one.right);
  EXPECT_NEAR(2 * (one.right - one.left), two.right - two.left, 3) << "\"&&\" shows one '&', or two with DT_NOPREFIX";
}

TEST_F(CairoPaintTest, BadImageFilesDrawNothingAndAreReportedOnce) {
  WritePng("good.png", 8, 8, kRed);
  // The damaged files are cut from a real PNG, so they begin correctly and fail only further in.
  std::string good;
  {
    std::ifstream in(skin_dir_ / "good.png", std::ios::binary);
    good.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  skin_dir_.Write("truncated.png", good.substr(0, good.size() / 2));
  // 33 bytes are the 8-byte PNG signature and the 25-byte IHDR chunk, so the size is known but no
  // pixel data follows.
  skin_dir_.Write("header_only.png", good.substr(0, 33));
  skin_dir_.Write("text.png", "not an image at all");
  skin_dir_.Write("empty.png", "");
  const char* const files[] = {"truncated.png", "header_only.png", "text.png", "empty.png"};
  std::wstring xml = L"<HorizontalLayout bkcolor=\"#FFFFFFFF\">";
  for (const char* file : files) {
    xml += L"<Control width=\"40\" bkimage=\"" + win32::Utf8ToWide(file) + L"\"/>";
  }
  xml += L"<Control width=\"40\" bkimage=\"good.png\"/></HorizontalLayout>";
  Show(xml);
  // The second paint meets the same bad files again, which would add a second debug line if
  // failures were not remembered.
  Repaint();
  // The four bad images hold the columns 0..160, so the leftmost ink must be where the fifth
  // begins.
  EXPECT_EQ(160, InkBox(kWhite).left) << "only the good image drew";
  EXPECT_EQ(kRed, Pixel(180, 50));
  for (const char* file : files) {
    EXPECT_EQ(1u, DebugLinesWith({win32::Utf8ToWide(file), L"cannot be drawn"}).size()) << file;
  }
  EXPECT_TRUE(DebugLinesWith({L"good.png", L"cannot be drawn"}).empty());
}

TEST_F(CairoPaintTest, AnInstalledPainterWinsOverTheSurface) {
  // Counts fills and draws nothing, so any change on the surface while it is installed must come
  // from somewhere else.
  class Recorder : public IPainterUI {
   public:
    void FillRect(const RECT&, DWORD) override { ++fills; }
    void DrawBorder(const RECT&, int, DWORD) override {}
    void DrawImage(const TImageInfo&, const RECT&, const RECT&, const TDrawInfo&) override {}
    void DrawText(const RECT&, LPCTSTR, DWORD, int, UINT) override {}
    int fills = 0;
  } recorder;
  Show(L"<Control bkcolor=\"#FF0000FF\"/>");
  ASSERT_EQ(kBlue, Pixel(5, 5));
  // The colour changes before the painter is installed, so a paint that still reached the surface
  // would turn it red.
  host_.pm.FindControl(POINT{5, 5})->SetBkColor(0xFFFF0000);
  host_.pm.SetPainter(&recorder);
  Repaint();
  EXPECT_EQ(1, recorder.fills);
  EXPECT_EQ(kBlue, Pixel(5, 5)) << "the surface was left alone";
  // Null returns painting to the surface. The recorder is a local while host_ belongs to the
  // fixture and lives longer, so the manager must not keep a pointer to it.
  host_.pm.SetPainter(nullptr);
  Repaint();
  EXPECT_EQ(kRed, Pixel(5, 5));
}

}  // namespace
