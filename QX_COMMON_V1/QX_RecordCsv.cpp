/*
 * Turns a record into one line of separated text and sets a record's fields from split strings.
 * The table-wide functions collect the table's fields in schema order and pass them to the
 * field-list functions, so writing and reading pair columns by position alone. A line must
 * therefore be read back with the same field order it was written with.
 */
#include "QX_RecordCsv.h"

#include "QX_Buffer.h"
#include "QX_FieldValue.h"
#include "QX_Record.h"
#include "QX_SchemaField.h"
#include "QX_SchemaTable.h"
#include "QX_StringArray.h"
#include "QX_StringUtility.h"

namespace {

void AllFields(const QX_SchemaTable* schema_table, QX_PtrArrayT<QX_SchemaField>& fields) {
  for (QX_SchemaFieldIter it = schema_table->FieldIter(); !it.Eof(); it.Next()) fields.Add(it.Current());
}

}  // namespace

int32_t QXU_FieldsToCsv(const QX_PtrArrayT<QX_SchemaField>& schema_fields, QX_Record* record, char separator,
                        QX_Buffer& buffer) {
  int32_t position = 0;
  for (int32_t i = 0; i < schema_fields.Count(); ++i) {
    // Separators go between fields only: three fields give two separators, and an empty list gives
    // an empty line of length 0.
    if (i > 0) buffer.WriteAt(position++, &separator, 1);
    QX_String text;
    record->FieldAsString(schema_fields.GetAt(i), text);
    QXU_CsvQuoteField(text.c_str(), separator, buffer, position);
  }
  buffer.WriteAt(position, "", 1);
  buffer.SetLength(position);
  return position;
}

int32_t QXU_RecordToCsv(const QX_SchemaTable* schema_table, QX_Record* record, char separator, QX_Buffer& buffer) {
  QX_PtrArrayT<QX_SchemaField> fields;
  AllFields(schema_table, fields);
  return QXU_FieldsToCsv(fields, record, separator, buffer);
}

bool QXU_StringsToFields(const QX_StringArray& strings, const QX_PtrArrayT<QX_SchemaField>& schema_fields,
                         QX_Record* record) {
  bool all = true;
  for (int32_t i = 0; i < strings.Count() && i < schema_fields.Count(); ++i) {
    QX_FieldValue* value = record->FieldBySchemaField(schema_fields.GetAt(i), true);
    // A failed field only clears the result and the loop goes on. Surplus strings or fields are
    // skipped without making it false.
    if (!value || !value->SetAsString(strings.GetAt(i), true)) all = false;
  }
  return all;
}

bool QXU_CsvToRecord(const QX_StringArray& strings, const QX_SchemaTable* schema_table, QX_Record* record) {
  QX_PtrArrayT<QX_SchemaField> fields;
  AllFields(schema_table, fields);
  return QXU_StringsToFields(strings, fields, record);
}
