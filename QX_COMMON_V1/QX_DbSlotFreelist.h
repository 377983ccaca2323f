// The file's free regions as (size, offset) pairs, ascending by size; the
// same layout as an offset collection.
#pragma once
#include "QX_DbSlotOffsetColl.h"

class QX_DbSlotFreelist : public QX_DbSlotOffsetColl {
  QX_DECLARE_TYPE(QX_DbSlotFreelist, QX_DbSlotOffsetColl)

 public:
  explicit QX_DbSlotFreelist(int32_t offset) : QX_DbSlotOffsetColl(offset) {}

  // True when a free region starts at offset.
  bool HasOffset(int32_t offset) const;
};
