// Text: DT_* flags onto a Pango layout, drawn clipped to its rectangle.
#include <pango/pangocairo.h>
#include <win32/paths.h>

#include <cmath>
#include <memory>
#include <string>

#include "painters/cairo_painter.h"
#include "painters/font_map.h"
#include "uikit/paint_manager.h"

namespace DuiLib {

namespace {

struct LayoutRelease {
  void operator()(PangoLayout* layout) const { g_object_unref(layout); }
};
struct FontRelease {
  void operator()(PangoFontDescription* font) const { pango_font_description_free(font); }
};
struct AttrsRelease {
  void operator()(PangoAttrList* attrs) const { pango_attr_list_unref(attrs); }
};

// The text as shown: without DT_NOPREFIX an '&' marks the next character as
// the mnemonic (answered in `mnemonic`, an index into the result, or -1) and
// "&&" shows one '&'; on a single line, line breaks show as spaces.
std::wstring ShownText(const wchar_t* text, UINT style, int& mnemonic) {
  mnemonic = -1;
  std::wstring shown;
  for (const wchar_t* p = text; *p != L'\0'; ++p) {
    wchar_t c = *p;
    if ((style & DT_NOPREFIX) == 0 && c == L'&') {
      if (p[1] == L'\0') {
        break;
      }
      ++p;
      c = *p;
      if (c != L'&' && mnemonic < 0) {
        mnemonic = static_cast<int>(shown.size());
      }
    }
    if ((style & DT_SINGLELINE) != 0 && (c == L'\r' || c == L'\n')) {
      c = L' ';
    }
    shown += c;
  }
  return shown;
}

// Pango's attributes take byte offsets into the UTF-8 text.
guint Utf8Offset(const std::wstring& text, int index) {
  return static_cast<guint>(win32::WideToUtf8(text.substr(0, static_cast<std::size_t>(index))).size());
}

std::unique_ptr<PangoFontDescription, FontRelease> FontOf(const TFontInfo& info) {
  std::unique_ptr<PangoFontDescription, FontRelease> font(pango_font_description_new());
  pango_font_description_set_family(font.get(), win32::WideToUtf8(info.sFontName.str()).c_str());
  pango_font_description_set_absolute_size(font.get(), static_cast<double>(info.iSize) * PANGO_SCALE);
  pango_font_description_set_weight(font.get(), info.bBold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_font_description_set_style(font.get(), info.bItalic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  return font;
}

}  // namespace

void CCairoPainterUI::DrawText(const RECT& rc, LPCTSTR pstrText, DWORD dwTextColor, int iFont, UINT uStyle) {
  const int width = rc.right - rc.left;
  const int height = rc.bottom - rc.top;
  if (pstrText == nullptr || *pstrText == L'\0' || width <= 0 || height <= 0) {
    return;
  }
  int mnemonic = -1;
  const std::wstring shown = ShownText(pstrText, uStyle, mnemonic);
  const std::string utf8 = win32::WideToUtf8(shown);
  if (pango_ == nullptr) {
    pango_ = pango_font_map_create_context(painters::FontMapForThisThread());
    pango_cairo_update_context(cr_, pango_);
  }
  std::unique_ptr<PangoLayout, LayoutRelease> layout(pango_layout_new(pango_));
  const TFontInfo& font = fonts_.GetFont(iFont);
  pango_layout_set_font_description(layout.get(), FontOf(font).get());
  pango_layout_set_text(layout.get(), utf8.data(), static_cast<int>(utf8.size()));

  std::unique_ptr<PangoAttrList, AttrsRelease> attrs(pango_attr_list_new());
  if (font.bUnderline) {
    pango_attr_list_insert(attrs.get(), pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
  } else if (mnemonic >= 0) {
    PangoAttribute* underline = pango_attr_underline_new(PANGO_UNDERLINE_SINGLE);
    underline->start_index = Utf8Offset(shown, mnemonic);
    underline->end_index = Utf8Offset(shown, mnemonic + 1);
    pango_attr_list_insert(attrs.get(), underline);
  }
  pango_layout_set_attributes(layout.get(), attrs.get());

  const bool single_line = (uStyle & DT_SINGLELINE) != 0;
  const bool wraps = !single_line && (uStyle & DT_WORDBREAK) != 0;
  const bool ellipsis = (uStyle & DT_END_ELLIPSIS) != 0;
  // Pango aligns lines itself only within a set width; a width is set only
  // when lines wrap or end in an ellipsis, else a long line would wrap.
  const bool has_width = wraps || ellipsis;
  if (single_line) {
    pango_layout_set_single_paragraph_mode(layout.get(), TRUE);
  }
  if (has_width) {
    pango_layout_set_width(layout.get(), width * PANGO_SCALE);
    pango_layout_set_wrap(layout.get(), PANGO_WRAP_WORD_CHAR);
    const PangoAlignment alignment = (uStyle & DT_RIGHT) != 0    ? PANGO_ALIGN_RIGHT
                                     : (uStyle & DT_CENTER) != 0 ? PANGO_ALIGN_CENTER
                                                                 : PANGO_ALIGN_LEFT;
    pango_layout_set_alignment(layout.get(), alignment);
  }
  if (ellipsis) {
    pango_layout_set_ellipsize(layout.get(), PANGO_ELLIPSIZE_END);
    if (wraps) {
      // As many lines as the rectangle holds; the last one ends in "…".
      pango_layout_set_height(layout.get(), height * PANGO_SCALE);
    }
  }

  PangoRectangle logical = {};
  pango_layout_get_pixel_extents(layout.get(), nullptr, &logical);
  double x = rc.left;
  if (!has_width) {
    // Centred or right-aligned text wider than the rectangle overflows on
    // both sides or on the left, and the clip cuts it.
    if ((uStyle & DT_RIGHT) != 0) {
      x += width - logical.width;
    } else if ((uStyle & DT_CENTER) != 0) {
      x += (width - logical.width) / 2.0;
    }
    x -= logical.x;
  }
  double y = rc.top;
  if ((uStyle & DT_BOTTOM) != 0) {
    y += height - logical.height;
  } else if ((uStyle & DT_VCENTER) != 0) {
    y += (height - logical.height) / 2.0;
  }
  y -= logical.y;

  cairo_save(cr_);
  cairo_rectangle(cr_, rc.left, rc.top, width, height);
  cairo_clip(cr_);
  SetSourceColor(cr_, dwTextColor);
  cairo_move_to(cr_, std::floor(x), std::floor(y));
  pango_cairo_show_layout(cr_, layout.get());
  cairo_restore(cr_);
}

}  // namespace DuiLib
