// The in-memory selection over a distinct index: the first record of every
// group of equal keys that the where part matches.
#pragma once
#include "QX_DbIndexVirtual.h"

class QX_DbIndexExclusiveVirtual : public QX_DbIndexVirtual {
  QX_DECLARE_TYPE(QX_DbIndexExclusiveVirtual, QX_DbIndexVirtual)

 public:
  QX_DbIndexExclusiveVirtual(QX_DbTable* table, int32_t index_id, QX_DbIndex* source, QX_Filter* filter)
      : QX_DbIndexVirtual(table, index_id, source, filter) {}

  // The entry is a source position: the where part against the record there.
  int CompareRecord(const QX_DbIndexSearch& context, int32_t entry) override;
  void Build(QX_Status& status) override;
};
