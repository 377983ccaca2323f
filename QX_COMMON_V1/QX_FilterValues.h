// The owned list of field values that a where part holds, in key order, and
// the exact matching of a record against the first of them.
#pragma once
#include "QX_PtrArrayT.h"

#include <cstdint>

class QX_FieldValue;
class QX_Record;
class QX_SchemaField;

class QX_FilterValues {
 public:
  QX_FilterValues() : mValues(true) {}

  void Add(QX_FieldValue* value) { mValues.Add(value); }
  int32_t Count() const { return mValues.Count(); }
  QX_FieldValue* GetAt(int32_t idx) const { return mValues.GetAt(idx); }
  QX_FieldValue* FindBySchemaField(const QX_SchemaField* schema_field) const;
  QX_FieldValue* FindByFieldId(int32_t field_id) const;
  // The record's value for the held value's field; the record must hold it.
  static QX_FieldValue* RecordValue(QX_Record* record, const QX_FieldValue* held);
  // Compares the first count values exactly with the record's; the first
  // difference answers.
  int CompareExact(QX_Record* record, int32_t count) const;
  bool LeadsKeys(const QX_SchemaField* const* keys, int32_t key_count) const;

 private:
  QX_PtrArrayT<QX_FieldValue> mValues;
};
