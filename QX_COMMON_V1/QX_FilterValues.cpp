/*
 * Searches the held values by field or id and compares them, in list order, with a record's
 * fields. The searches are linear and return the first match, or null; the value found stays owned
 * by the list.
 */
#include "QX_FilterValues.h"

#include "QX_Assert.h"
#include "QX_FieldValue.h"
#include "QX_Record.h"
#include "QX_SchemaField.h"

QX_FieldValue* QX_FilterValues::FindBySchemaField(const QX_SchemaField* schema_field) const {
  for (int32_t i = 0; i < mValues.Count(); ++i)
    if (mValues.GetAt(i)->SchemaField() == schema_field) return mValues.GetAt(i);
  return nullptr;
}

QX_FieldValue* QX_FilterValues::FindByFieldId(int32_t field_id) const {
  for (int32_t i = 0; i < mValues.Count(); ++i)
    if (mValues.GetAt(i)->SchemaField()->Id() == field_id) return mValues.GetAt(i);
  return nullptr;
}

QX_FieldValue* QX_FilterValues::RecordValue(QX_Record* record, const QX_FieldValue* held) {
  QX_FieldValue* record_field = record->FieldBySchemaField(held->SchemaField());
  QX_ASSERT(record_field != NULL);
  return record_field;
}

int QX_FilterValues::CompareExact(QX_Record* record, int32_t count) const {
  // Held (5, 7) against a record's (5, 9) gives 0 for the first pair, so the second decides:
  // negative. A count of 0 answers 0, a match.
  for (int32_t i = 0; i < count && i < mValues.Count(); ++i) {
    QX_FieldValue* record_field = RecordValue(record, mValues.GetAt(i));
    // A record without the field cannot match; it sorts after the held value.
    int cmp = record_field ? mValues.GetAt(i)->Compare(*record_field) : -1;
    if (cmp != 0) return cmp;
  }
  return 0;
}

bool QX_FilterValues::LeadsKeys(const QX_SchemaField* const* keys, int32_t key_count) const {
  // Values on fields A, B lead keys A, B, C, but not B, A or A alone.
  if (mValues.Count() > key_count) return false;
  for (int32_t i = 0; i < mValues.Count(); ++i)
    if (mValues.GetAt(i)->SchemaField() != keys[i]) return false;
  return true;
}
