#include "QX_DbIndex.h"

#include "QX_Assert.h"
#include "QX_Buffer.h"
#include "QX_DbTable.h"
#include "QX_DbUtility.h"
#include "QX_Status.h"

#include <cstring>

namespace {
const int32_t kOffsetIndexId = 0;
const int32_t kOffsetCapacity = 4;
const int32_t kOffsetCount = 8;

int32_t EntryOffset(int32_t position) { return QX_DbIndex::kRowHeader + 4 * position; }
}  // namespace

QX_DbIndex::QX_DbIndex(QX_DbTable* table, int32_t index_id)
    : mTable(table), mIndexId(index_id), mRowUniqueId(-1), mRowPosition(-1) {}

void QX_DbIndex::RecordUpdate(QX_Status& status, QX_Record* record) {
  RecordDelete(status, record);
  if (status.Ok()) RecordInsert(status, record);
}

int32_t QX_DbIndex::RowWord(const uint8_t* row, int32_t offset) {
  int32_t value;
  memcpy(&value, row + offset, sizeof value);
  return value;
}

int32_t QX_DbIndex::RecordIdx() {
  if (mRowPosition == -1) mRowPosition = mTable->IndexRecordIdx(this);
  return mRowPosition;
}

bool QX_DbIndex::CheckStatus(QX_Status& status) { return mTable->CheckStatus(status); }

QX_Ref<QX_DbMemRecord> QX_DbIndex::LoadRow(QX_Status& status, int32_t position, bool read_only) {
  QX_Ref<QX_DbMemRecord> mem_record;
  mTable->NewMemRecord(mem_record);
  mTable->MemRecordRead(status, position, mem_record.Get(), read_only);
  if (!CheckStatus(status)) return QX_Ref<QX_DbMemRecord>();
  const QX_DbRecordSlot* slot = mem_record->mDbRecord.Get();
  const int32_t room = (slot->mLength - kRowHeader) / 4;
  if (slot->mLength >= kRowHeader) {
    const int32_t capacity = RowWord(slot->mData.Data(), kOffsetCapacity);
    const int32_t count = RowWord(slot->mData.Data(), kOffsetCount);
    if (count >= 0 && count <= capacity && capacity <= room) return mem_record;
  }
  status.SetDesc(QXU_Format("Row %ld of index %ld is damaged: its count or capacity does not fit its %ld bytes.",
                            static_cast<long>(position), static_cast<long>(mIndexId),
                            static_cast<long>(slot->mLength)));
  CheckStatus(status);
  return QX_Ref<QX_DbMemRecord>();
}

int32_t QX_DbIndex::Count(QX_Status& status) {
  QX_Ref<QX_DbMemRecord> row = LoadRow(status, RecordIdx(), true);
  return row.IsSet() ? RowWord(row->Data(), kOffsetCount) : -1;
}

void QX_DbIndex::CreateRows(QX_Status& status) {
  const int32_t size = EntryOffset(kRowCapacity);
  QX_Ref<QX_DbMemRecord> mem_record;
  mTable->NewMemRecord(mem_record);
  int32_t position = -1;
  mTable->MemRecordInsert(status, size, mem_record.Get(), &position);
  if (!CheckStatus(status)) return;
  const bool native = mTable->IsNativeByteOrder();
  uint8_t* row = mem_record->Data();
  SetRowIndexId(status, row, native ? mIndexId : QX_DbUtility::NetOrder32(mIndexId));
  if (status.Ok()) SetRowCount(status, row, 0);
  if (status.Ok()) SetRowCapacity(status, row, native ? kRowCapacity : QX_DbUtility::NetOrder32(kRowCapacity));
  if (!status.Ok()) return;
  mTable->MemRecordWrite(status, position, mem_record.Get());
  if (!CheckStatus(status)) return;
  mRowUniqueId = static_cast<int32_t>(mTable->RecordUniqueId(status, position));
  CheckStatus(status);
}

bool QX_DbIndex::SerializeIn(const uint8_t*& pch, const uint8_t* end) {
  if (!pch || !end || end - pch < 4) return false;
  memcpy(&mRowUniqueId, pch, 4);
  pch += 4;
  return true;
}

void QX_DbIndex::SerializeOut(QX_Buffer& buffer) const {
  buffer.WriteAt(buffer.Length(), &mRowUniqueId, sizeof mRowUniqueId);
}

int QX_DbIndex::CompareEntry(const void* search, const void* entry) {
  const QX_DbIndexSearch* context = static_cast<const QX_DbIndexSearch*>(search);
  int32_t value;
  memcpy(&value, entry, sizeof value);
  int result = context->mIndex->CompareRecord(*context, value);
  return (result > 0) - (result < 0);
}

void QX_DbIndex::RowSetWord(QX_Status& status, uint8_t* row, int32_t offset, int32_t value) {
  mTable->MemRecordCopy(status, row, offset, &value, sizeof value);
  CheckStatus(status);
}

void QX_DbIndex::SetRowIndexId(QX_Status& status, uint8_t* row, int32_t id) { RowSetWord(status, row, kOffsetIndexId, id); }

void QX_DbIndex::SetRowCapacity(QX_Status& status, uint8_t* row, int32_t capacity) {
  RowSetWord(status, row, kOffsetCapacity, capacity);
}

void QX_DbIndex::SetRowCount(QX_Status& status, uint8_t* row, int32_t count) {
  RowSetWord(status, row, kOffsetCount, count);
}

void QX_DbIndex::RowInsertAt(QX_Status& status, uint8_t* row, int32_t position, int32_t value) {
  const int32_t count = RowWord(row, kOffsetCount);
  QX_ASSERT(position >= 0 && position <= count && count < RowWord(row, kOffsetCapacity));
  if (position < count) {
    mTable->MemRecordCopy(status, row, EntryOffset(position + 1), row + EntryOffset(position), 4 * (count - position));
    if (!CheckStatus(status)) return;
  }
  RowSetWord(status, row, EntryOffset(position), value);
  if (status.Ok()) SetRowCount(status, row, count + 1);
}

void QX_DbIndex::RowRemove(QX_Status& status, uint8_t* row, int32_t value) {
  const int32_t count = RowWord(row, kOffsetCount);
  int32_t position = 0;
  while (position < count && RowWord(row, EntryOffset(position)) != value) position++;
  if (position == count) return;
  if (position < count - 1) {
    mTable->MemRecordCopy(status, row, EntryOffset(position), row + EntryOffset(position + 1),
                          4 * (count - position - 1));
    if (!CheckStatus(status)) return;
  }
  SetRowCount(status, row, count - 1);
}

int32_t QX_DbIndex::RowIndexOf(QX_Status& status, int32_t value) {
  QX_Ref<QX_DbMemRecord> row = LoadRow(status, RecordIdx(), true);
  if (!row.IsSet()) return -1;
  const int32_t count = RowWord(row->Data(), kOffsetCount);
  for (int32_t position = 0; position < count; position++)
    if (RowWord(row->Data(), EntryOffset(position)) == value) return position;
  return -1;
}

int32_t QX_DbIndex::RowGetAt(QX_Status& status, int32_t position) {
  QX_Ref<QX_DbMemRecord> row = LoadRow(status, RecordIdx(), true);
  if (!row.IsSet()) return -1;
  const int32_t count = RowWord(row->Data(), kOffsetCount);
  QX_ASSERT(position >= 0 && position < count);
  return position >= 0 && position < count ? RowWord(row->Data(), EntryOffset(position)) : -1;
}

uint8_t* QX_DbIndex::RowMakeRoom(QX_Status& status, int32_t position, QX_DbMemRecord* mem_record) {
  uint8_t* row = mem_record->Data();
  const int32_t capacity = RowWord(row, kOffsetCapacity);
  if (RowWord(row, kOffsetCount) < capacity) return row;
  mTable->MemRecordWrite(status, position, mem_record);
  if (!CheckStatus(status)) return nullptr;
  mTable->MemRecordResize(status, position, EntryOffset(2 * capacity), mem_record);
  if (!CheckStatus(status)) return nullptr;
  row = mem_record->Data();
  SetRowCapacity(status, row, 2 * capacity);
  return status.Ok() ? row : nullptr;
}
