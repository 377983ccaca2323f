// The order-by part of a filter: the id of the index that orders the records.
#pragma once
#include "QX_Object.h"

#include <cstdint>

class QX_FilterOrderBy : public QX_Object {
  QX_DECLARE_TYPE(QX_FilterOrderBy, QX_Object)

 public:
  explicit QX_FilterOrderBy(int32_t index_id) : mIndexId(index_id) {}
  int32_t IndexId() const { return mIndexId; }

 private:
  int32_t mIndexId;
};
