// A rectangle of window geometry, laid out like the system's RECT (left, top,
// right, bottom) so that it converts by member.
#pragma once
#include "QX_Point.h"

#include <cstdint>

struct tagRECT;

class QX_Rect {
 public:
  QX_Rect() : left(0), top(0), right(0), bottom(0) {}
  QX_Rect(const QX_Rect& other) = default;
  QX_Rect(int32_t l, int32_t t, int32_t width, int32_t height)
      : left(l), top(t), right(l + width), bottom(t + height) {}
  QX_Rect(const QX_Point& topLeft, int32_t width, int32_t height)
      : QX_Rect(topLeft.x, topLeft.y, width, height) {}

  QX_Rect& operator=(const QX_Rect& other) = default;
  QX_Rect& operator=(const tagRECT& rect);

  int32_t Width() const { return right - left; }
  int32_t Height() const { return bottom - top; }
  QX_Point TopLeft() const { return QX_Point(left, top); }
  void SetHeight(int32_t height) { bottom = top + height; }

  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
};
