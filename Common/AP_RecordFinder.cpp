/*
 * Finds a record by an int32 field over recordsets opened on first use and kept per table and
 * field. The two record id fields are looked up directly, while other fields are scanned from the
 * first record on.
 */
#include "AP_RecordFinder.h"

#include "AP_DbUtility.h"
#include "AP_FieldNames.h"
#include "AP_SyncUtility.h"
#include "QX_FieldValue.h"
#include "QX_Record.h"
#include "QX_SchemaField.h"
#include "QX_SchemaTable.h"
#include "QX_Status.h"

QX_Record* AP_RecordFinder::Find(QX_Status& status, QX_SchemaTable* table, const QX_SchemaField* field,
                                 int32_t value) {
  // The table's first field counts as its record id, recognised by pointer, so the field must come
  // from this table's own schema.
  const bool byRecId = field == table->FieldIter().Current();
  const bool bySvrRecId = !byRecId && field->Name() == FLD_Svr_RecId;
  QX_Ref<QX_Recordset>& rs = mOpen[std::make_pair(table, field)];
  if (!rs.IsSet()) {
    RS_RsForTable(rs, status, mPath, table, byRecId || bySvrRecId ? field->Id() : -1);
    if (!status.Ok()) return nullptr;
  }
  if (byRecId) return rs->FindRecId(status, value) && status.Ok() ? rs->GetRecord() : nullptr;
  if (bySvrRecId) {
    QX_Ref<QX_FieldValue> key(QX_NEW QX_FieldValue(field, value));
    return rs->Find(status, key.Get()) && status.Ok() ? rs->GetRecord() : nullptr;
  }
  for (rs->MoveFirst(status); status.Ok() && IsOnRecord(*rs); rs->MoveNext(status)) {
    const QX_FieldValue* held = rs->GetRecord()->FieldBySchemaField(field);
    if (held && held->GetInt32() == value) return rs->GetRecord();
  }
  return nullptr;
}
