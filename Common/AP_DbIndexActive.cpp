/*
 * Narrows a key-ordered index to active records: Includes and KeyChanged ask AP_IsActive about the
 * same flag field, so a flipped flag counts as a key change before the base compares its key
 * fields.
 */
#include "AP_DbIndexActive.h"

#include "AP_IsActive.h"

AP_DbIndexActive::AP_DbIndexActive(QX_DbTable* table, int32_t index_id, int32_t bool_field_id, int32_t field_id,
                                   int32_t field_id_1)
    : QX_DbIndexSingle(table, index_id, field_id, field_id_1), mBoolFieldId(bool_field_id) {}

bool AP_DbIndexActive::KeyChanged(QX_Status& status, QX_Record* old_record, QX_Record* new_record) {
  if (AP_IsActive(old_record, mBoolFieldId) != AP_IsActive(new_record, mBoolFieldId)) return true;
  return QX_DbIndexSingle::KeyChanged(status, old_record, new_record);
}

bool AP_DbIndexActive::Includes(QX_Record* record) const { return AP_IsActive(record, mBoolFieldId); }
