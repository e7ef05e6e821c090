/*
 * Draws filled rectangles, frames and skin images on a Cairo context that the painter borrows. An
 * image passes from the decoded-pixel cache through a clip and, when faded, a group;
 * DrawImageCells then cuts it into one or nine cells, and DrawPart copies each cell's pixels and
 * fills the destination with them. BeginPaint saves the context's state and EndPaint restores it,
 * with `saved_` counting what is still open. The destructor restores whatever remains, so the
 * context must outlive the painter.
 */
#include "painters/cairo_painter.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <memory>

#include "painters/image_cache.h"

namespace DuiLib {

namespace {

struct SurfaceRelease {
  void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
using SurfacePtr = std::unique_ptr<cairo_surface_t, SurfaceRelease>;

struct PatternRelease {
  void operator()(cairo_pattern_t* pattern) const { cairo_pattern_destroy(pattern); }
};
using PatternPtr = std::unique_ptr<cairo_pattern_t, PatternRelease>;

int Width(const RECT& rc) { return rc.right - rc.left; }
int Height(const RECT& rc) { return rc.bottom - rc.top; }
// An inverted rectangle counts as empty too, so callers can intersect or shrink first and test
// afterwards.
bool IsEmpty(const RECT& rc) { return Width(rc) <= 0 || Height(rc) <= 0; }

// Only extends the current path: two calls before one fill form a single shape, which DrawBorder
// relies on.
void AddRect(cairo_t* cr, const RECT& rc) { cairo_rectangle(cr, rc.left, rc.top, Width(rc), Height(rc)); }

// A part of the file in a surface of its own, so that stretching it never
// samples the neighbouring parts of a state strip, with the mask colour
// made transparent.
SurfacePtr CopyPart(cairo_surface_t* pixels, const RECT& part, DWORD mask) {
  // ARGB32 gives the copy an alpha channel even when the file has none; the mask step needs it.
  SurfacePtr copy(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, Width(part), Height(part)));
  // Cairo reports a failed creation through the surface's status, not by returning null.
  if (cairo_surface_status(copy.get()) != CAIRO_STATUS_SUCCESS) {
    return nullptr;
  }
  cairo_t* cr = cairo_create(copy.get());
  // SOURCE replaces colour and alpha together instead of blending them onto the new surface.
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  // Moves the part's corner to the copy's origin: with part.left 10, file pixel 10 lands at x 0.
  cairo_set_source_surface(cr, pixels, -part.left, -part.top);
  cairo_paint(cr);
  cairo_destroy(cr);
  // Zero means no mask. Black can still be masked by passing it with alpha bits set, as
  // 0xFF000000.
  if (mask != 0) {
    // Direct access to the pixels has to sit between this flush and the mark_dirty below, or Cairo
    // may miss the changes.
    cairo_surface_flush(copy.get());
    unsigned char* data = cairo_image_surface_get_data(copy.get());
    const int stride = cairo_image_surface_get_stride(copy.get());
    // The mask's own alpha is ignored: 0x00FF00FF becomes 0xFFFF00FF. Only fully opaque pixels of
    // exactly that colour match, so blended edge pixels stay.
    const uint32_t key = 0xFF000000u | (mask & 0x00FFFFFFu);
    for (int y = 0; y < Height(part); ++y) {
      // The stride is in bytes and may exceed four times the width, so each row is found from it
      // and not from the previous row's end.
      auto* row = reinterpret_cast<uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
      for (int x = 0; x < Width(part); ++x) {
        if (row[x] == key) row[x] = 0;
      }
    }
    cairo_surface_mark_dirty(copy.get());
  }
  return copy;
}

// Draws `part` of the file stretched (or repeated, on a tiled axis) over
// `dest`.
void DrawPart(cairo_t* cr, cairo_surface_t* pixels, const RECT& part, const RECT& dest, const TDrawInfo& info) {
  if (IsEmpty(part) || IsEmpty(dest)) {
    return;
  }
  SurfacePtr copy = CopyPart(pixels, part, info.dwMask);
  if (copy == nullptr) {
    return;
  }
  PatternPtr pattern(cairo_pattern_create_for_surface(copy.get()));
  const bool tiled = info.bTiledX || info.bTiledY;
  // PAD continues the edge pixels, so smoothing at the border does not blend in transparency. With
  // one axis tiled, REPEAT does no harm on the other, where one period spans the whole
  // destination.
  cairo_pattern_set_extend(pattern.get(), tiled ? CAIRO_EXTEND_REPEAT : CAIRO_EXTEND_PAD);
  // Destination pixels per file pixel: a part 20 wide over a destination 100 wide gives 5.0, while
  // a tiled axis keeps its natural size.
  const double scale_x = info.bTiledX ? 1.0 : static_cast<double>(Width(dest)) / Width(part);
  const double scale_y = info.bTiledY ? 1.0 : static_cast<double>(Height(dest)) / Height(part);
  cairo_matrix_t matrix;
  // A pattern matrix maps the destination back to the pattern, hence the inverse scale. The
  // translation applies first: with scale 5 and dest.left 40, x 90 reads pattern position (90 -
  // 40) / 5 = 10.
  cairo_matrix_init_scale(&matrix, 1.0 / scale_x, 1.0 / scale_y);
  cairo_matrix_translate(&matrix, -dest.left, -dest.top);
  cairo_pattern_set_matrix(pattern.get(), &matrix);
  cairo_set_source(cr, pattern.get());
  AddRect(cr, dest);
  cairo_fill(cr);
}

// Splits [begin, end) at the two corner widths; corners larger than the span
// shrink in proportion so that they never overlap.
void Split(int begin, int end, int first, int last, int cuts[4]) {
  const int span = end - begin;
  // With span 30 and corners 20 and 40, the first shrinks to 30 * 20 / 60 = 10 and the last takes
  // the remaining 20. The middle cell is then empty and DrawPart skips it.
  if (first + last > span && first + last > 0) {
    const int shrunk = static_cast<int>(static_cast<long long>(span) * first / (first + last));
    last = span - shrunk;
    first = shrunk;
  }
  cuts[0] = begin;
  cuts[1] = begin + first;
  cuts[2] = end - last;
  cuts[3] = end;
}

}  // namespace

// Cairo expects components from 0 to 1, not multiplied by alpha: 0x80FF0000 gives red 1.0 and
// alpha of about 0.5.
void SetSourceColor(cairo_t* cr, DWORD argb) {
  cairo_set_source_rgba(cr, ((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0, (argb & 0xFF) / 255.0,
                        ((argb >> 24) & 0xFF) / 255.0);
}

CCairoPainterUI::CCairoPainterUI(cairo_t* cr, const CPaintManagerUI& fonts) : cr_(cr), fonts_(fonts) {}

// Balances saves left open when EndPaint was not reached, so the owner of the context gets its
// state back.
CCairoPainterUI::~CCairoPainterUI() {
  while (saved_ > 0) {
    cairo_restore(cr_);
    --saved_;
  }
  if (pango_ != nullptr) {
    g_object_unref(pango_);
  }
}

// --- IPainterUI ---

void CCairoPainterUI::BeginPaint(HWND, const RECT&) {
  // The display owns the context: whatever the controls change is undone.
  cairo_save(cr_);
  ++saved_;
}

void CCairoPainterUI::EndPaint(HWND) {
  // A restore without a matching save would put the context into an error state, and later drawing
  // would be ignored.
  if (saved_ > 0) {
    cairo_restore(cr_);
    --saved_;
  }
}

void CCairoPainterUI::FillRect(const RECT& rc, DWORD dwColor) {
  if (IsEmpty(rc)) {
    return;
  }
  SetSourceColor(cr_, dwColor);
  AddRect(cr_, rc);
  cairo_fill(cr_);
}

void CCairoPainterUI::DrawBorder(const RECT& rc, int nSize, DWORD dwColor) {
  if (IsEmpty(rc) || nSize <= 0) {
    return;
  }
  // The frame is one even-odd shape so that its corners are not blended twice.
  cairo_save(cr_);
  SetSourceColor(cr_, dwColor);
  AddRect(cr_, rc);
  const RECT inner = {rc.left + nSize, rc.top + nSize, rc.right - nSize, rc.bottom - nSize};
  // A border at least half as thick as the rectangle fills it completely. An inverted inner
  // rectangle must not be added, because even-odd filling would cut a hole: width 10 and size 8
  // would give edges 8 and 2.
  if (!IsEmpty(inner)) {
    AddRect(cr_, inner);
  }
  cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_EVEN_ODD);
  cairo_fill(cr_);
  cairo_restore(cr_);
}

void CCairoPainterUI::DrawImage(const TImageInfo& image, const RECT& rcDest, const RECT& rcSource,
                                const TDrawInfo& info) {
  if (IsEmpty(rcDest) || info.uFade == 0) {
    return;
  }
  // The cache owns this surface, so it is not destroyed here. Null means nothing can be drawn.
  cairo_surface_t* pixels = painters::DecodedImage(image.sPath);
  if (pixels == nullptr) {
    return;
  }
  const RECT whole = {0, 0, cairo_image_surface_get_width(pixels), cairo_image_surface_get_height(pixels)};
  // An empty source rectangle selects the whole image.
  RECT source = IsEmpty(rcSource) ? whole : rcSource;
  // Clamps the source to the image. The destination is not reduced to match: columns 0 to 50 of an
  // image 32 wide become 0 to 32 and still stretch over all of rcDest. A source wholly outside
  // ends up empty.
  source = {std::max(source.left, whole.left), std::max(source.top, whole.top), std::min(source.right, whole.right),
            std::min(source.bottom, whole.bottom)};
  if (IsEmpty(source)) {
    return;
  }
  cairo_save(cr_);
  AddRect(cr_, rcDest);
  cairo_clip(cr_);
  if (info.uFade < 255) {
    // Faded as a whole: overlapping cells must not add up.
    cairo_push_group(cr_);
    DrawImageCells(pixels, source, rcDest, info);
    cairo_pop_group_to_source(cr_);
    cairo_paint_with_alpha(cr_, info.uFade / 255.0);
  } else {
    DrawImageCells(pixels, source, rcDest, info);
  }
  cairo_restore(cr_);
}

void CCairoPainterUI::DrawImageCells(cairo_surface_t* pixels, const RECT& source, const RECT& dest,
                                     const TDrawInfo& info) {
  const RECT& corner = info.rcCorner;
  // Without corners, or with negative ones or ones larger than the source, the image is drawn as a
  // single cell.
  const bool has_corners = corner.left > 0 || corner.top > 0 || corner.right > 0 || corner.bottom > 0;
  const bool corners_fit = corner.left >= 0 && corner.top >= 0 && corner.right >= 0 && corner.bottom >= 0 &&
                           corner.left + corner.right <= Width(source) &&
                           corner.top + corner.bottom <= Height(source);
  if (!has_corners || !corners_fit) {
    DrawPart(cr_, pixels, source, dest, info);
    return;
  }
  // Nine cells: corners keep their size, edges stretch along their side,
  // the middle stretches both ways (or stays empty for a hole).
  int source_x[4], source_y[4], dest_x[4], dest_y[4];
  // The source corners were checked to fit, so only the destination's can shrink. With corners of
  // 10, a source 30 wide is cut at 0, 10, 20, 30 and a destination 100 wide at 0, 10, 90, 100.
  Split(source.left, source.right, corner.left, corner.right, source_x);
  Split(source.top, source.bottom, corner.top, corner.bottom, source_y);
  Split(dest.left, dest.right, corner.left, corner.right, dest_x);
  Split(dest.top, dest.bottom, corner.top, corner.bottom, dest_y);
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) {
      if (info.bHole && row == 1 && column == 1) {
        continue;
      }
      const RECT part = {source_x[column], source_y[row], source_x[column + 1], source_y[row + 1]};
      const RECT cell = {dest_x[column], dest_y[row], dest_x[column + 1], dest_y[row + 1]};
      DrawPart(cr_, pixels, part, cell, info);
    }
  }
}

}  // namespace DuiLib
