#include "QX_DbIndexInt32.h"

#include "QX_Assert.h"
#include "QX_Buffer.h"
#include "QX_DbIndexRow.h"
#include "QX_DbIndexVirtualInt32.h"
#include "QX_DbTable.h"
#include "QX_FieldValue.h"
#include "QX_Record.h"
#include "QX_SchemaFieldSimple.h"
#include "QX_Status.h"

#include <algorithm>
#include <cstring>

QX_DbIndexInt32::QX_DbIndexInt32(QX_DbTable* table, int32_t index_id, int32_t field_id, int32_t field_id_1,
                                 int32_t field_id_2)
    : QX_DbIndexSingle(table, index_id, field_id, field_id_1, field_id_2), mValueRowUniqueId(-1) {}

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
  if (!context.mEntries || mSchemaFieldColl.Count() < 2) return 0;
  // The values row holds the first key field, equal here: the further
  // fields decide.
  return CompareProbe(context, context.mEntries[context.mProbe - context.mSecondEntries]);
}

void QX_DbIndexInt32::RecordInsert(QX_Status& status, QX_Record* record) {
  if (!Includes(record)) return;
  QX_Ref<QX_DbMemRecord> ids = LoadRow(status, RecordIdx(), false);
  if (!ids.IsSet()) return;
  QX_Ref<QX_DbMemRecord> values = LoadValueRow(status, false);
  if (!values.IsSet()) return;
  // Both rows always grow together.
  uint8_t* id_row = RowMakeRoom(status, RecordIdx(), ids.Get());
  uint8_t* value_row = id_row ? RowMakeRoom(status, ValueRowIdx(), values.Get()) : nullptr;
  if (!value_row) return;
  QX_FieldValue* field_0 = record->FieldBySchemaField(&QX_DbTable::UniqueIdField(), false);
  QX_ASSERT(field_0 != NULL);
  QX_FieldValue* field_1 = record->FieldBySchemaField(mSchemaFieldColl.GetAt(0), true);
  QX_ASSERT(field_1 != NULL);
  if (!field_0 || !field_1) return;
  QX_DbIndexSearch context(status, this);
  context.mKeyRecord = record;
  context.mEntries = RowEntries(id_row);
  context.mRecordId = static_cast<int32_t>(field_0->GetUInt32());
  context.mSecondEntries = RowEntries(value_row);
  context.mInt32Key = field_1->GetInt32();
  int32_t position;
  SearchEntries(context, QX_DbIndexRow(value_row, nullptr), position);
  if (!CheckStatus(status)) return;
  RowInsertAt(status, QX_DbIndexRow(id_row, nullptr), position, context.mRecordId);
  if (status.Ok()) RowInsertAt(status, QX_DbIndexRow(value_row, nullptr), position, context.mInt32Key);
  if (status.Ok()) mTable->MemRecordWrite(status, RecordIdx(), ids.Get());
  if (CheckStatus(status)) mTable->MemRecordWrite(status, ValueRowIdx(), values.Get());
  CheckStatus(status);
}

void QX_DbIndexInt32::RecordDelete(QX_Status& status, QX_Record* record) {
  QX_Ref<QX_DbMemRecord> ids = LoadRow(status, RecordIdx(), false);
  if (!ids.IsSet()) return;
  QX_Ref<QX_DbMemRecord> values = LoadValueRow(status, false);
  if (!values.IsSet()) return;
  QX_FieldValue* field_0 = record->FieldBySchemaField(&QX_DbTable::UniqueIdField(), false);
  QX_ASSERT(field_0 != NULL);
  if (!field_0) return;
  uint8_t* id_row = ids->Data();
  uint8_t* value_row = values->Data();
  const int32_t unique_id = static_cast<int32_t>(field_0->GetUInt32());
  const int32_t count = RowCountOf(id_row);
  // The value row is in order: a record that still carries the value it was
  // placed by lies in that value's run, which the scan meets first.
  QX_FieldValue* key = record->FieldBySchemaField(mSchemaFieldColl.GetAt(0), false);
  const int32_t* sorted = RowEntries(value_row);
  const int32_t sorted_count = std::min(count, RowCountOf(value_row));
  const int32_t run =
      key ? static_cast<int32_t>(std::lower_bound(sorted, sorted + sorted_count, key->GetInt32()) - sorted) : 0;
  const int32_t position = RowPositionOf(QX_DbIndexRow(id_row, nullptr), unique_id, run);
  if (position < 0) return;
  const int32_t later = 4 * (count - position - 1);
  const int32_t at = kRowHeader + 4 * position;
  if (later > 0) {
    mTable->MemRecordCopy(status, id_row, at, id_row + at + 4, later);
    if (CheckStatus(status)) mTable->MemRecordCopy(status, value_row, at, value_row + at + 4, later);
    if (!CheckStatus(status)) return;
  }
  SetRowCount(status, id_row, count - 1);
  if (status.Ok()) SetRowCount(status, value_row, count - 1);
  if (status.Ok()) mTable->MemRecordWrite(status, RecordIdx(), ids.Get());
  if (CheckStatus(status)) mTable->MemRecordWrite(status, ValueRowIdx(), values.Get());
  CheckStatus(status);
}

bool QX_DbIndexInt32::Find(QX_Status& status, int32_t* position, int32_t* record_id, QX_FieldValue* value,
                           QX_FieldValue* value_1, QX_FieldValue* value_2) {
  QX_ASSERT(value_1 == NULL && value_2 == NULL);
  QX_ASSERT(value != NULL && value ->SchemaField() == mSchemaFieldColl.GetAt(0));
  if (!value) return false;
  QX_DbTable::Hold hold(mTable, status);
  QX_DbMemRecord values;
  if (!ReadValueRow(status, values)) return false;
  QX_DbIndexSearch context(status, this);
  context.mInt32Key = value->GetInt32();
  int32_t found_at;
  if (!LowerBound(context, QX_DbIndexRow(values.Data(), nullptr), found_at)) return false;
  if (position) *position = found_at;
  if (record_id) {
    *record_id = RowGetAt(status, found_at);
    if (!status.Ok()) return false;
  }
  return true;
}
