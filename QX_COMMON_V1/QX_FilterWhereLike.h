// A where part that matches records whose text field starts with a pattern,
// without regard to case, after exact matches of any values held before it.
#pragma once
#include "QX_FilterValues.h"
#include "QX_FilterWhere.h"
#include "QX_String.h"

class QX_FilterWhereLike : public QX_FilterWhere {
  QX_DECLARE_TYPE(QX_FilterWhereLike, QX_FilterWhere)

 public:
  QX_FilterWhereLike(const QX_SchemaField* schema_field, const char* pattern);

  // Appends a further value; it becomes the one compared as a prefix.
  void Add(QX_FieldValue* value) { mValues.Add(value); }
  int32_t Count() const { return mValues.Count(); }
  QX_FieldValue* GetAt(int32_t idx) const { return mValues.GetAt(idx); }
  // The text of the last held value.
  QX_String GetPattern() const;

  int Compare(QX_Record* record) const override;
  bool LeadsKeys(const QX_SchemaField* const* keys, int32_t key_count) const override {
    return mValues.LeadsKeys(keys, key_count);
  }

 private:
  QX_FilterValues mValues;
};
