/*
 * Keeps a row of record ids in the order of up to three fields of their records. An insert
 * searches the row for the record's place, a removal looks for its id, and Find searches with a
 * key record made of the values sought. CompareRecord settles a probe by the prefix column where
 * it can and otherwise passes it to CompareProbe. Changes to the row are repeated in that column,
 * whose entry count must match the row's for it to be used.
 */
#include "QX_DbIndexSingle.h"

#include "QX_Assert.h"
#include "QX_DbIndexPrefixUse.h"
#include "QX_DbIndexRow.h"
#include "QX_DbKeyLayout.h"
#include "QX_DbTable.h"
#include "QX_FieldValue.h"
#include "QX_Record.h"
#include "QX_SchemaFieldSimple.h"
#include "QX_SchemaTable.h"
#include "QX_Status.h"
#include "QX_ValueOrder.h"

#include <initializer_list>
#include <typeinfo>

QX_DbIndexSingle::QX_DbIndexSingle(QX_DbTable* table, int32_t index_id, int32_t field_id, int32_t field_id_1,
                                   int32_t field_id_2)
    : QX_DbIndex(table, index_id) {
  QX_ASSERT(table != NULL && table->SchemaTable() != NULL);
  if (!table || !table->SchemaTable()) return;
  for (int32_t id : {field_id, field_id_1, field_id_2}) {
    // Zero stands for no field, so an index of one or two fields has a shorter list rather than
    // gaps in it.
    if (id == 0) continue;
    QX_SchemaField* schema_field = table->SchemaTable()->FindField(id);
    QX_ASSERT(schema_field != NULL);
    if (schema_field) mSchemaFieldColl.Add(schema_field);
  }
}

// Worked out on the first call and remembered; a negative mHasPrefixes means not yet asked. The
// field at mPrefixFrom decides, as the prefix begins with its bytes.
bool QX_DbIndexSingle::HasPrefixes() {
  char separator;
  if (mHasPrefixes < 0)
    mHasPrefixes = OrdersByPrefixes(separator) && mSchemaFieldColl.Count() > mPrefixFrom &&
                   QX_DbIndexPrefixes::Orders(mSchemaFieldColl.GetAt(mPrefixFrom));
  return mHasPrefixes > 0;
}

bool QX_DbIndexSingle::KeyPrefixOf(QX_Record* record, bool stored, QX_DbIndexPrefixes::KeyPrefix& key) const {
  const QX_FieldValue* values[kMaxKeys] = {};
  // Slots not filled stay null, and a field the record lacks may be null too; PrefixOf takes a
  // null as the early end of the key.
  int32_t count = 0;
  for (int32_t i = mPrefixFrom; i < mSchemaFieldColl.Count() && count < kMaxKeys; i++)
    values[count++] = record->FieldBySchemaField(mSchemaFieldColl.GetAt(i), stored);
  char separator;
  return OrdersByPrefixes(separator) && QX_DbIndexPrefixes::PrefixOf(values, count, key, separator);
}

// Reads the key of every record in the row, so it costs as many key reads as the row has entries.
// The caller must hold the column's lock. On failure the column is dropped, so that a half-filled
// one is not consulted.
bool QX_DbIndexSingle::BuildPrefixes(uint32_t generation, const QX_DbIndexRow& row) {
  const int32_t count = row.Count();
  mPrefixes.Start(generation);
  for (int32_t i = 0; i < count; i++) {
    const uint32_t id = static_cast<uint32_t>(row.At(i));
    // A row naming a record the table lacks is left to the searches to
    // report, as they always have.
    QX_Status status;
    // The status is local to the loop, so a failed read here ends the build without failing the
    // caller's operation.
    QX_Ref<QX_Record> key = mTable->KeyRecord(status, id, true);
    if (!key.IsSet() || !status.Ok()) {
      mPrefixes.Drop();
      return false;
    }
    QX_DbIndexPrefixes::KeyPrefix prefix;
    const bool known = KeyPrefixOf(key.Get(), true, prefix);
    // Added even without a known prefix, since the column's count has to reach the row's before
    // Fits accepts it.
    mPrefixes.Add(static_cast<int32_t>(id), known, prefix.prefix);
  }
  return true;
}

int32_t QX_DbIndexSingle::GetKeyFields(const QX_SchemaField** keys, int32_t max) const {
  int32_t count = 0;
  for (; count < mSchemaFieldColl.Count() && count < max; count++) keys[count] = mSchemaFieldColl.GetAt(count);
  return count;
}

// The first field that differs decides. A key that lacks a field ends as equal, so a key of "b"
// alone matches every record whose first field is "b", whatever follows. A value missing from the
// stored record counts as a tie and the next field is tried.
int QX_DbIndexSingle::CompareKeys(QX_Record* key, QX_Record* stored) const {
  int result = 0;
  for (int32_t i = 0; i < mSchemaFieldColl.Count() && result == 0; i++) {
    QX_FieldValue* key_value = key->FieldBySchemaField(mSchemaFieldColl.GetAt(i), false);
    if (!key_value) return 0;
    QX_FieldValue* stored_value = stored->FieldBySchemaField(mSchemaFieldColl.GetAt(i), true);
    result = stored_value ? key_value->Compare(*stored_value) : 0;
  }
  return result;
}

// Remembers whether the table's key layout holds all of the index's fields; one field outside it
// makes the answer false.
bool QX_DbIndexSingle::KeysHeld() {
  if (mKeysHeld < 0) {
    const QX_DbKeyLayout& layout = mTable->KeyLayout();
    bool held = true;
    for (int32_t i = 0; i < mSchemaFieldColl.Count(); i++) held = held && layout.Holds(mSchemaFieldColl.GetAt(i));
    mKeysHeld = held;
  }
  return mKeysHeld > 0;
}

int QX_DbIndexSingle::CompareWithKey(QX_Record* key, const QX_DbKeyView& stored) const {
  // As CompareKeys: a field the key record lacks ends the comparison.
  for (int32_t i = 0; i < mSchemaFieldColl.Count(); i++) {
    const QX_SchemaField* field = mSchemaFieldColl.GetAt(i);
    const QX_FieldValue* key_value = key->FieldBySchemaField(field, false);
    if (!key_value) return 0;
    const QX_DbKeyValue stored_value = stored.Value(field);
    // The key's value is first put into the stored value's kind, so that both sides are compared
    // in the same form.
    const int result = QX_DbKeyValue::Compare(QX_DbKeyValue::Of(stored_value.mKind, *key_value), stored_value);
    if (result != 0) return result;
  }
  return 0;
}

// Only the first field, when it is text and the index orders as plain, gets the direct compare
// that ignores case; other fields go by the base class.
int QX_DbIndexSingle::CompareTexts(const QX_SchemaField* field, const char* a, const char* b) const {
  if (OrdersAsPlain() && mSchemaFieldColl.Count() > 0 && mSchemaFieldColl.GetAt(0) == field &&
      QX_DbKeyValue::KindOf(field) == QX_DbKeyValue::kText)
    return QX_CompareTextsNoCase(a, b);
  return QX_DbIndex::CompareTexts(field, a, b);
}

int QX_DbIndexSingle::CompareRecord(const QX_DbIndexSearch& context, int32_t entry) {
  int decided = 0;
  // A key prefix of 5 against an entry's 9 gives -1 with no record read. On a tie Decide succeeds
  // only if the prefix holds the whole key, and its result must not be used when it returns false.
  if (context.mPrefixes && context.mKeyKnown && context.mPrefixes->Decide(entry, context.mKey, decided)) {
    context.mDecided++;
    return decided;
  }
  return CompareProbe(context, entry);
}

void QX_DbIndexSingle::RecordInsert(QX_Status& status, QX_Record* record) {
  if (!Includes(record)) return;
  QX_DbMemRecord mem_record;
  if (!ReadRow(status, RecordIdx(), false, mem_record, false)) return;
  if (!RowMakeRoom(status, RecordIdx(), &mem_record)) return;
  // Taken after room is made, because the row object keeps raw pointers into the record's bytes.
  const QX_DbIndexRow row = RowOf(mem_record, true);
  QX_ASSERT(record->FieldBySchemaField(&QX_DbTable::UniqueIdField(), false) != NULL);
  const int32_t unique_id = static_cast<int32_t>(QX_DbTable::GetUniqueId(record));
  QX_DbIndexSearch context(status, this);
  context.mKeyRecord = record;
  context.mSearched = &row;
  context.mRecordId = unique_id;
  QX_DbIndexPrefixUse prefixes(this, context, row, QX_DbIndexPrefixUse::kSearch);
  int32_t position;
  SearchEntries(context, row, position);
  // Comparing may read records and report a failure through the status, in which case the position
  // found means nothing and must not be used.
  if (!CheckStatus(status)) return;
  RowInsertAt(status, row, position, unique_id);
  if (!status.Ok()) return;
  // Follows the row's own insert, so that a failed one leaves the column's count in step with the
  // row.
  if (QX_DbIndexPrefixes* column = prefixes.ForChange())
    column->Add(unique_id, prefixes.HasEveryField(), context.mKey.prefix);
  // The distinct indexes over this one look for the record next.
  SetHint(unique_id, position);
  mTable->MemRecordWrite(status, RecordIdx(), &mem_record);
  CheckStatus(status);
}

// The entry is sought by the record's id rather than by its key, so the search context gets no key
// record. Unlike an insert, this does not ask Includes first.
void QX_DbIndexSingle::RecordDelete(QX_Status& status, QX_Record* record) {
  QX_DbMemRecord mem_record;
  if (!ReadRow(status, RecordIdx(), false, mem_record, false)) return;
  QX_ASSERT(record->FieldBySchemaField(&QX_DbTable::UniqueIdField(), false) != NULL);
  const QX_DbIndexRow row = RowOf(mem_record, true);
  const int32_t unique_id = static_cast<int32_t>(QX_DbTable::GetUniqueId(record));
  QX_DbIndexSearch context(status, this);
  context.mSearched = &row;
  QX_DbIndexPrefixUse prefixes(this, context, row, QX_DbIndexPrefixUse::kRemoval);
  const int32_t before = row.Count();
  RowRemove(status, row, unique_id);
  if (!status.Ok()) return;
  // The column loses an entry only if the row did: a count that went from 5 to 4 leads to a
  // Remove, while one still at 5 leaves the column as it was.
  QX_DbIndexPrefixes* column = row.Count() < before ? prefixes.ForChange() : nullptr;
  if (column) column->Remove(unique_id);
  mTable->MemRecordWrite(status, RecordIdx(), &mem_record);
  CheckStatus(status);
}

// Compares field by field and stops at the first difference; a field missing from either record
// does not count as a change.
bool QX_DbIndexSingle::KeyChanged(QX_Status&, QX_Record* old_record, QX_Record* new_record) {
  for (int32_t i = 0; i < mSchemaFieldColl.Count(); i++) {
    QX_FieldValue* old_value = old_record->FieldBySchemaField(mSchemaFieldColl.GetAt(i), true);
    QX_FieldValue* new_value = new_record->FieldBySchemaField(mSchemaFieldColl.GetAt(i), true);
    if (old_value && new_value && old_value->Compare(*new_value) != 0) return true;
  }
  return false;
}

// Values must come in the order of the index's fields; the second and third may be left out.
void QX_DbIndexSingle::CheckFindValues(QX_FieldValue* value, QX_FieldValue* value_1, QX_FieldValue* value_2) const {
  QX_ASSERT(value != NULL && value ->SchemaField() == mSchemaFieldColl.GetAt(0));
  QX_ASSERT(value_1 == NULL || value_1->SchemaField() == mSchemaFieldColl.GetAt(1));
  QX_ASSERT(value_2 == NULL || value_2->SchemaField() == mSchemaFieldColl.GetAt(2));
}

// Both outputs are optional and are written only on success, so a caller's variables keep their
// values when nothing is found or a read fails.
bool QX_DbIndexSingle::Find(QX_Status& status, int32_t* position, int32_t* record_id, QX_FieldValue* value,
                            QX_FieldValue* value_1, QX_FieldValue* value_2) {
  CheckFindValues(value, value_1, value_2);
  if (!value) return false;
  QX_DbTable::Hold hold(mTable, status);
  // The reference has to outlive the search, as the context holds only a plain pointer to the key
  // record.
  QX_Ref<QX_Record> key(NewKeyRecord(value, value_1, value_2));
  QX_DbMemRecord mem_record;
  if (!ReadRow(status, RecordIdx(), true, mem_record, false)) return false;
  const QX_DbIndexRow row = RowOf(mem_record, false);
  QX_DbIndexSearch context(status, this);
  context.mKeyRecord = key.Get();
  context.mSearched = &row;
  QX_DbIndexPrefixUse prefixes(this, context, row, QX_DbIndexPrefixUse::kSearch);
  int32_t found_at;
  const bool found = LowerBound(context, row, found_at);
  // The status comes first, since a failed read during the comparisons makes the search's own
  // answer meaningless.
  if (!CheckStatus(status) || !found) return false;
  if (position) *position = found_at;
  if (record_id) *record_id = row.At(found_at);
  return true;
}
