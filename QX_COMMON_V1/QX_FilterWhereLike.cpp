/*
 * Compares all held values but the last exactly, and only when those are equal tests the last as a
 * prefix.
 */
#include "QX_FilterWhereLike.h"

#include "QX_FieldValue.h"

QX_FilterWhereLike::QX_FilterWhereLike(const QX_SchemaField* schema_field, const char* pattern) {
  mValues.Add(QX_NEW QX_FieldValue(schema_field, pattern));
}

QX_String QX_FilterWhereLike::GetPattern() const {
  QX_String pattern;
  if (mValues.Count() > 0) mValues.GetAt(mValues.Count() - 1)->GetAsString(pattern, true);
  return pattern;
}

int QX_FilterWhereLike::Compare(QX_Record* record) const {
  int32_t last = mValues.Count() - 1;
  if (last < 0) return 0;
  int cmp = mValues.CompareExact(record, last);
  if (cmp != 0) return cmp;
  QX_FieldValue* record_field = QX_FilterValues::RecordValue(record, mValues.GetAt(last));
  if (!record_field) return -1;
  QX_String pattern = GetPattern();
  QX_String text;
  record_field->GetAsString(text, true);
  // Cutting the text to the pattern's length makes this a prefix test: "ab" against "ABC" compares
  // with "AB" and gives 0.
  return pattern.CompareNoCase(text.Left(pattern.Length()));
}
