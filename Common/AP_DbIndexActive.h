// A key-ordered index that holds only the records whose flag field (the
// table's IsActive) is true, so the device's name lists show active records
// only. It keeps its base's type name and rows.
#pragma once
#include "QX_DbIndexSingle.h"

class AP_DbIndexActive : public QX_DbIndexSingle {
 public:
  AP_DbIndexActive(QX_DbTable* table, int32_t index_id, int32_t bool_field_id, int32_t field_id,
                   int32_t field_id_1 = 0);

  // A change of the flag alone moves the record into or out of the index.
  bool KeyChanged(QX_Status& status, QX_Record* old_record, QX_Record* new_record) override;
  bool Includes(QX_Record* record) const override;

 protected:
  // Ordered as its base, only holding fewer records; a kind built on it
  // may order by rules of its own.
  bool OrdersAsPlain() const override { return typeid(*this) == typeid(AP_DbIndexActive); }

 private:
  int32_t mBoolFieldId;
};
