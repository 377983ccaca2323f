// One horizontal band of a printed document. Bands are stacked one under the
// other, so only the height of the band's rectangle counts.
#pragma once
#include "QX_ArrayT.h"
#include "QX_PrintCell.h"
#include "QX_PrintObject.h"
#include "QX_Ref.h"

#include <cstdint>

class QX_PrintRow : public QX_PrintObject {
 public:
  QX_PrintRow() : spaceAfter(0), repeat(false), kind(0) {}

  // Extra space below the band before the next one.
  int32_t spaceAfter;
  // Set on the band of document lines.
  bool repeat;
  // Which part of the layout the band comes from.
  int32_t kind;
  QX_ArrayT<QX_Ref<QX_PrintCell>> cells;
};
