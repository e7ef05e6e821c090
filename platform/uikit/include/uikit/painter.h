// The painting seam. The paint manager walks the visible controls on
// WM_PAINT and each control draws itself through a painter: the one the
// program installed, else the kit's own renderer when the paint's device
// context carries a drawing surface, else the null painter (headless).
#pragma once

#include "uikit/dui_string.h"
#include "uikit/image_description.h"

namespace DuiLib {

// An image file of the skin folder, resolved once per paint manager.
struct TImageInfo {
  CDuiString sFile;  // the name as the skin wrote it
  CDuiString sPath;  // the full Windows path in the skin folder
  int nX = 0;        // pixel size when the file's header tells it (PNG), else 0
  int nY = 0;
};

class IPainterUI {
 public:
  virtual ~IPainterUI() = default;
  // Called before a window's controls paint, with the area to repaint.
  virtual void BeginPaint(HWND hWnd, const RECT& rcPaint) {}
  // Called after the last control painted.
  virtual void EndPaint(HWND hWnd) {}
  // Called for a control's background colour (ARGB).
  virtual void FillRect(const RECT& rc, DWORD dwColor) = 0;
  // Called for a control's border of `nSize` pixels.
  virtual void DrawBorder(const RECT& rc, int nSize, DWORD dwColor) = 0;
  // Called for each image a control draws: `rcSource` of the file into `rcDest`.
  virtual void DrawImage(const TImageInfo& image, const RECT& rcDest, const RECT& rcSource,
                         const TDrawInfo& info) = 0;
  // Called for a control's text; uStyle holds DT_* flags.
  virtual void DrawText(const RECT& rc, LPCTSTR pstrText, DWORD dwTextColor, int iFont, UINT uStyle) = 0;
};

// The headless painter: every operation does nothing.
class CNullPainterUI final : public IPainterUI {
 public:
  // --- IPainterUI ---
  void FillRect(const RECT&, DWORD) override {}
  void DrawBorder(const RECT&, int, DWORD) override {}
  void DrawImage(const TImageInfo&, const RECT&, const RECT&, const TDrawInfo&) override {}
  void DrawText(const RECT&, LPCTSTR, DWORD, int, UINT) override {}
};

}  // namespace DuiLib
