/*
 * Packs records end to end in one byte buffer and unpacks them by index. The constructor fixes
 * each field's bit position from the table's order; Add sets the bits and encodes the body, and
 * Read turns the bits back into the field list that the decoder is given. Both sides must
 * therefore go by the same order of mFields.
 */
#include "AP_CompactRecordList.h"

#include "QX_Assert.h"
#include "QX_DbUtility.h"
#include "QX_FieldValue.h"
#include "QX_Record.h"
#include "QX_SchemaTable.h"
#include "QX_SchemaField.h"
#include "QX_Status.h"

#include <algorithm>

AP_CompactRecordList::AP_CompactRecordList(const QX_SchemaTable* table) : mTable(table), mFlagBytes(0) {
  for (QX_SchemaFieldIter it = table->FieldIter(); !it.Eof(); it.Next()) {
    mPlaces.emplace(it.Current(), mFields.size());
    mFields.push_back(it.Current());
  }
  // Rounds up to whole bytes: 8 fields take 1, 9 take 2.
  mFlagBytes = (mFields.size() + 7) / 8;
}

void AP_CompactRecordList::Add(QX_Record& record) {
  const size_t start = mBytes.size();
  const size_t size = mFlagBytes + static_cast<size_t>(QX_DbUtility::RecordSize(mTable, &record));
  mBytes.resize(start + size, 0);
  // Taken after the resize, which may move the buffer and leave earlier pointers dangling.
  uint8_t* flags = mBytes.data() + start;
  // The record's values are walked once: asking the record for each of
  // the table's fields walked its values again for every field it lacked.
  for (QX_RecordFieldIter it = record.FieldIter(); !it.Eof(); it.Next()) {
    const auto place = mPlaces.find(it.Current()->SchemaField());
    // Place 10, for example, is bit 2 of byte 1.
    if (place != mPlaces.end()) flags[place->second / 8] |= static_cast<uint8_t>(1u << (place->second % 8));
  }
  uint8_t* end = mBytes.data() + mBytes.size();
  uint8_t* written = nullptr;
  const bool encoded = QX_DbUtility::RecordToBytes(mTable, &record, flags + mFlagBytes, end, &written);
  // RecordSize and RecordToBytes must agree to the byte, since the next record starts right behind
  // this one.
  QX_ASSERT(encoded && written == end);
  mStarts.push_back(start);
}

void AP_CompactRecordList::Read(int32_t index, QX_Record& record,
                                const std::vector<const QX_SchemaField*>* only) const {
  record.DeleteFields();
  const size_t start = mStarts[static_cast<size_t>(index)];
  // The last record has no successor and ends with the buffer.
  const size_t next = static_cast<size_t>(index) + 1 < mStarts.size() ? mStarts[index + 1] : mBytes.size();
  const uint8_t* flags = mBytes.data() + start;
  std::vector<const QX_SchemaField*> held;
  for (size_t f = 0; f < mFields.size(); ++f) {
    if (!(flags[f / 8] & (1u << (f % 8)))) continue;
    if (!only || std::find(only->begin(), only->end(), mFields[f]) != only->end()) held.push_back(mFields[f]);
  }
  // With no field to restore, the record stays emptied.
  if (held.empty()) return;
  // The bytes were written by Add in this process: they always read back.
  QX_Status status;
  const bool decoded = QX_DbUtility::RecordFromBytes(status, mTable, &record, flags + mFlagBytes,
                                                     mBytes.data() + next, nullptr, &held);
  QX_ASSERT(decoded && status.Ok());
}

QX_Ref<QX_Record> AP_CompactRecordList::Record(int32_t index) const {
  QX_Ref<QX_Record> record(QX_NEW QX_Record());
  Read(index, *record);
  return record;
}
