/*
 * Reads one boolean field of a record, treating null as false.
 */
#include "AP_IsActive.h"

#include "QX_FieldValue.h"
#include "QX_Record.h"

bool AP_IsActive(QX_Record* record, int32_t bool_field_id) {
  QX_FieldValue* value = record->FieldById(bool_field_id, true);
  return value && value->GetBool();
}
