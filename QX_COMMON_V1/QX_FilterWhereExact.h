// A where part that matches records whose fields equal the held values.
#pragma once
#include "QX_FilterValues.h"
#include "QX_FilterWhere.h"

// Matches records by passing each held value, in the order added, to the shared list's exact
// comparison. Values must be added in the index's key order, because LeadsKeys compares them with
// the keys position by position.
class QX_FilterWhereExact : public QX_FilterWhere {
  QX_DECLARE_TYPE(QX_FilterWhereExact, QX_FilterWhere)

 public:
  QX_FilterWhereExact() {}
  // Takes ownership of the value.
  explicit QX_FilterWhereExact(QX_FieldValue* value) { mValues.Add(value); }

  void Add(QX_FieldValue* value) { mValues.Add(value); }
  int32_t Count() const { return mValues.Count(); }
  QX_FieldValue* GetAt(int32_t idx) const { return mValues.GetAt(idx); }
  QX_FieldValue* FindBySchemaField(const QX_SchemaField* schema_field) const {
    return mValues.FindBySchemaField(schema_field);
  }
  QX_FieldValue* FindByFieldId(int32_t field_id) const { return mValues.FindByFieldId(field_id); }

  // Passing the full count leaves no value out; with none held the result is 0 and every record
  // matches.
  int Compare(QX_Record* record) const override { return mValues.CompareExact(record, mValues.Count()); }
  bool LeadsKeys(const QX_SchemaField* const* keys, int32_t key_count) const override {
    return mValues.LeadsKeys(keys, key_count);
  }

 private:
  QX_FilterValues mValues;
};
