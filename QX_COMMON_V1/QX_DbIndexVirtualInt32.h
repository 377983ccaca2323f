// The in-memory selection over an int32 index: finds the run of the where
// part's first value in the stored values without reading records, and
// reads the run's records only when further values must be applied.
#pragma once
#include "QX_DbIndexVirtual.h"

class QX_DbIndexVirtualInt32 : public QX_DbIndexVirtual {
  QX_DECLARE_TYPE(QX_DbIndexVirtualInt32, QX_DbIndexVirtual)

 public:
  QX_DbIndexVirtualInt32(QX_DbTable* table, int32_t index_id, QX_DbIndex* source, QX_Filter* filter)
      : QX_DbIndexVirtual(table, index_id, source, filter) {}

  int CompareRecord(const QX_DbIndexSearch& context, int32_t entry) override;
  void Build(QX_Status& status) override;
};
