// The window's font table.
#include "uikit/paint_manager.h"

namespace DuiLib {

namespace {

// Far above any interface text; a larger glyph would only cost memory.
constexpr int kMaxFontPixels = 1000;

// Accepts sizes from 1 to 1000, so 0 and 1001 are refused. Nothing is written to the result before
// the checks pass.
bool MakeFont(LPCTSTR name, int size, bool bold, bool underline, bool italic, TFontInfo& font) {
  if (name == nullptr || *name == L'\0' || size < 1 || size > kMaxFontPixels) {
    return false;
  }
  font.sFontName = name;
  font.iSize = size;
  font.bBold = bold;
  font.bUnderline = underline;
  font.bItalic = italic;
  return true;
}

}  // namespace

bool CPaintManagerUI::AddFont(int id, LPCTSTR pStrFontName, int nSize, bool bBold, bool bUnderline, bool bItalic) {
  // Filled separately, so a rejected request leaves the font already stored under this id
  // unchanged.
  TFontInfo font;
  if (!MakeFont(pStrFontName, nSize, bBold, bUnderline, bItalic, font)) {
    return false;
  }
  fonts_[id] = font;
  Invalidate();
  return true;
}

bool CPaintManagerUI::SetDefaultFont(LPCTSTR pStrFontName, int nSize, bool bBold, bool bUnderline, bool bItalic) {
  TFontInfo font;
  if (!MakeFont(pStrFontName, nSize, bBold, bUnderline, bItalic, font)) {
    return false;
  }
  default_font_ = font;
  Invalidate();
  return true;
}

// An unknown id yields the default font. The reference shows the stored entry itself, so
// redefining that font changes what the caller sees.
const TFontInfo& CPaintManagerUI::GetFont(int id) const {
  auto it = fonts_.find(id);
  return it != fonts_.end() ? it->second : default_font_;
}

}  // namespace DuiLib
