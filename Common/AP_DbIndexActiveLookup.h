// A prefix lookup over an active index that likewise holds only active
// records; its like sub-indexes take the same test through their source.
// It keeps its base's type name and rows.
#pragma once
#include "QX_DbIndexLookup.h"

class AP_DbIndexActiveLookup : public QX_DbIndexLookup {
 public:
  AP_DbIndexActiveLookup(QX_DbTable* table, int32_t index_id, int32_t bool_field_id, int32_t source_index_id,
                         int32_t field_id, int32_t count);

  bool KeyChanged(QX_Status& status, QX_Record* old_record, QX_Record* new_record) override;
  bool Includes(QX_Record* record) const override;

 private:
  int32_t mBoolFieldId;
};
