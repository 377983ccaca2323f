/*
 * Limits a lookup index to active records. KeyChanged tests the same flag that Includes tests,
 * because a record switched to inactive with its key fields unchanged would otherwise count as
 * unchanged and keep its place in the index.
 */
#include "AP_DbIndexActiveLookup.h"

#include "AP_IsActive.h"

AP_DbIndexActiveLookup::AP_DbIndexActiveLookup(QX_DbTable* table, int32_t index_id, int32_t bool_field_id,
                                               int32_t source_index_id, int32_t field_id, int32_t count)
    : QX_DbIndexLookup(table, index_id, source_index_id, field_id, count), mBoolFieldId(bool_field_id) {}

bool AP_DbIndexActiveLookup::KeyChanged(QX_Status& status, QX_Record* old_record, QX_Record* new_record) {
  if (AP_IsActive(old_record, mBoolFieldId) != AP_IsActive(new_record, mBoolFieldId)) return true;
  return QX_DbIndexLookup::KeyChanged(status, old_record, new_record);
}

bool AP_DbIndexActiveLookup::Includes(QX_Record* record) const { return AP_IsActive(record, mBoolFieldId); }
