/*
 * Places a list of controls along one axis in two passes. The first collects the visible,
 * non-floating items into slots and adds up fixed sizes, paddings and gaps. The second shares what
 * is left among the stretching items and gives each control its rectangle through SetPos. Items
 * stretch when their estimated size along the axis is zero or less.
 */
#include <algorithm>

#include "layout_math.h"

namespace DuiLib::detail {

namespace {

// One control's wishes, seen along the layout's main axis.
struct Slot {
  CControlUI* control;
  RECT padding;
  SIZE wanted;
  bool stretch;
};

}  // namespace

void LayoutLinear(const std::vector<CControlUI*>& items, const RECT& inner, int child_padding, bool vertical) {
  const int inner_w = std::max(0, static_cast<int>(inner.right - inner.left));
  const int inner_h = std::max(0, static_cast<int>(inner.bottom - inner.top));
  const int main_avail = vertical ? inner_h : inner_w;

  std::vector<Slot> slots;
  int fixed_total = 0;
  int stretch_count = 0;
  for (CControlUI* item : items) {
    if (!item->IsVisible() || item->IsFloat()) {
      continue;
    }
    Slot slot{item, item->GetPadding(), item->EstimateSize({inner_w, inner_h}), false};
    const int wanted_main = vertical ? slot.wanted.cy : slot.wanted.cx;
    slot.stretch = wanted_main <= 0;
    if (slot.stretch) {
      ++stretch_count;
    } else {
      // The clamped size is counted because the second pass clamps in the same way; the raw one
      // would skew the space left.
      fixed_total += vertical ? ClampHeight(item, wanted_main) : ClampWidth(item, wanted_main);
    }
    fixed_total += vertical ? slot.padding.top + slot.padding.bottom : slot.padding.left + slot.padding.right;
    slots.push_back(slot);
  }
  if (slots.size() > 1) {
    fixed_total += child_padding * static_cast<int>(slots.size() - 1);
  }
  // Fixed items that overflow leave 0, not a negative size to share.
  const int remaining = std::max(0, main_avail - fixed_total);
  const int share = stretch_count > 0 ? remaining / stretch_count : 0;

  int pos = vertical ? inner.top : inner.left;
  int stretch_seen = 0;
  for (const Slot& slot : slots) {
    CControlUI* item = slot.control;
    int main_size;
    if (slot.stretch) {
      ++stretch_seen;
      // The last stretching item takes the rounding remainder: 101 units less 40 fixed leave 61,
      // so two items get 30 and 31 before clamping.
      main_size = stretch_seen == stretch_count ? remaining - share * (stretch_count - 1) : share;
    } else {
      main_size = vertical ? slot.wanted.cy : slot.wanted.cx;
    }
    main_size = vertical ? ClampHeight(item, main_size) : ClampWidth(item, main_size);
    RECT rc;
    if (vertical) {
      pos += slot.padding.top;
      const int cross = slot.wanted.cx > 0 ? ClampWidth(item, slot.wanted.cx)
                                           : std::max(0, inner_w - static_cast<int>(slot.padding.left + slot.padding.right));
      rc = {inner.left + slot.padding.left, pos, inner.left + slot.padding.left + cross, pos + main_size};
      // The gap is also added after the last item, where nothing reads pos any more.
      pos += main_size + slot.padding.bottom + child_padding;
    } else {
      pos += slot.padding.left;
      const int cross = slot.wanted.cy > 0 ? ClampHeight(item, slot.wanted.cy)
                                           : std::max(0, inner_h - static_cast<int>(slot.padding.top + slot.padding.bottom));
      rc = {pos, inner.top + slot.padding.top, pos + main_size, inner.top + slot.padding.top + cross};
      pos += main_size + slot.padding.right + child_padding;
    }
    item->SetPos(rc, false);
  }
}

}  // namespace DuiLib::detail
