// Base of the parts of a printed document (table, row, cell): a rectangle in
// printer device units and which of its borders are drawn, and how wide.
#pragma once
#include "QX_Object.h"
#include "QX_Rect.h"

#include <cstdint>

class QX_PrintObject : public QX_Object {
 public:
  QX_PrintObject()
      : topBorder(false), bottomBorder(false), leftBorder(false), rightBorder(false), outlineWidth(0) {}

  QX_Rect rect;
  bool topBorder;
  bool bottomBorder;
  bool leftBorder;
  bool rightBorder;
  // A border of width w is drawn as w + 1 lines.
  int32_t outlineWidth;
};
