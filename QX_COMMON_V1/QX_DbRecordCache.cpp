#include "QX_DbRecordCache.h"

#include <cstring>

QX_Ref<QX_DbRecordSlot> QX_DbRecordCache::Clone(const QX_DbRecordSlot& slot) {
  QX_Ref<QX_DbRecordSlot> copy(QX_NEW QX_DbRecordSlot(slot.mOffset));
  copy->mAllocSize = slot.mAllocSize;
  copy->mUsedSize = slot.mUsedSize;
  copy->mSlotId = slot.mSlotId;
  if (!copy->Resize(slot.mLength)) return QX_Ref<QX_DbRecordSlot>();
  if (slot.mLength > 0) memcpy(copy->mData.Data(), slot.mData.Data(), static_cast<size_t>(slot.mLength));
  return copy;
}

QX_Ref<QX_DbRecordSlot> QX_DbRecordCache::Find(int32_t slot_id, int32_t offset, bool shared) const {
  const QX_Ref<QX_DbRecordSlot>* kept = mSlots.Find(slot_id);
  if (!kept || (*kept)->mOffset != offset) return QX_Ref<QX_DbRecordSlot>();
  return shared ? *kept : Clone(*kept->Get());
}

void QX_DbRecordCache::Keep(const QX_Ref<QX_DbRecordSlot>& kept, bool as_is) {
  const QX_DbRecordSlot& slot = *kept.Get();
  if (Charge(slot) > mByteLimit / 4 || mSlots.Find(slot.mSlotId)) return;
  QX_Ref<QX_DbRecordSlot> copy = as_is ? kept : Clone(slot);
  if (!copy.IsSet()) return;
  while (mBytes + Charge(slot) > mByteLimit && !mOrder.empty()) {
    Forget(mOrder.front());
    mOrder.pop_front();
  }
  QX_Ref<QX_DbRecordSlot>* place = mSlots.Put(slot.mSlotId);
  if (!place) return;
  *place = copy;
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
  const QX_Ref<QX_DbRecordSlot>* kept = mSlots.Find(slot_id);
  if (!kept) return;
  mBytes -= Charge(*kept->Get());
  mSlots.Erase(slot_id);
}

void QX_DbRecordCache::Clear() {
  mSlots.Clear();
  mOrder.clear();
  mBytes = 0;
}
