// A sorted list of (key, value) pairs in one slot: the table list and each
// table's record list, keyed by slot id with the slot's offset as value. The
// body keeps its spare room as padding, so the slot always uses its whole
// region.
#pragma once
#include "QX_ArrayT.h"
#include "QX_DbSlot.h"

struct QX_DbSlotEntry {
  int32_t mKey;
  int32_t mValue;
};

class QX_DbSlotOffsetColl : public QX_DbSlot {
  QX_DECLARE_TYPE(QX_DbSlotOffsetColl, QX_DbSlot)

 public:
  explicit QX_DbSlotOffsetColl(int32_t offset) : QX_DbSlot(offset), mPadLength(0) {}

  bool SerializeIn(const uint8_t*& pch, const uint8_t* end) override;
  // The padding is left out.
  int32_t GetSize() const override { return kFrameSize + 4 + 8 * Count() + 4; }
  bool SerializeOut(uint8_t*& pch, const uint8_t* end) const override;
  bool IsCollection() const override { return true; }

  int32_t Count() const { return mEntries.Count(); }
  QX_DbSlotEntry& GetAt(int32_t idx) const { return mEntries.GetAt(idx); }
  // After every entry with an equal or smaller key.
  void Add(const QX_DbSlotEntry& entry);
  // The first entry with the key, else null (the lists searched by key, the
  // table list and the record lists, hold each slot id once).
  QX_DbSlotEntry* Find(int32_t key) const;
  // The position of that entry, else -1.
  int32_t IndexOf(int32_t key) const;
  // The position of the first entry whose key is not below key (Count() when
  // none is).
  int32_t LowerBound(int32_t key) const;
  // The position of the first entry whose key is above key.
  int32_t UpperBound(int32_t key) const;
  void Remove(int32_t key);
  void RemoveAt(int32_t idx) { mEntries.RemoveAt(idx); }

  int32_t mPadLength;

 private:
  QX_ArrayT<QX_DbSlotEntry> mEntries;
};
