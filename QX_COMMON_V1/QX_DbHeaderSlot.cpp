/*
 * Moves the file's header between bytes and memory, and tests the free list against the slots and
 * records in use. Reading and writing take the same fields in the same order, with padding behind
 * the version strings that keeps the size fixed. Of the two collections only the offsets pass
 * through here, not the entries. The overlap test works on those entries and on the table slots,
 * so they must be loaded first.
 */
#include "QX_DbHeaderSlot.h"

#include "QX_DbUtility.h"

#include <algorithm>
#include <climits>
#include <utility>
#include <vector>

QX_DbHeaderSlot::QX_DbHeaderSlot(int32_t offset)
    : QX_DbSlot(offset),
      mVersion1(QXDB_VERSION),
      mVersion2(QXDB_VERSION),
      mNextSlotId(1),
      mEndOffset(0),
      mTableList(QX_NEW QX_DbSlotOffsetColl(QXDB_OFFSET_NEW)),
      mFreeList(QX_NEW QX_DbSlotFreelist(QXDB_OFFSET_NEW)) {}

QX_DbHeaderSlot::~QX_DbHeaderSlot() {
  // The array holds bare pointers, so the reference counted for each table slot is given back by
  // hand.
  for (int32_t i = 0; i < mTableSlots.Count(); i++) mTableSlots.GetAt(i)->Release();
}

bool QX_DbHeaderSlot::SerializeIn(const uint8_t*& pch, const uint8_t* end) {
  QX_String padding;
  if (!QX_DbSlot::SerializeIn(pch, end) || !QX_DbUtility::GetString(pch, end, mVersion1) ||
      !QX_DbUtility::GetString(pch, end, mVersion2) || !QX_DbUtility::GetString(pch, end, padding))
    return false;
  return QX_DbUtility::GetInt32(pch, end, mNextSlotId) && QX_DbUtility::GetInt32(pch, end, mEndOffset) &&
         QX_DbUtility::GetInt32(pch, end, mTableList->mOffset) && QX_DbUtility::GetInt32(pch, end, mFreeList->mOffset);
}

int32_t QX_DbHeaderSlot::GetSize() const {
  // The three strings with their terminators take 203 bytes whatever the versions are: two of 9
  // characters give 10 + 10 + 183.
  return kFrameSize + (mVersion1.Length() + 1) + (mVersion2.Length() + 1) +
         (kVersionRoom - mVersion1.Length() - mVersion2.Length() + 1) + 16;
}

bool QX_DbHeaderSlot::SerializeOut(uint8_t*& pch, const uint8_t* end) const {
  int32_t blanks = kVersionRoom - mVersion1.Length() - mVersion2.Length();
  // Versions too long for the room are refused before a byte is written.
  if (blanks < 0) return false;
  QX_String padding;
  padding.Fill(' ', blanks);
  return QX_DbSlot::SerializeOut(pch, end) && QX_DbUtility::PutString(pch, end, mVersion1) &&
         QX_DbUtility::PutString(pch, end, mVersion2) && QX_DbUtility::PutString(pch, end, padding) &&
         QX_DbUtility::PutInt32(pch, end, mNextSlotId) && QX_DbUtility::PutInt32(pch, end, mEndOffset) &&
         QX_DbUtility::PutInt32(pch, end, mTableList->mOffset) && QX_DbUtility::PutInt32(pch, end, mFreeList->mOffset);
}

bool QX_DbHeaderSlot::FreeRegionOverSlot(int32_t& offset, int32_t& table_id,
                                         const std::function<int32_t(int32_t offset)>& record_size) const {
  table_id = 0;
  // Regions as [start, end), by start. One without room is never taken.
  std::vector<std::pair<int64_t, int64_t>> regions;
  regions.reserve(static_cast<size_t>(mFreeList->Count()));
  for (int32_t i = 0; i < mFreeList->Count(); i++) {
    const QX_DbSlotEntry& entry = mFreeList->GetAt(i);
    // The key is the region's size and the value its offset; the end is summed in 64 bits so that
    // it cannot overflow.
    if (entry.mKey > 0) regions.emplace_back(entry.mValue, static_cast<int64_t>(entry.mValue) + entry.mKey);
  }
  if (regions.empty()) return false;
  std::sort(regions.begin(), regions.end());
  for (size_t i = 1; i < regions.size(); i++) {
    // Regions may touch but not overlap: after [100, 164) a start at 164 passes, one at 150 is
    // reported.
    if (regions[i].first >= regions[i - 1].second) continue;
    offset = static_cast<int32_t>(regions[i].first);
    return true;
  }
  // The regions being apart, only the last one that starts before the end
  // can reach into [start, end).
  auto overlaps = [&](int64_t start, int64_t end) {
    // Finds the first region that starts at or after end, then looks at the one before it. With
    // regions [100, 164) and [300, 364), a slot [150, 200) meets the first, while [164, 300) fits
    // between them.
    auto after = std::lower_bound(regions.begin(), regions.end(), std::make_pair(end, static_cast<int64_t>(INT64_MIN)));
    if (after == regions.begin() || (after - 1)->second <= start) return false;
    offset = static_cast<int32_t>((after - 1)->first);
    return true;
  };
  auto slot_overlaps = [&](const QX_DbSlot* slot) {
    // A slot counts for at least kGrain bytes, and one still at QXDB_OFFSET_NEW has no place in
    // the file to overlap.
    const int32_t size = slot->mAllocSize > kGrain ? slot->mAllocSize : kGrain;
    return slot->mOffset != QXDB_OFFSET_NEW && overlaps(slot->mOffset, static_cast<int64_t>(slot->mOffset) + size);
  };
  if (slot_overlaps(this) || slot_overlaps(mTableList.Get()) || slot_overlaps(mFreeList.Get())) return true;
  // Records as (offset, table id), by offset.
  std::vector<std::pair<int64_t, int32_t>> records;
  for (int32_t i = 0; i < mTableSlots.Count(); i++) {
    const QX_DbTableSlot* table_slot = mTableSlots.GetAt(i);
    if (slot_overlaps(table_slot) || slot_overlaps(table_slot->mRecordList.Get())) {
      table_id = table_slot->mTableId;
      return true;
    }
    const QX_DbSlotOffsetColl* list = table_slot->mRecordList.Get();
    for (int32_t r = 0; r < list->Count(); r++) records.emplace_back(list->GetAt(r).mValue, table_slot->mTableId);
  }
  std::sort(records.begin(), records.end());
  // Records do not overlap one another, so of those that start before a
  // region's end only the last can reach into it: from inside it, or with
  // its tail from before it.
  for (const std::pair<int64_t, int64_t>& region : regions) {
    auto after = std::lower_bound(records.begin(), records.end(), std::make_pair(region.second, INT32_MIN));
    if (after == records.begin()) continue;
    const std::pair<int64_t, int32_t>& record = *(after - 1);
    const int32_t size = std::max(kGrain, record_size(static_cast<int32_t>(record.first)));
    // For a region [200, 264), a record at 128 that takes 64 bytes ends at 192 and is clear of it;
    // one that takes 128 bytes ends at 256 and overlaps.
    if (record.first + size <= region.first) continue;
    offset = static_cast<int32_t>(region.first);
    table_id = record.second;
    return true;
  }
  return false;
}
