/*
 * Walks the target table's fields, looks each one up in the source record by id and copies the
 * value when the types agree, so the target schema decides what moves.
 */
#include "AP_RecordCopy.h"

#include "QX_FieldValue.h"
#include "QX_Record.h"
#include "QX_SchemaField.h"
#include "QX_SchemaTable.h"

void CopyFieldsById(const QX_SchemaTable* targetTable, QX_Record& from, QX_Record& to) {
  for (QX_SchemaFieldIter it = targetTable->FieldIter(); !it.Eof(); it.Next()) {
    const QX_SchemaField* field = it.Current();
    const QX_FieldValue* source = from.FieldById(field->Id());
    if (!source || source->Type() != field->Type()) continue;
    QX_FieldValue* target = to.FieldBySchemaField(field, true);
    if (target) target->Assign(*source);
  }
}
