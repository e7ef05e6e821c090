/*
 * Puts rectangle edges in order and combines rectangles by union or intersection, with empty ones
 * treated apart.
 */
#include "uikit/geometry.h"

#include <algorithm>

namespace DuiLib {

void CDuiRect::Normalize() {
  if (left > right) {
    std::swap(left, right);
  }
  if (top > bottom) {
    std::swap(top, bottom);
  }
}

void CDuiRect::Join(const RECT& rc) {
  const CDuiRect other(rc);
  // An empty rectangle covers nothing, so its coordinates must not stretch the union.
  if (other.IsEmptyArea()) {
    return;
  }
  if (IsEmptyArea()) {
    *this = other;
    return;
  }
  left = std::min(left, rc.left);
  top = std::min(top, rc.top);
  right = std::max(right, rc.right);
  bottom = std::max(bottom, rc.bottom);
}

bool CDuiRect::Intersect(const RECT& rc) {
  // {0,0,10,10} and {5,5,20,20} share {5,5,10,10}; with nothing shared this rectangle is emptied.
  CDuiRect common(std::max(left, rc.left), std::max(top, rc.top), std::min(right, rc.right),
                  std::min(bottom, rc.bottom));
  if (common.IsEmptyArea()) {
    Empty();
    return false;
  }
  *this = common;
  return true;
}

}  // namespace DuiLib
