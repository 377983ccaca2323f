/*
 * Runs a cursor over one table on behalf of its callers. Open goes from the filter to the schema
 * table, calls that table's create function, keeps a counted reference to the result and has it
 * make a record iterator for the filter. Moves, edits and lookups then go to that iterator, so
 * they need an earlier successful Open. Replacing the filter or opening again drops the iterator
 * first, since it depends on both filter and table.
 */
#include "QX_Recordset.h"

#include "QX_Assert.h"
#include "QX_DbRecordIter.h"
#include "QX_DbTable.h"
#include "QX_FieldValue.h"
#include "QX_Filter.h"
#include "QX_FilterFrom.h"
#include "QX_FilterOrderBy.h"
#include "QX_Record.h"
#include "QX_SchemaField.h"
#include "QX_SchemaTable.h"
#include "QX_Status.h"
#include "QX_TableCreate.h"

QX_Recordset::~QX_Recordset() {
  // The iterator's in-memory index still reads the filter.
  DropIterator();
  delete mFilter;
  // Giving up the reference may end the table's life, so it happens under the same lock that Open
  // holds while it obtains a table.
  QX_DbTable::LockOpenTables();
  mTable = nullptr;
  QX_DbTable::UnlockOpenTables();
}

void QX_Recordset::DropIterator() {
  delete mRecordIter;
  mRecordIter = nullptr;
}

QX_SchemaTable* QX_Recordset::SchemaTable() {
  QX_ASSERT(mFilter != NULL);
  return mFilter && mFilter->From() ? mFilter->From()->SchemaTable() : nullptr;
}

void QX_Recordset::SetFilter(QX_Filter* filter) {
  // Setting the filter already held must stop here, or the delete below would free the very filter
  // being kept.
  if (filter == mFilter) return;
  DropIterator();
  delete mFilter;
  mFilter = filter;
}

// Null until Open has made an iterator. Most forwards use the result unchecked; CurrentIdx,
// CancelNew and IsNew test the member themselves and so also work on a closed recordset.
QX_DbRecordIter* QX_Recordset::Iter() const {
  QX_ASSERT(mRecordIter != NULL);
  return mRecordIter;
}

bool QX_Recordset::Open(QX_Status& status, QX_TableCreate* table_create) {
  QX_ASSERT(mFilter != NULL);
  if (!mFilter) return false;
  QX_ASSERT(mFilter->From() != NULL);
  QX_SchemaTable* schema_table = mFilter->From() ? mFilter->From()->SchemaTable() : nullptr;
  QX_ASSERT(schema_table != NULL);
  QX_TableCreateFn pfn_table_create = schema_table ? schema_table->TableCreateFn() : nullptr;
  QX_ASSERT(pfn_table_create != NULL);
  if (!pfn_table_create) return false;
  table_create->SetSchemaTable(schema_table);
  // The old iterator came from the table in mTable, so it goes before that reference is replaced.
  DropIterator();
  QX_DbTable::LockOpenTables();
  // The create function hands over one count, taken for this caller.
  QX_Table* table = pfn_table_create(status, table_create);
  // The reference takes its own count before the create function's count is released; the other
  // way round the table could be gone already. A table of another type leaves mTable null and
  // takes the failure path below.
  mTable = table && table->IsType(QX_DbTable::GetStaticType()) ? static_cast<QX_DbTable*>(table) : nullptr;
  if (table) table->Release();
  if (!mTable.IsSet() || !status.Ok()) {
    QX_ASSERT(mTable.IsSet() || !status.Ok());
    status.KeepFirstError(QXU_Format("Table '%s' could not be opened.", schema_table->Name().c_str()));
    mTable = nullptr;
    QX_DbTable::UnlockOpenTables();
    return false;
  }
  QX_DbTable::UnlockOpenTables();
  // Runs outside the lock; the count in mTable keeps the table alive. If this fails the iterator
  // is dropped, but mTable stays set.
  mRecordIter = mTable->CreateRecordIter(status, mFilter);
  if (!status.Ok() || !mRecordIter) {
    DropIterator();
    return false;
  }
  mRecordIter->MoveFirst(status);
  return status.Ok();
}

bool QX_Recordset::OpenDefault(QX_Status& status) {
  QX_Ref<QX_TableCreate> table_create(QX_NEW QX_TableCreate(nullptr, true));
  return Open(status, table_create.Get());
}

bool QX_Recordset::Bof() { return Iter()->Bof(); }
bool QX_Recordset::Eof() { return Iter()->Eof(); }
int32_t QX_Recordset::CurrentIdx() { return mRecordIter ? mRecordIter->CurrentIdx() : -1; }
int32_t QX_Recordset::Count(QX_Status& status) { return Iter()->Count(status); }
void QX_Recordset::MoveFirst(QX_Status& status) { Iter()->MoveFirst(status); }
void QX_Recordset::MoveNext(QX_Status& status) { Iter()->MoveNext(status); }
void QX_Recordset::MovePrev(QX_Status& status) { Iter()->MovePrev(status); }
void QX_Recordset::MoveLast(QX_Status& status) { Iter()->MoveLast(status); }
void QX_Recordset::Move(QX_Status& status, int32_t position) { Iter()->Move(status, position); }
void QX_Recordset::AddNew(QX_Status& status) { Iter()->AddNew(status); }
void QX_Recordset::CancelNew(QX_Status& status) {
  if (mRecordIter) mRecordIter->CancelNew(status);
}
bool QX_Recordset::IsNew() { return mRecordIter && mRecordIter->IsNew(); }
void QX_Recordset::Update(QX_Status& status) { Iter()->Update(status); }
void QX_Recordset::Delete(QX_Status& status) { Iter()->Delete(status); }

bool QX_Recordset::Find(QX_Status& status, QX_FieldValue* value, QX_FieldValue* value_1, QX_FieldValue* value_2) {
  return Iter()->Find(status, value, value_1, value_2);
}

// Treats the schema's first field as the record id. When the filter is ordered by that field's
// index, a keyed Find does the work; under another order the iterator has to scan for the id.
bool QX_Recordset::FindRecId(QX_Status& status, int32_t record_id) {
  QX_SchemaTable* schema_table = SchemaTable();
  QX_SchemaField* first = schema_table ? schema_table->FieldIter().Current() : nullptr;
  QX_ASSERT(first != NULL && mFilter->OrderBy() != NULL);
  if (!first || !mFilter->OrderBy() || !Iter()) return false;
  if (mFilter->OrderBy()->IndexId() == first->Id()) {
    QX_Ref<QX_FieldValue> value(QX_NEW QX_FieldValue(first, record_id));
    return Find(status, value.Get()) && status.Ok();
  }
  mRecordIter->FindScan(status, first->Id(), record_id, true, true);
  // The scan reports only through the status and the cursor position, so the record it stopped on
  // is compared with the wanted id before it counts as found.
  if (!status.Ok() || Bof() || Eof()) return false;
  QX_FieldValue* stored = GetStoredField(first);
  return stored && stored->GetInt32() == record_id;
}

void QX_Recordset::DeleteAll(QX_Status& status) {
  // Deletes from the front and counts again each round, so it does not depend on where Delete
  // leaves the cursor. The second status test catches a Count that failed, the first a failed move
  // or delete.
  while (status.Ok() && Count(status) > 0 && status.Ok()) {
    MoveFirst(status);
    if (status.Ok()) Iter()->Delete(status);
  }
}

QX_FieldValue* QX_Recordset::IterField(const QX_SchemaField* schema_field, int32_t field_id) {
  QX_Record* record = Iter() ? mRecordIter->GetRecord() : nullptr;
  QX_ASSERT(record != NULL);
  if (!record) return nullptr;
  // Only a new record may gain a value by being asked for; on an existing record a missing field
  // gives null. A null schema_field selects the lookup by field_id.
  const bool create = mRecordIter->IsNew();
  QX_FieldValue* field =
      schema_field ? record->FieldBySchemaField(schema_field, create) : record->FieldById(field_id, create);
  QX_ASSERT(field != NULL);
  return field;
}

QX_FieldValue* QX_Recordset::GetField(const QX_SchemaField* schema_field) { return IterField(schema_field, 0); }
QX_FieldValue* QX_Recordset::GetFieldById(int32_t field_id) { return IterField(nullptr, field_id); }
QX_FieldValue* QX_Recordset::GetStoredField(const QX_SchemaField* schema_field) { return IterField(schema_field, 0); }
QX_FieldValue* QX_Recordset::GetStoredFieldById(int32_t field_id) { return IterField(nullptr, field_id); }

QX_Record* QX_Recordset::GetRecord() {
  QX_Record* record = Iter() ? mRecordIter->GetRecord() : nullptr;
  QX_ASSERT(record != NULL);
  return record;
}

// Goes to the iterator's Reload, not to the iterator operation that is also called Requery.
void QX_Recordset::Requery(QX_Status& status) { Iter()->Reload(status); }
