/*
 * Keeps record slots in memory by slot id within a byte limit. Short ones are packed into store
 * blocks, a four-word header and then the data; longer ones stay slot objects, and an id is in at
 * most one of the two maps. Keep adds entries and evicts from the front of mOrder, which a Find
 * does not change, and Forget takes an entry's charge off mBytes again.
 */
#include "QX_DbRecordCache.h"

#include <cstring>
#include <utility>

QX_Ref<QX_DbRecordSlot> QX_DbRecordCache::Clone(const QX_DbRecordSlot& slot) {
  QX_Ref<QX_DbRecordSlot> copy(QX_NEW QX_DbRecordSlot(slot.mOffset));
  copy->mAllocSize = slot.mAllocSize;
  copy->mUsedSize = slot.mUsedSize;
  copy->mSlotId = slot.mSlotId;
  slot.LayOut();
  if (!copy->Assign(slot.mData.Data(), slot.mLength)) return QX_Ref<QX_DbRecordSlot>();
  return copy;
}

int32_t QX_DbRecordCache::CompactWord(const uint8_t* compact, int word) {
  int32_t value;
  memcpy(&value, compact + 4 * word, 4);
  return value;
}

uint8_t* QX_DbRecordCache::Compact(const QX_DbRecordSlot& slot) {
  uint8_t* compact = mStore.Take(static_cast<uint32_t>(kCompactHeader + slot.mLength));
  if (!compact) return nullptr;
  // CompactWord reads these by position: Find compares word 0, Forget charges by word 1 and Expand
  // takes all four. The slot id is left out, as the map's key gives it.
  const int32_t words[] = {slot.mOffset, slot.mAllocSize, slot.mUsedSize, slot.mLength};
  memcpy(compact, words, kCompactHeader);
  slot.LayOut();
  if (slot.mLength > 0) memcpy(compact + kCompactHeader, slot.mData.Data(), static_cast<size_t>(slot.mLength));
  return compact;
}

QX_Ref<QX_DbRecordSlot> QX_DbRecordCache::Expand(int32_t slot_id, const uint8_t* compact, QX_DbRecordSlot* reuse) {
  // A slot given for reuse is overwritten and returned, which spares an allocation.
  QX_Ref<QX_DbRecordSlot> slot(reuse ? reuse : QX_NEW QX_DbRecordSlot(CompactWord(compact, 0)));
  slot->mOffset = CompactWord(compact, 0);
  slot->mAllocSize = CompactWord(compact, 1);
  slot->mUsedSize = CompactWord(compact, 2);
  slot->mSlotId = slot_id;
  if (!slot->Assign(compact + kCompactHeader, CompactWord(compact, 3))) return QX_Ref<QX_DbRecordSlot>();
  return slot;
}

QX_Ref<QX_DbRecordSlot> QX_DbRecordCache::Find(int32_t slot_id, int32_t offset, bool shared, QX_DbRecordSlot* reuse) {
  if (uint8_t* const* compact = mCompact.Find(slot_id))
    return CompactWord(*compact, 0) == offset ? Expand(slot_id, *compact, reuse) : QX_Ref<QX_DbRecordSlot>();
  const QX_Ref<QX_DbRecordSlot>* kept = mLarge.Find(slot_id);
  if (!kept || (*kept)->mOffset != offset) return QX_Ref<QX_DbRecordSlot>();
  if (shared) return *kept;
  // Only this cache holds it, under the file's lock: no reader can see it
  // change.
  if ((*kept)->RefCount() > 1) return Clone(**kept);
  // The reference is taken first, as Forget erases the map entry that kept points to.
  QX_Ref<QX_DbRecordSlot> taken = *kept;
  Forget(slot_id);
  return taken;
}

void QX_DbRecordCache::Keep(const QX_Ref<QX_DbRecordSlot>& kept, bool as_is) {
  const QX_DbRecordSlot& slot = *kept.Get();
  // An id already held is left as it is, so a changed slot must be forgotten before it is kept
  // again.
  if (Charge(slot) > mByteLimit / 4 || Holds(slot.mSlotId)) return;
  // Done before Compact takes a block, since Clear empties the store.
  if (mStore.Wasteful()) Clear();
  uint8_t* compact = nullptr;
  QX_Ref<QX_DbRecordSlot> large;
  if (slot.mLength >= 0 && slot.mLength <= kCompactLength)
    compact = Compact(slot);
  else
    large = as_is ? kept : Clone(slot);
  if (!compact && !large.IsSet()) return;
  while (mBytes + Charge(slot) > mByteLimit && !mOrder.empty()) {
    // An id forgotten earlier frees nothing here and just leaves the order.
    Forget(mOrder.front());
    mOrder.pop_front();
  }
  if (compact) {
    uint8_t** place = mCompact.Put(slot.mSlotId);
    if (!place) {
      mStore.Free(compact, CompactBytes(compact));
      return;
    }
    *place = compact;
  } else {
    QX_Ref<QX_DbRecordSlot>* place = mLarge.Put(slot.mSlotId);
    if (!place) return;
    *place = std::move(large);
  }
  mOrder.push_back(slot.mSlotId);
  mBytes += Charge(slot);
  // Ids forgotten by changes pile up in the order; drop them now and then.
  if (static_cast<int64_t>(mOrder.size()) > 2 * (mCompact.Count() + mLarge.Count()) + 1024) {
    // With 100 slots kept, this runs once the order holds more than 1224 ids.
    std::deque<int32_t> live;
    for (int32_t id : mOrder)
      if (Holds(id)) live.push_back(id);
    mOrder.swap(live);
  }
}

void QX_DbRecordCache::SetFileLength(int64_t length) {
  // Twice the file's length, up to kBudgetBytes; the test against half the budget comes before the
  // doubling, so that cannot overflow. Eviction waits for a later Keep.
  const int64_t wanted = length < kBudgetBytes / 2 ? 2 * length : kBudgetBytes;
  mByteLimit = wanted > kFloorBytes ? wanted : kFloorBytes;
}

void QX_DbRecordCache::Forget(int32_t slot_id) {
  if (uint8_t* const* compact = mCompact.Find(slot_id)) {
    // The charge is read out of the block, so it comes off before the block is freed.
    mBytes -= Charge(CompactWord(*compact, 1));
    mStore.Free(*compact, CompactBytes(*compact));
    mCompact.Erase(slot_id);
  } else if (const QX_Ref<QX_DbRecordSlot>* kept = mLarge.Find(slot_id)) {
    mBytes -= Charge(**kept);
    mLarge.Erase(slot_id);
  }
}

void QX_DbRecordCache::Clear() {
  mCompact.Clear();
  mLarge.Clear();
  mStore.Clear();
  mOrder.clear();
  mBytes = 0;
}
