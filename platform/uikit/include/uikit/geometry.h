// Rectangle, size and point helpers over the Windows structures.
#pragma once

#include "uikit/base.h"

namespace DuiLib {

class CDuiPoint : public POINT {
 public:
  CDuiPoint() : POINT{0, 0} {}
  CDuiPoint(const POINT& src) : POINT(src) {}  // NOLINT: widening a Windows struct
  CDuiPoint(int x, int y) : POINT{x, y} {}
};

class CDuiSize : public SIZE {
 public:
  CDuiSize() : SIZE{0, 0} {}
  CDuiSize(const SIZE& src) : SIZE(src) {}  // NOLINT: widening a Windows struct
  CDuiSize(int cx, int cy) : SIZE{cx, cy} {}
};

class CDuiRect : public RECT {
 public:
  CDuiRect() : RECT{0, 0, 0, 0} {}
  CDuiRect(const RECT& src) : RECT(src) {}  // NOLINT: widening a Windows struct
  CDuiRect(int l, int t, int r, int b) : RECT{l, t, r, b} {}

  int GetWidth() const { return right - left; }
  int GetHeight() const { return bottom - top; }
  void Empty() { left = top = right = bottom = 0; }
  bool IsNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
  // Whether the rectangle covers no pixel.
  bool IsEmptyArea() const { return right <= left || bottom <= top; }
  bool Contains(POINT pt) const { return pt.x >= left && pt.x < right && pt.y >= top && pt.y < bottom; }
  void Offset(int cx, int cy) { left += cx; right += cx; top += cy; bottom += cy; }
  void Inflate(int cx, int cy) { left -= cx; right += cx; top -= cy; bottom += cy; }
  void Deflate(int cx, int cy) { Inflate(-cx, -cy); }
  // Moves the rectangle so that its top-left corner is (0, 0).
  void ResetOffset() { Offset(-left, -top); }
  // Swaps edges given in the wrong order.
  void Normalize();
  // The smallest rectangle holding both; an empty side is ignored.
  void Join(const RECT& rc);
  // The common part, or an all-zero rectangle when there is none.
  bool Intersect(const RECT& rc);
};

}  // namespace DuiLib
