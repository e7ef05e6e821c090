// The painter of a display that draws: every IPainterUI call becomes Cairo
// drawing on the context a paint's device context carries, text through
// Pango with the window's font table. One painter lives for one paint.
#pragma once

#include <cairo.h>

#include "uikit/painter.h"

typedef struct _PangoContext PangoContext;

namespace DuiLib {

class CPaintManagerUI;

class CCairoPainterUI final : public IPainterUI {
 public:
  // `cr` is the paint's surface, origin at the client origin; `fonts` answers
  // the font indexes controls pass. Neither is owned.
  CCairoPainterUI(cairo_t* cr, const CPaintManagerUI& fonts);
  ~CCairoPainterUI() override;
  CCairoPainterUI(const CCairoPainterUI&) = delete;
  CCairoPainterUI& operator=(const CCairoPainterUI&) = delete;

  // --- IPainterUI ---
  void BeginPaint(HWND hWnd, const RECT& rcPaint) override;
  void EndPaint(HWND hWnd) override;
  void FillRect(const RECT& rc, DWORD dwColor) override;
  void DrawBorder(const RECT& rc, int nSize, DWORD dwColor) override;
  void DrawImage(const TImageInfo& image, const RECT& rcDest, const RECT& rcSource,
                 const TDrawInfo& info) override;
  void DrawText(const RECT& rc, LPCTSTR pstrText, DWORD dwTextColor, int iFont, UINT uStyle) override;

 private:
  void DrawImageCells(cairo_surface_t* pixels, const RECT& source, const RECT& dest, const TDrawInfo& info);

  cairo_t* cr_;
  const CPaintManagerUI& fonts_;
  PangoContext* pango_ = nullptr;  // made at the first text, for this paint
  int saved_ = 0;                  // BeginPaint saves the context's state once
};

// 0xAARRGGBB onto the context's source.
void SetSourceColor(cairo_t* cr, DWORD argb);

}  // namespace DuiLib
