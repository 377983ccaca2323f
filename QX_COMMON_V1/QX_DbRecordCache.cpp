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
  const int32_t words[] = {slot.mOffset, slot.mAllocSize, slot.mUsedSize, slot.mLength};
  memcpy(compact, words, kCompactHeader);
  slot.LayOut();
  if (slot.mLength > 0) memcpy(compact + kCompactHeader, slot.mData.Data(), static_cast<size_t>(slot.mLength));
  return compact;
}

QX_Ref<QX_DbRecordSlot> QX_DbRecordCache::Expand(int32_t slot_id, const uint8_t* compact, QX_DbRecordSlot* reuse) {
  QX_Ref<QX_DbRecordSlot> slot(reuse ? reuse : QX_NEW QX_DbRecordSlot(CompactWord(compact, 0)));
  slot->mOffset = CompactWord(compact, 0);
  slot->mAllocSize = CompactWord(compact, 1);
  slot->mUsedSize = CompactWord(compact, 2);
  slot->mSlotId = slot_id;
  if (!slot->Assign(compact + kCompactHeader, CompactWord(compact, 3))) return QX_Ref<QX_DbRecordSlot>();
  return slot;
}

QX_Ref<QX_DbRecordSlot> QX_DbRecordCache::Find(int32_t slot_id, int32_t offset, bool shared, QX_DbRecordSlot* reuse) {
  const Kept* kept = mSlots.Find(slot_id);
  if (!kept) return QX_Ref<QX_DbRecordSlot>();
  if (kept->mCompact)
    return CompactWord(kept->mCompact, 0) == offset ? Expand(slot_id, kept->mCompact, reuse)
                                                    : QX_Ref<QX_DbRecordSlot>();
  if (kept->mSlot->mOffset != offset) return QX_Ref<QX_DbRecordSlot>();
  if (shared) return kept->mSlot;
  // Only this cache holds it, under the file's lock: no reader can see it
  // change.
  if (kept->mSlot->RefCount() > 1) return Clone(*kept->mSlot.Get());
  QX_Ref<QX_DbRecordSlot> taken = kept->mSlot;
  Forget(slot_id);
  return taken;
}

void QX_DbRecordCache::Keep(const QX_Ref<QX_DbRecordSlot>& kept, bool as_is) {
  const QX_DbRecordSlot& slot = *kept.Get();
  if (Charge(slot) > mByteLimit / 4 || mSlots.Find(slot.mSlotId)) return;
  if (mStore.Wasteful()) Clear();
  Kept entry;
  if (slot.mLength >= 0 && slot.mLength <= kCompactLength)
    entry.mCompact = Compact(slot);
  else
    entry.mSlot = as_is ? kept : Clone(slot);
  if (!entry.mCompact && !entry.mSlot.IsSet()) return;
  while (mBytes + Charge(slot) > mByteLimit && !mOrder.empty()) {
    Forget(mOrder.front());
    mOrder.pop_front();
  }
  Kept* place = mSlots.Put(slot.mSlotId);
  if (!place) {
    if (entry.mCompact) mStore.Free(entry.mCompact, CompactBytes(entry.mCompact));
    return;
  }
  *place = std::move(entry);
  mOrder.push_back(slot.mSlotId);
  mBytes += Charge(slot);
  // Ids forgotten by changes pile up in the order; drop them now and then.
  if (static_cast<int64_t>(mOrder.size()) > 2 * mSlots.Count() + 1024) {
    std::deque<int32_t> live;
    for (int32_t id : mOrder)
      if (mSlots.Find(id)) live.push_back(id);
    mOrder.swap(live);
  }
}

void QX_DbRecordCache::SetFileLength(int64_t length) {
  const int64_t wanted = length < kBudgetBytes / 2 ? 2 * length : kBudgetBytes;
  mByteLimit = wanted > kFloorBytes ? wanted : kFloorBytes;
}

void QX_DbRecordCache::Forget(int32_t slot_id) {
  const Kept* kept = mSlots.Find(slot_id);
  if (!kept) return;
  mBytes -= kept->mCompact ? Charge(CompactWord(kept->mCompact, 1)) : Charge(*kept->mSlot.Get());
  if (kept->mCompact) mStore.Free(kept->mCompact, CompactBytes(kept->mCompact));
  mSlots.Erase(slot_id);
}

void QX_DbRecordCache::Clear() {
  mSlots.Clear();
  mStore.Clear();
  mOrder.clear();
  mBytes = 0;
}
