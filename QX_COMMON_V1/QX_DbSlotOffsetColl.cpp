#include "QX_DbSlotOffsetColl.h"

#include "QX_DbTable.h"
#include "QX_DbUtility.h"

#include <algorithm>

namespace {

// The sign of key minus the entry's key, without the overflow of a plain
// subtraction on damaged values.
int CompareKey(const void* key, const void* element) {
  int32_t a = *static_cast<const int32_t*>(key), b = static_cast<const QX_DbSlotEntry*>(element)->mKey;
  return (a > b) - (a < b);
}

// Room kept in memory beyond the entries read, for the inserts to come.
const int32_t kSpareEntries = 50;

}  // namespace

bool QX_DbSlotOffsetColl::SerializeIn(const uint8_t*& pch, const uint8_t* end) {
  int32_t count;
  if (!QX_DbSlot::SerializeIn(pch, end) || !QX_DbUtility::GetInt32(pch, end, count)) return false;
  // The count is bounded by the frame: entries and the pad length must fit.
  if (count < 0 || count > (end - pch - 4) / 8) return false;
  mEntries.RemoveAll();
  mEntries.Reserve(count + kSpareEntries);
  for (int32_t i = 0; i < count; i++) {
    QX_DbSlotEntry entry;
    QX_DbUtility::GetInt32(pch, end, entry.mKey);
    QX_DbUtility::GetInt32(pch, end, entry.mValue);
    mEntries.Add(entry);
  }
  if (!QX_DbUtility::GetInt32(pch, end, mPadLength) || mPadLength < 0 || mPadLength > end - pch) return false;
  pch += mPadLength;
  return true;
}

bool QX_DbSlotOffsetColl::SerializeOut(uint8_t*& pch, const uint8_t* end) const {
  if (!QX_DbSlot::SerializeOut(pch, end) || !QX_DbUtility::PutInt32(pch, end, Count())) return false;
  for (int32_t i = 0; i < Count(); i++) {
    if (!QX_DbUtility::PutInt32(pch, end, GetAt(i).mKey) || !QX_DbUtility::PutInt32(pch, end, GetAt(i).mValue))
      return false;
  }
  if (!QX_DbUtility::PutInt32(pch, end, mPadLength) || mPadLength < 0 || mPadLength > end - pch) return false;
  // The writer's buffer is zeroed, so the padding needs no bytes of its own.
  pch += mPadLength;
  return true;
}

QX_DbSlotEntry* QX_DbSlotOffsetColl::Search(int32_t key, bool& found) const {
  const void* position = nullptr;
  found = Count() > 0 && QX_DbTable::BinarySearch(&key, &GetAt(0), Count(), sizeof(QX_DbSlotEntry), CompareKey,
                                                  &position);
  return static_cast<QX_DbSlotEntry*>(const_cast<void*>(position));
}

void QX_DbSlotOffsetColl::Add(const QX_DbSlotEntry& entry) { mEntries.InsertAt(UpperBound(entry.mKey), entry); }

QX_DbSlotEntry* QX_DbSlotOffsetColl::Find(int32_t key) const {
  bool found;
  QX_DbSlotEntry* at = Search(key, found);
  return found ? at : nullptr;
}

int32_t QX_DbSlotOffsetColl::IndexOf(int32_t key) const {
  QX_DbSlotEntry* at = Find(key);
  return at ? static_cast<int32_t>(at - &GetAt(0)) : -1;
}

int32_t QX_DbSlotOffsetColl::LowerBound(int32_t key) const {
  if (Count() == 0) return 0;
  const QX_DbSlotEntry* first = &GetAt(0);
  return static_cast<int32_t>(
      std::lower_bound(first, first + Count(), key, [](const QX_DbSlotEntry& e, int32_t k) { return e.mKey < k; }) -
      first);
}

int32_t QX_DbSlotOffsetColl::UpperBound(int32_t key) const {
  if (Count() == 0) return 0;
  const QX_DbSlotEntry* first = &GetAt(0);
  return static_cast<int32_t>(
      std::upper_bound(first, first + Count(), key, [](int32_t k, const QX_DbSlotEntry& e) { return k < e.mKey; }) -
      first);
}

void QX_DbSlotOffsetColl::Remove(int32_t key) {
  int32_t idx = IndexOf(key);
  if (idx >= 0) RemoveAt(idx);
}
