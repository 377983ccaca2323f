#include "QX_DbIndexInt32.h"

#include "QX_Assert.h"
#include "QX_Buffer.h"
#include "QX_DbIndexPrefixUse.h"
#include "QX_DbIndexRow.h"
#include "QX_DbIndexVirtualInt32.h"
#include "QX_DbTable.h"
#include "QX_FieldValue.h"
#include "QX_Record.h"
#include "QX_SchemaFieldSimple.h"
#include "QX_Status.h"

#include <algorithm>
#include <cstring>

QX_Seam<int32_t> QX_DbIndexInt32::sFlatMoveLimit{4096};

QX_DbIndexInt32::QX_DbIndexInt32(QX_DbTable* table, int32_t index_id, int32_t field_id, int32_t field_id_1,
                                 int32_t field_id_2)
    : QX_DbIndexSingle(table, index_id, field_id, field_id_1, field_id_2), mValueRowUniqueId(-1) {
  mPrefixFrom = 1;
}

QX_DbIndexVirtual* QX_DbIndexInt32::NewVirtualIndex(QX_Filter* filter) {
  return QX_NEW QX_DbIndexVirtualInt32(mTable, mIndexId, this, filter);
}

void QX_DbIndexInt32::CreateRows(QX_Status& status) {
  QX_DbIndex::CreateRows(status);
  if (!status.Ok()) return;
  const int32_t id_row = mRowUniqueId;
  QX_DbIndex::CreateRows(status);
  mValueRowUniqueId = mRowUniqueId;
  mRowUniqueId = id_row;
}

bool QX_DbIndexInt32::SerializeIn(const uint8_t*& pch, const uint8_t* end) {
  if (!QX_DbIndex::SerializeIn(pch, end) || end - pch < 4) return false;
  memcpy(&mValueRowUniqueId, pch, 4);
  pch += 4;
  return true;
}

void QX_DbIndexInt32::SerializeOut(QX_Buffer& buffer) const {
  QX_DbIndex::SerializeOut(buffer);
  buffer.WriteAt(buffer.Length(), &mValueRowUniqueId, sizeof mValueRowUniqueId);
}

int QX_DbIndexInt32::CompareRecord(const QX_DbIndexSearch& context, int32_t entry) {
  if (context.mInt32Key != entry) return context.mInt32Key < entry ? -1 : 1;
  if (!context.mIds || mSchemaFieldColl.Count() < 2) return 0;
  // The values row holds the first key field, equal here: the further
  // fields decide, by their prefixes when those tell.
  return QX_DbIndexSingle::CompareRecord(context, context.mIds->At(context.mProbeAt));
}

// Both rows change together, and in chunks once a scope's insert would move
// many entries of the flat rows: records whose keys repeat (a device slot of
// 0 for every record from QuickBooks) or come in no order land amid the rows,
// and each moved half of both. Rows changed near their end (record ids in
// the order given) stay flat, without a second copy of their entries.
void QX_DbIndexInt32::TakeIntoChunks(QX_DbMemRecord& ids, QX_DbMemRecord& values, int32_t position,
                                     QX_DbIndexRow& id_row, QX_DbIndexRow& value_row) {
  if (id_row.Form() || !mTable->DefersRowWrites() || id_row.Count() - position <= sFlatMoveLimit.Get()) return;
  id_row = RowOf(ids, true);
  value_row = RowOf(values, true);
}

void QX_DbIndexInt32::RecordInsert(QX_Status& status, QX_Record* record) {
  if (!Includes(record)) return;
  QX_DbMemRecord ids, values;
  if (!ReadRow(status, RecordIdx(), false, ids, false) || !ReadRow(status, ValueRowIdx(), false, values, false))
    return;
  // Both rows always grow together.
  if (!RowMakeRoom(status, RecordIdx(), &ids) || !RowMakeRoom(status, ValueRowIdx(), &values)) return;
  QX_FieldValue* field_0 = record->FieldBySchemaField(&QX_DbTable::UniqueIdField(), false);
  QX_ASSERT(field_0 != NULL);
  QX_FieldValue* field_1 = record->FieldBySchemaField(mSchemaFieldColl.GetAt(0), true);
  QX_ASSERT(field_1 != NULL);
  if (!field_0 || !field_1) return;
  // Outside a scope the rows are changed flat (a form left by one is laid
  // out first); within one they stay as they are until they go into chunks.
  const bool flat = !mTable->DefersRowWrites();
  QX_DbIndexRow id_row = RowOf(ids, flat);
  QX_DbIndexRow value_row = RowOf(values, flat);
  QX_DbIndexSearch context(status, this);
  context.mKeyRecord = record;
  context.mIds = &id_row;
  context.mRecordId = static_cast<int32_t>(field_0->GetUInt32());
  context.mInt32Key = field_1->GetInt32();
  QX_DbIndexPrefixUse prefixes(this, context, id_row, QX_DbIndexPrefixUse::kSearch);
  int32_t position;
  SearchEntries(context, value_row, position);
  if (!CheckStatus(status)) return;
  TakeIntoChunks(ids, values, position, id_row, value_row);
  RowInsertAt(status, id_row, position, context.mRecordId);
  if (status.Ok()) RowInsertAt(status, value_row, position, context.mInt32Key);
  if (!status.Ok()) return;
  if (QX_DbIndexPrefixes* column = prefixes.ForChange())
    column->Add(context.mRecordId, prefixes.HasEveryField(), context.mKey.prefix);
  // A recordset ordered by this index looks for the record next.
  SetHint(context.mRecordId, position);
  mTable->MemRecordWrite(status, RecordIdx(), &ids);
  if (CheckStatus(status)) mTable->MemRecordWrite(status, ValueRowIdx(), &values);
  CheckStatus(status);
}

void QX_DbIndexInt32::RecordDelete(QX_Status& status, QX_Record* record) {
  QX_DbMemRecord ids, values;
  if (!ReadRow(status, RecordIdx(), false, ids, false) || !ReadRow(status, ValueRowIdx(), false, values, false))
    return;
  QX_FieldValue* field_0 = record->FieldBySchemaField(&QX_DbTable::UniqueIdField(), false);
  QX_ASSERT(field_0 != NULL);
  if (!field_0) return;
  const int32_t unique_id = static_cast<int32_t>(field_0->GetUInt32());
  // A removal moves entries within a chunk once the rows are in chunks, and
  // does not put them there: removals come few in a scope, and rows taken
  // into chunks for them cost their memory twice.
  const bool flat = !mTable->DefersRowWrites();
  const QX_DbIndexRow id_row = RowOf(ids, flat);
  const QX_DbIndexRow value_row = RowOf(values, flat);
  QX_DbIndexSearch context(status, this);
  QX_DbIndexPrefixUse prefixes(this, context, id_row, QX_DbIndexPrefixUse::kRemoval);
  // The value row is in order: a record that still carries the value it was
  // placed by lies in that value's run, which the scan meets first.
  int32_t run = 0;
  if (QX_FieldValue* key = record->FieldBySchemaField(mSchemaFieldColl.GetAt(0), false)) {
    const int32_t value = key->GetInt32();
    if (value_row.Form()) {
      QX_DbIndexSearch bound(status, this);
      bound.mInt32Key = value;
      LowerBound(bound, value_row, run);
    } else {
      // Flat, the values compare as they lie, without a call per probe.
      const int32_t* sorted = value_row.Entries();
      run = static_cast<int32_t>(std::lower_bound(sorted, sorted + value_row.Count(), value) - sorted);
    }
  }
  const int32_t position = RowPositionOf(id_row, unique_id, run);
  if (position < 0) return;
  RowRemoveAt(status, id_row, position);
  if (status.Ok())
    if (QX_DbIndexPrefixes* column = prefixes.ForChange()) column->Remove(unique_id);
  // A value row shorter than its id row is damage the file check reports;
  // the entries it has still move with the ids.
  if (status.Ok() && position < value_row.Count()) RowRemoveAt(status, value_row, position);
  if (status.Ok()) mTable->MemRecordWrite(status, RecordIdx(), &ids);
  if (CheckStatus(status)) mTable->MemRecordWrite(status, ValueRowIdx(), &values);
  CheckStatus(status);
}

bool QX_DbIndexInt32::Find(QX_Status& status, int32_t* position, int32_t* record_id, QX_FieldValue* value,
                           QX_FieldValue* value_1, QX_FieldValue* value_2) {
  QX_ASSERT(value_1 == NULL && value_2 == NULL);
  QX_ASSERT(value != NULL && value ->SchemaField() == mSchemaFieldColl.GetAt(0));
  if (!value) return false;
  QX_DbTable::Hold hold(mTable, status);
  QX_DbMemRecord values;
  if (!ReadRow(status, ValueRowIdx(), true, values, false)) return false;
  QX_DbIndexSearch context(status, this);
  context.mInt32Key = value->GetInt32();
  int32_t found_at;
  if (!LowerBound(context, RowOf(values, false), found_at)) return false;
  if (position) *position = found_at;
  if (record_id) {
    *record_id = RowGetAt(status, found_at);
    if (!status.Ok()) return false;
  }
  return true;
}
