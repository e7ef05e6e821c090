// The window's font table: filled from the skin's <Font> entries, answering
// the default font for indexes it does not hold, and able to show every
// Chinese text of the interface.
#include <gtest/gtest.h>
#include <pango/pangocairo.h>
#include <win32/file_read.h>
#include <win32/paths.h>

#include <set>
#include <string>
#include <vector>

#include "UIlib.h"
#include "uikit_test_support.h"

using namespace DuiLib;

namespace {

class FontTableTest : public uikit_test::KitTest {};

TEST_F(FontTableTest, SkinFontEntriesFillTheTable) {
  CPaintManagerUI manager;
  // Even an empty table has a default, so a caller gets a usable font before any skin is loaded.
  EXPECT_STREQ(L"Sans", manager.GetDefaultFontInfo().sFontName.GetData()) << "before any skin";
  EXPECT_EQ(12, manager.GetDefaultFontInfo().iSize);
  // Comparing addresses shows that a missing index yields the default entry itself, not an equal
  // copy.
  EXPECT_EQ(&manager.GetDefaultFontInfo(), &manager.GetFont(0));

  CDialogBuilder builder;
  // Entries 0 and 1 are sound. The other five each break one rule: a size that is no number, a
  // zero size, no id, no name, and a size above the limit. Passing the manager to Create is what
  // brings the entries into its table.
  CControlUI* root = builder.Create(
      L"<Window>"
      L"<Font id=\"0\" name=\"Noto Sans CJK SC\" size=\"13\" default=\"true\"/>"
      L"<Font id=\"1\" name=\"DejaVu Sans\" size=\"18\" bold=\"true\" underline=\"true\" italic=\"true\"/>"
      L"<Font id=\"2\" name=\"Broken\" size=\"big\"/>"
      L"<Font id=\"3\" name=\"Tiny\" size=\"0\"/>"
      L"<Font name=\"No id\" size=\"12\"/>"
      L"<Font id=\"4\" size=\"12\"/>"
      L"<Font id=\"5\" name=\"Huge\" size=\"100000\"/>"
      L"<Control/>"
      L"</Window>",
      nullptr, nullptr, &manager);
  ASSERT_NE(nullptr, root);
  const TFontInfo& first = manager.GetFont(0);
  EXPECT_STREQ(L"Noto Sans CJK SC", first.sFontName.GetData());
  EXPECT_EQ(13, first.iSize);
  EXPECT_FALSE(first.bBold);
  const TFontInfo& second = manager.GetFont(1);
  EXPECT_STREQ(L"DejaVu Sans", second.sFontName.GetData());
  EXPECT_EQ(18, second.iSize);
  EXPECT_TRUE(second.bBold);
  EXPECT_TRUE(second.bUnderline);
  EXPECT_TRUE(second.bItalic);

  const TFontInfo& fallback = manager.GetDefaultFontInfo();
  EXPECT_STREQ(L"Noto Sans CJK SC", fallback.sFontName.GetData()) << "the entry marked default";
  EXPECT_EQ(13, fallback.iSize);
  // Indexes the table does not hold, malformed entries among them, give the default.
  for (int id : {-1, 2, 3, 4, 5, 99}) {
    EXPECT_FALSE(manager.HasFont(id)) << id;
    // The same entry is returned for a negative id, the ids of the refused entries and an id that
    // was not mentioned at all.
    EXPECT_EQ(&fallback, &manager.GetFont(id)) << id;
  }
  // Each of the five refused entries leaves exactly one matching line in the debug output, so a
  // skin's author can find the mistake.
  EXPECT_EQ(1u, DebugLinesWith({L"big", L"size"}).size());
  EXPECT_EQ(1u, DebugLinesWith({L"\"0\"", L"size"}).size());
  EXPECT_EQ(1u, DebugLinesWith({L"font entry without an id"}).size());
  EXPECT_EQ(1u, DebugLinesWith({L"font entry without a name"}).size());
  EXPECT_EQ(1u, DebugLinesWith({L"font 5", L"100000", L"out of range"}).size());
  // The tree was not attached to the manager, so the test deletes it itself.
  delete root;
}

TEST_F(FontTableTest, ProgramsMayAddAndReplaceFonts) {
  CPaintManagerUI manager;
  EXPECT_TRUE(manager.AddFont(7, L"Sans", 20, true, false, false));
  // Adding an id a second time succeeds and replaces the whole entry, style flags included: 7 goes
  // from bold Sans to italic Serif.
  EXPECT_TRUE(manager.AddFont(7, L"Serif", 11, false, false, true));
  EXPECT_STREQ(L"Serif", manager.GetFont(7).sFontName.GetData());
  EXPECT_TRUE(manager.GetFont(7).bItalic);
  EXPECT_FALSE(manager.AddFont(8, L"", 12, false, false, false));
  EXPECT_FALSE(manager.AddFont(8, L"Sans", -3, false, false, false));
  EXPECT_FALSE(manager.AddFont(8, L"Sans", 1001, false, false, false));
  EXPECT_FALSE(manager.SetDefaultFont(nullptr, 12, false, false, false));
  // The refused calls leave no half-filled entry behind under id 8.
  EXPECT_FALSE(manager.HasFont(8));
  // Neither the fonts added under an id nor the refused SetDefaultFont call touches the default.
  EXPECT_STREQ(L"Sans", manager.GetDefaultFontInfo().sFontName.GetData());
}

// The Chinese texts of the main skin (read from the skin folder beside the
// program, so new ones are checked too) and those the program's code shows.
std::vector<std::wstring> InterfaceTexts(const std::wstring& skin) {
  std::vector<std::wstring> texts = {
      L"最小化", L"最大化", L"还原", L"关闭", L"退出", L"新标签页", L"新建", L"显示", L"页面加载中……",
      L"缩放比例：100%", L"显示开发者工具", L"关闭开发者工具", L"×",
  };
  std::wstring run;
  // The added space closes a run that reaches the end of the skin text; without it that last run
  // would not be stored.
  for (wchar_t c : skin + L" ") {
    // Both ends of the range count. A character outside it ends the run, so "新建abc显示" gives the
    // two texts "新建" and "显示".
    if (c >= 0x2E80 && c <= 0xFFEF) {
      run += c;
    } else if (!run.empty()) {
      texts.push_back(run);
      run.clear();
    }
  }
  return texts;
}

TEST_F(FontTableTest, EveryChineseTextOfTheInterfaceHasGlyphsInTheSkinFont) {
  // The path is put together in Windows form and converted before the file is read.
  const std::wstring skin_file = CPaintManagerUI::GetInstancePath().str() + L"Skin\\MainWnd.xml";
  const win32::FileContents skin = win32::ReadRegularFile(win32::ToPosixPath(skin_file).value_or(""), 1 << 20);
  ASSERT_TRUE(skin.ok()) << skin.problem;
  CPaintManagerUI manager;
  CDialogBuilder builder;
  // Only the fonts that parsing leaves in the manager are needed, so the control tree is deleted
  // at once.
  delete builder.Create(win32::Utf8ToWide(skin.bytes).c_str(), nullptr, nullptr, &manager);
  const TFontInfo& font = manager.GetDefaultFontInfo();
  // An assertion rather than an expectation, as the glyph checks below mean nothing with another
  // font. It also stands before the Pango objects are created, so leaving here leaks none of them.
  ASSERT_STREQ(L"Noto Sans CJK SC", font.sFontName.GetData());

  // The default font map belongs to Pango and is not released here, unlike the context and the
  // description made from the next lines.
  PangoFontMap* fonts = pango_cairo_font_map_get_default();
  PangoContext* context = pango_font_map_create_context(fonts);
  PangoFontDescription* description = pango_font_description_new();
  const std::string family = win32::WideToUtf8(font.sFontName.str());
  pango_font_description_set_family(description, family.c_str());
  // Pango takes the absolute size in its own units, PANGO_SCALE (1024) to a device unit: size 13
  // is passed as 13312.
  pango_font_description_set_absolute_size(description, font.iSize * PANGO_SCALE);
  const std::vector<std::wstring> texts = InterfaceTexts(win32::Utf8ToWide(skin.bytes));
  EXPECT_LE(13u, texts.size());
  for (const std::wstring& text : texts) {
    const std::string utf8 = win32::WideToUtf8(text);
    PangoLayout* layout = pango_layout_new(context);
    pango_layout_set_font_description(layout, description);
    pango_layout_set_text(layout, utf8.c_str(), -1);
    // Counts the characters for which no font, fallbacks included, has a glyph.
    EXPECT_EQ(0, pango_layout_get_unknown_glyphs_count(layout)) << utf8;
    // The glyphs come from the skin's font itself, not from a fallback.
    PangoLayoutIter* iter = pango_layout_get_iter(layout);
    do {
      PangoLayoutRun* item = pango_layout_iter_get_run_readonly(iter);
      // A null run marks the end of a line and has no font to ask. In a do-while loop continue
      // jumps to the condition, so the iterator still moves on.
      if (item == nullptr) continue;
      // pango_font_describe returns a new description, which has to be freed for each run. The run
      // itself is read-only and belongs to the layout.
      PangoFontDescription* used = pango_font_describe(item->item->analysis.font);
      EXPECT_STREQ(family.c_str(), pango_font_description_get_family(used)) << utf8;
      pango_font_description_free(used);
    } while (pango_layout_iter_next_run(iter));
    pango_layout_iter_free(iter);
    g_object_unref(layout);
  }
  pango_font_description_free(description);
  g_object_unref(context);
}

}  // namespace
