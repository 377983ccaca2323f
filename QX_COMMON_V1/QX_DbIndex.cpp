/*
 * Keeps an index as a row: a record of the table with a short header and the ids of the indexed
 * records in key order. An operation loads the row through the table, where ReadRow checks that it
 * is this index's own, takes a view of it with RowOf, and searches or changes the entries through
 * that view. Searches compare the sought key with the record that a probed entry names. Failures
 * of the table's calls go through its CheckStatus, which may let the file go. The row's position
 * and the last place found are cached between calls.
 */
#include "QX_DbIndex.h"

#include "QX_Assert.h"
#include "QX_Buffer.h"
#include "QX_DbIndexRow.h"
#include "QX_DbIndexRowForm.h"
#include "QX_DbIndexVirtual.h"
#include "QX_DbRecordIter.h"
#include "QX_DbRecordSlot.h"
#include "QX_DbTable.h"
#include "QX_DbUtility.h"
#include "QX_FieldValue.h"
#include "QX_Filter.h"
#include "QX_FilterFrom.h"
#include "QX_FilterOrderBy.h"
#include "QX_FilterWhere.h"
#include "QX_Log.h"
#include "QX_Record.h"
#include "QX_SchemaTable.h"
#include "QX_Status.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

namespace {
const int32_t kOffsetIndexId = 0;
const int32_t kOffsetCapacity = 4;
const int32_t kOffsetCount = 8;

int32_t EntryOffset(int32_t position) { return QX_DbIndex::kRowHeader + 4 * position; }
}  // namespace

QX_DbIndex::QX_DbIndex(QX_DbTable* table, int32_t index_id)
    : mTable(table), mIndexId(index_id), mRowUniqueId(-1), mRowPosition(-1), mHint(~0ull) {}

void QX_DbIndex::RecordUpdate(QX_Status& status, QX_Record* record) {
  RecordDelete(status, record);
  if (status.Ok()) RecordInsert(status, record);
}

int32_t QX_DbIndex::RecordIdx() {
  if (mRowPosition == -1) mRowPosition = mTable->IndexRecordIdx(this);
  return mRowPosition;
}

bool QX_DbIndex::CheckStatus(QX_Status& status) { return mTable->CheckStatus(status); }

QX_Ref<QX_DbMemRecord> QX_DbIndex::LoadRow(QX_Status& status, int32_t position, bool read_only, bool lay_out) {
  QX_Ref<QX_DbMemRecord> mem_record;
  mTable->NewMemRecord(mem_record);
  return ReadRow(status, position, read_only, *mem_record.Get(), lay_out) ? mem_record : QX_Ref<QX_DbMemRecord>();
}

bool QX_DbIndex::ReadRow(QX_Status& status, int32_t position, bool read_only, QX_DbMemRecord& mem_record,
                         bool lay_out) {
  mTable->MemRecordRead(status, position, &mem_record, read_only);
  if (!CheckStatus(status)) return false;
  const QX_DbRecordSlot* slot = mem_record.mDbRecord.Get();
  // A position that holds a data record (or another index's row) must never
  // be taken for this index's row.
  if (IsRowOf(slot, mIndexId)) {
    // A caller that passes lay_out as false must read the entries through RowOf, since newer ones
    // may stand in the row's form and not in its bytes.
    if (lay_out) slot->LayOut();
    return true;
  }
  status.SetDesc(QXU_Format("*** Row %ld of index %ld in table '%s' is damaged: it is not an index row of %ld bytes "
                            "that this index wrote ***",
                            static_cast<long>(position), static_cast<long>(mIndexId),
                            mTable->SchemaTable() ? mTable->SchemaTable()->Name().c_str() : "",
                            static_cast<long>(slot->mLength)));
  CheckStatus(status);
  return false;
}

// The length is checked before the header is read, and the capacity is bounded by a division
// before EntryOffset multiplies it, so a damaged value cannot overflow. A capacity of 100 then
// needs a length of exactly kRowHeader + 400.
bool QX_DbIndex::IsRowOf(const QX_DbRecordSlot* slot, int32_t index_id) {
  if (slot->mLength < kRowHeader || static_cast<int32_t>(slot->mData.Length()) < slot->mLength) return false;
  const uint8_t* row = slot->mData.Data();
  const int32_t capacity = RowWord(row, kOffsetCapacity);
  const int32_t count = RowWord(row, kOffsetCount);
  return RowWord(row, kOffsetIndexId) == index_id && capacity >= 0 && capacity <= (slot->mLength - kRowHeader) / 4 &&
         slot->mLength == EntryOffset(capacity) && count >= 0 && count <= capacity;
}

int32_t QX_DbIndex::Count(QX_Status& status) {
  // The count is kept in the bytes even while the entries stand in a form, so the row need not be
  // laid out.
  QX_DbMemRecord row;
  return ReadRow(status, RecordIdx(), true, row, false) ? RowWord(row.Data(), kOffsetCount) : -1;
}

// A change under deferred writes builds a form from the bytes, unless there is one, and the edits
// go there. A change without them first lays an existing form out into the bytes and drops it, or
// it would go stale beside the edited bytes. A mere read uses the form if there is one.
QX_DbIndexRow QX_DbIndex::RowOf(QX_DbMemRecord& mem_record, bool change) {
  QX_DbRecordSlot* slot = mem_record.mDbRecord.Get();
  if (change && mTable->DefersRowWrites()) {
    if (!slot->mForm.IsSet()) slot->mForm = QX_NEW QX_DbIndexRowForm(slot->mData.Data());
  } else if (change && slot->mForm.IsSet()) {
    slot->LayOut();
    slot->mForm = nullptr;
  }
  return QX_DbIndexRow(slot->mData.Data(), static_cast<QX_DbIndexRowForm*>(slot->mForm.Get()));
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
  // Zero is the same in both byte orders, so only the other two words are converted.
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

int QX_DbIndex::CompareAt(const QX_DbIndexSearch& context, const QX_DbIndexRow& row, int32_t position) {
  context.mProbeAt = position;
  context.mProbes++;
  const int result = context.mIndex->CompareRecord(context, row.At(position));
  // A positive result means that the sought key sorts after the entry; 7 becomes 1 and -3 becomes
  // -1.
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

// The row must have room for one more entry, which RowMakeRoom sees to. With a form the entry goes
// into the form, and the bytes take only the new count.
void QX_DbIndex::RowInsertAt(QX_Status& status, const QX_DbIndexRow& view, int32_t position, int32_t value) {
  uint8_t* row = view.Bytes();
  const int32_t count = RowWord(row, kOffsetCount);
  QX_ASSERT(position >= 0 && position <= count && count < RowWord(row, kOffsetCapacity));
  if (QX_DbIndexRowForm* form = view.Form()) {
    form->InsertAt(position, value);
    SetRowCount(status, row, count + 1);
    return;
  }
  // To put 7 at position 1 of 5 8 9, the two entries 8 9 move up by 4 bytes and 7 takes the gap.
  // The count goes up last, so a failed step leaves the old count.
  if (position < count) {
    mTable->MemRecordCopy(status, row, EntryOffset(position + 1), row + EntryOffset(position), 4 * (count - position));
    if (!CheckStatus(status)) return;
  }
  RowSetWord(status, row, EntryOffset(position), value);
  if (status.Ok()) SetRowCount(status, row, count + 1);
}

int32_t QX_DbIndex::RowPositionOf(const QX_DbIndexRow& row, int32_t value, int32_t from) {
  const int32_t count = row.Count();
  const uint64_t hint = mHint.load(std::memory_order_relaxed);
  const int32_t hinted = static_cast<int32_t>(hint & 0xFFFFFFFFu);
  // The hint may be stale, so it counts only if its position is in range and the entry there still
  // holds the value.
  if (static_cast<int32_t>(hint >> 32) == value && hinted >= 0 && hinted < count && row.At(hinted) == value)
    return hinted;
  int32_t position;
  if (row.Form()) {
    position = row.Form()->Entries().PositionOf(value, from);
    if (position < 0) return -1;
  } else {
    const int32_t* entries = row.Entries();
    if (from < 0 || from > count) from = 0;
    // FindEntry returns the length it was given when it finds nothing. With 10 entries, from 6 and
    // the value at 2, the first search covers 6 to 9 and ends at 10; the second covers 0 to 5 and
    // returns 2.
    position = from + QX_DbIndexRowChunks::FindEntry(entries + from, count - from, value);
    if (position == count) {
      position = QX_DbIndexRowChunks::FindEntry(entries, from, value);
      if (position == from) return -1;
    }
  }
  SetHint(value, position);
  return position;
}

void QX_DbIndex::SetHint(int32_t value, int32_t position) {
  // Value and position share one atomic word, so a reader never pairs the value of one store with
  // the position of another. Value 7 at position 3 gives 0x0000000700000003.
  mHint.store(static_cast<uint64_t>(static_cast<uint32_t>(value)) << 32 | static_cast<uint32_t>(position),
              std::memory_order_relaxed);
}

void QX_DbIndex::RowRemove(QX_Status& status, const QX_DbIndexRow& row, int32_t value) {
  const int32_t position = RowPositionOf(row, value);
  if (position >= 0) RowRemoveAt(status, row, position);
}

void QX_DbIndex::RowRemoveAt(QX_Status& status, const QX_DbIndexRow& view, int32_t position) {
  uint8_t* row = view.Bytes();
  const int32_t count = RowWord(row, kOffsetCount);
  QX_ASSERT(position >= 0 && position < count);
  if (position < 0 || position >= count) return;
  if (QX_DbIndexRowForm* form = view.Form()) {
    form->RemoveAt(position);
    SetRowCount(status, row, count - 1);
    return;
  }
  if (position < count - 1) {
    mTable->MemRecordCopy(status, row, EntryOffset(position), row + EntryOffset(position + 1),
                          4 * (count - position - 1));
    if (!CheckStatus(status)) return;
  }
  SetRowCount(status, row, count - 1);
}

int32_t QX_DbIndex::RowIndexOf(QX_Status& status, int32_t value) {
  QX_DbMemRecord row;
  return ReadRow(status, RecordIdx(), true, row, false) ? RowPositionOf(RowOf(row, false), value) : -1;
}

int32_t QX_DbIndex::RowGetAt(QX_Status& status, int32_t position) {
  QX_DbMemRecord mem_record;
  if (!ReadRow(status, RecordIdx(), true, mem_record, false)) return -1;
  const QX_DbIndexRow row = RowOf(mem_record, false);
  QX_ASSERT(position >= 0 && position < row.Count());
  return position >= 0 && position < row.Count() ? row.At(position) : -1;
}

uint8_t* QX_DbIndex::RowMakeRoom(QX_Status& status, int32_t position, QX_DbMemRecord* mem_record) {
  uint8_t* row = mem_record->Data();
  const int32_t capacity = RowWord(row, kOffsetCapacity);
  if (RowWord(row, kOffsetCount) < capacity) return row;
  // The row is full: its content is written first, then the record grows to twice the capacity, as
  // from 100 to 200 entries.
  mTable->MemRecordWrite(status, position, mem_record);
  if (!CheckStatus(status)) return nullptr;
  mTable->MemRecordResize(status, position, EntryOffset(2 * capacity), mem_record);
  if (!CheckStatus(status)) return nullptr;
  // The resize may have replaced the bytes, so the pointer is fetched anew. IsRowOf accepts a row
  // only when its length fits its capacity exactly, so the capacity word must follow the resize.
  row = mem_record->Data();
  SetRowCapacity(status, row, 2 * capacity);
  return status.Ok() ? row : nullptr;
}

QX_DbRecordIter* QX_DbIndex::CreateRecordIter(QX_Status& status, QX_Filter* filter) {
  if (!filter->OrderBy() || filter->OrderBy()->IndexId() != mIndexId) return nullptr;
  if (filter->Where() && !CanApply(status, filter)) return nullptr;
  QX_DbRecordIter* iter = QX_NEW QX_DbRecordIter(mTable, this, false, filter);
  if (filter->Where()) {
    QX_DbIndexVirtual* selection = NewVirtualIndex(filter);
    mTable->AddIndex(selection);
    iter->SetIndex(selection, true);
  }
  return iter;
}

bool QX_DbIndex::CanApply(QX_Status& status, QX_Filter* filter) {
  const QX_SchemaField* keys[kMaxKeys];
  const int32_t key_count = GetKeyFields(keys, kMaxKeys);
  if (filter->Where()->LeadsKeys(keys, key_count)) return true;
  RefuseWhere(status, filter);
  return false;
}

void QX_DbIndex::RefuseWhere(QX_Status& status, QX_Filter* filter) {
  QX_SchemaTable* schema_table = filter->From() ? filter->From()->SchemaTable() : mTable->SchemaTable();
  const QX_String text = QXU_Format(
      "*** An attempt to access database '%s' failed because index '%ld' cannot select the records that the "
      "filter asks for.  Please report the circumstances of this error to Support ***",
      schema_table ? schema_table->Name().c_str() : "", static_cast<long>(mIndexId));
  QXU_Log("%s", text.c_str());
  // The failure is not passed to CheckStatus here: it tells of the filter, not of the file.
  status.SetDesc(text);
}

QX_DbIndexVirtual* QX_DbIndex::NewVirtualIndex(QX_Filter* filter) {
  return QX_NEW QX_DbIndexVirtual(mTable, mIndexId, this, filter);
}

// The defaults here and in CompareKeys suit an index without key fields: it names no keys, and any
// two records compare equal.
int32_t QX_DbIndex::GetKeyFields(const QX_SchemaField**, int32_t) const { return 0; }

int QX_DbIndex::CompareKeys(QX_Record*, QX_Record*) const { return 0; }

int QX_DbIndex::CompareTexts(const QX_SchemaField* field, const char* a, const char* b) const {
  QX_Ref<QX_Record> key(QX_NEW QX_Record(mTable));
  QX_Ref<QX_Record> stored(QX_NEW QX_Record(mTable));
  key->FieldBySchemaField(field, true)->SetString(a);
  stored->FieldBySchemaField(field, true)->SetString(b);
  return CompareKeys(key.Get(), stored.Get());
}

// Tries a key that the table keeps, then one read into the context; an index that does not compare
// stored keys reads the key fields into a record instead. A failed read returns 0 as if the keys
// were equal, so the context's status must be checked before a search result is used.
int QX_DbIndex::CompareProbe(const QX_DbIndexSearch& context, int32_t record_id) {
  const uint32_t id = static_cast<uint32_t>(record_id);
  context.mKeyReads++;
  if (ComparesKeys()) {
    int result = 0;
    const auto compare = [&](const QX_DbKeyView& stored) { result = CompareWithKey(context.mKeyRecord, stored); };
    if (mTable->ReadKeptKey(id, compare)) return result;
    return mTable->ProbeKey(context.mStatus, id, this, context.KeepsProbe(), context.mStored)
               ? CompareWithKey(context.mKeyRecord, context.mStored.View())
               : 0;
  }
  QX_Ref<QX_Record> stored = mTable->ReadKeyFields(context.mStatus, id, this);
  return stored.IsSet() ? CompareKeys(context.mKeyRecord, stored.Get()) : 0;
}

QX_Record* QX_DbIndex::NewKeyRecord(QX_FieldValue* value, QX_FieldValue* value_1, QX_FieldValue* value_2) {
  QX_Record* key = QX_NEW QX_Record(mTable);
  for (QX_FieldValue* given : {value, value_1, value_2}) {
    if (!given) continue;
    QX_FieldValue* field = key->FieldBySchemaField(given->SchemaField(), true);
    if (field) field->Assign(*given);
  }
  return key;
}

// Finds the first entry not below the sought key, or the row's count. For 20 in 10 20 20 30 it
// probes positions 2 and 1, both equal, then 0, which is lower, and ends at position 1 with true.
bool QX_DbIndex::LowerBound(const QX_DbIndexSearch& context, const QX_DbIndexRow& row, int32_t& position) {
  int32_t lo = 0, hi = row.Count();
  bool equal = false;
  while (lo < hi) {
    const int32_t mid = lo + (hi - lo) / 2;
    const int result = CompareAt(context, row, mid);
    if (result > 0) {
      lo = mid + 1;
    } else {
      hi = mid;
      if (result == 0) equal = true;
    }
  }
  // The entry at lo (when there is one) was the last probe that lowered hi:
  // had it compared equal, equal would be set, so it needs no second read.
  position = lo;
  return equal;
}

// Stops at the first probe that is equal, which need not be the first of several equal entries: 20
// in 20 20 20 30 gives position 1. With no match, position is where the key belongs: 35 in 10 20
// 30 40 probes 1, 2 and 3 and gives 3.
bool QX_DbIndex::SearchEntries(const QX_DbIndexSearch& context, const QX_DbIndexRow& row, int32_t& position) {
  // The halving of the table's binary search, by position: an insert lands
  // among equal keys where it always has.
  const int32_t count = row.Count();
  position = count;
  if (count <= 0) return false;
  int32_t lo = 0, n = count;
  while (n >= 2) {
    const int32_t below = n % 2 ? n / 2 : n / 2 - 1;
    const int result = CompareAt(context, row, lo + below);
    if (result == 0) {
      position = lo + below;
      return true;
    }
    if (result < 0) {
      n = below;
    } else {
      lo += below + 1;
      n = n / 2;
    }
  }
  // When n fell to 0, lo is the entry just probed, still inside the row, and comparing it again
  // gives lo as the position.
  const int result = CompareAt(context, row, lo);
  if (result <= 0) {
    position = lo;
    return result == 0;
  }
  position = lo + 1;
  return false;
}
