/*
 * Reads and writes the QuickBooks key, the EditSequence and the sync flags of a record through its
 * field values. The table decides which field is the key, and KeyField makes that choice for both
 * GetKey and SetKey. No state is held, and the setters change only the record in memory, so the
 * caller must still update the recordset.
 */
#include "AP_SyncSvrHstHelper.h"

#include "AP_FieldNames.h"
#include "AP_SyncUtility.h"
#include "AP_TableIds.h"
#include "QX_Assert.h"
#include "QX_FieldValue.h"
#include "QX_Record.h"
#include "QX_SchemaField.h"
#include "QX_SchemaTable.h"

int32_t AP_SyncSvrHstHelper::GetKeyKind(const QX_SchemaTable* schemaTable) const {
  return GetSyncKeyKind(schemaTable);
}

bool AP_SyncSvrHstHelper::HasEditSequence(int32_t tableId) const { return tableId != AP_TableId::kCompanyData; }

QX_String AP_SyncSvrHstHelper::GetEditSequence(const QX_SchemaTable* schemaTable, QX_Record* record) const {
  QX_ASSERT(record != NULL);
  // CompanyData leaves before the search, since the assertion below expects the field to exist.
  if (!record || !HasEditSequence(schemaTable->Id())) return QX_String();
  const QX_FieldValue* field = record->FieldFind(FLD_EditSequence);
  QX_ASSERT(field != NULL);
  return field ? field->GetString() : QX_String();
}

QX_FieldValue* AP_SyncSvrHstHelper::KeyField(const QX_SchemaTable* schemaTable, QX_Record* record, bool create) {
  QX_ASSERT(record != NULL);
  // A single-row table has no key field to ask GetSyncKeyField for.
  if (!record || GetSyncKeyKind(schemaTable) == SYNC_KEY_SINGLE_ROW) return nullptr;
  QX_FieldValue* field = record->FieldById(GetSyncKeyField(schemaTable)->Id(), create);
  QX_ASSERT(field != NULL);
  return field;
}

QX_String AP_SyncSvrHstHelper::GetKey(const QX_SchemaTable* schemaTable, QX_Record* record) const {
  const QX_FieldValue* field = KeyField(schemaTable, record, false);
  return field ? field->GetString() : QX_String();
}

void AP_SyncSvrHstHelper::SetKey(const QX_SchemaTable* schemaTable, QX_Record* record, const QX_String& key) const {
  if (QX_FieldValue* field = KeyField(schemaTable, record, true)) field->SetString(key);
}

int32_t AP_SyncSvrHstHelper::GetSyncFlags(const QX_SchemaTable*, QX_Record* record) const {
  QX_ASSERT(record != NULL);
  const QX_FieldValue* field = record ? record->FieldFind(FLD_SyncFlags) : nullptr;
  QX_ASSERT(field != NULL);
  return field ? field->GetInt32() : 0;
}

// The value replaces the whole flag word; bits that it lacks are lost.
void AP_SyncSvrHstHelper::SetSyncFlags(const QX_SchemaTable*, QX_Record* record, int32_t value) const {
  QX_ASSERT(record != NULL);
  QX_FieldValue* field = record ? record->FieldFind(FLD_SyncFlags, true) : nullptr;
  QX_ASSERT(field != NULL);
  if (field) field->SetInt32(value);
}
