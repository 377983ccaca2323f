// A point of window geometry.
#pragma once
#include <cstdint>

class QX_Point {
 public:
  QX_Point() : x(0), y(0) {}
  QX_Point(int32_t px, int32_t py) : x(px), y(py) {}

  // Component by component: the offset of one point from another.
  QX_Point operator-(const QX_Point& other) const { return QX_Point(x - other.x, y - other.y); }
  bool operator==(const QX_Point& other) const { return x == other.x && y == other.y; }

  int32_t x;
  int32_t y;
};
