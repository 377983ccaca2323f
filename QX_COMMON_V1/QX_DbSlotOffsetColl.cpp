#include "QX_DbSlotOffsetColl.h"

#include "QX_DbUtility.h"

#include <algorithm>

namespace {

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

void QX_DbSlotOffsetColl::Add(const QX_DbSlotEntry& entry) { mEntries.InsertAt(UpperBound(entry.mKey), entry); }

QX_DbSlotEntry* QX_DbSlotOffsetColl::Find(int32_t key) const {
  const int32_t at = LowerBound(key);
  return at < Count() && GetAt(at).mKey == key ? &GetAt(at) : nullptr;
}

int32_t QX_DbSlotOffsetColl::IndexOf(int32_t key) const {
  QX_DbSlotEntry* at = Find(key);
  return at ? static_cast<int32_t>(at - &GetAt(0)) : -1;
}

int32_t QX_DbSlotOffsetColl::LowerBound(int32_t key) const {
  if (Count() == 0) return 0;
  // Every read of a record searches its table's list for its slot id: the
  // halves are chosen by a conditional move, not a branch, which a random
  // id mispredicts every other step.
  const QX_DbSlotEntry* base = &GetAt(0);
  for (int32_t n = Count(); n > 1;) {
    const int32_t half = n / 2;
    base = base[half].mKey < key ? base + half : base;
    n -= half;
  }
  return static_cast<int32_t>(base - &GetAt(0)) + (base->mKey < key ? 1 : 0);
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
