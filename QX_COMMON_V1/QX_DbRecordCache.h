// The record slots (records and index rows) one open file read or wrote, as
// the file holds them, by slot id, within a bound on their bytes: scans and
// look-ups that come back to a record in the same open take it from memory
// instead of the file. The bound follows the file's size (a file that fits
// is read from disk once per open, however often it is scanned), between a
// floor and a budget per open file. Every change of a record through the engine drops
// it until the change is written, and a new reading of the structure (a
// rolled-back change, another process's change) drops them all. The file's
// lock guards it.
#pragma once
#include "QX_DbBlockStore.h"
#include "QX_DbRecordSlot.h"
#include "QX_IdPages.h"
#include "QX_Ref.h"

#include <cstdint>
#include <deque>

class QX_DbRecordCache {
 public:
  // Bytes of record bodies kept, plus a fixed charge per record for the
  // objects that hold them: twice the file's size (records of about its
  // mean size and their charge), no less than the floor and no more than
  // the budget.
  static const int64_t kFloorBytes = 24 << 20;
  static const int64_t kBudgetBytes = 256 << 20;
  static const int64_t kPerRecord = 128;

  QX_DbRecordCache() : mBytes(0), mByteLimit(kFloorBytes) {}
  QX_DbRecordCache(const QX_DbRecordCache&) = delete;
  QX_DbRecordCache& operator=(const QX_DbRecordCache&) = delete;

  // Slots of up to this many bytes (records; the rows of small indexes) are
  // kept as their bytes alone, in one block with their frame's sizes: a
  // slot object and its buffer cost two more heap blocks with their
  // headers, more than a customer record's own bytes.
  static const int32_t kCompactLength = 4096;

  // The kept slot of that id at that offset, else unset. A slot kept as its
  // bytes comes back as a slot of its own, or in reuse when one is given (a
  // slot no one else holds, for a reader that decodes it at once and lets it
  // go: a look-up or a scan then allocates nothing for it). Shared: the
  // caller only reads it.
  // Otherwise the caller gets it to change: a slot kept as an object is
  // handed over, no longer kept, when no one else holds it (a change's new
  // bytes are kept again once written, so a scope that changes a large index
  // row does not hold it twice), else copied.
  QX_Ref<QX_DbRecordSlot> Find(int32_t slot_id, int32_t offset, bool shared, QX_DbRecordSlot* reuse = nullptr);
  // Keeps a slot as the file holds it: a large one itself when its reader
  // only reads it and nothing else may hand it out to be changed, else a copy.
  void Keep(const QX_Ref<QX_DbRecordSlot>& slot, bool as_is);
  void Forget(int32_t slot_id);
  void Clear();
  // The file's length as it was read or has grown to: sets the bound, which
  // a smaller file lowers at the next slot kept.
  void SetFileLength(int64_t length);
  int64_t Bytes() const { return mBytes; }
  // The slabs that hold the slots kept as bytes.
  int64_t HeldBytes() const { return static_cast<int64_t>(mStore.SlabBytes()); }
  int64_t ByteLimit() const { return mByteLimit; }

  static QX_Ref<QX_DbRecordSlot> Clone(const QX_DbRecordSlot& slot);

 private:
  static int64_t Charge(const QX_DbRecordSlot& slot) { return Charge(slot.mAllocSize); }
  static int64_t Charge(int32_t alloc_size) { return alloc_size + kPerRecord; }
  bool Holds(int32_t slot_id) const { return mCompact.Find(slot_id) || mLarge.Find(slot_id); }

  // A kept slot: a small one as a block of its offset, allocated and used
  // sizes and length (four 32-bit words) and then its bytes, in mStore; a
  // large one as the object.
  static const int32_t kCompactHeader = 16;
  static_assert(kCompactHeader + kCompactLength <= QX_DbBlockStore::kLargest, "a compact slot fits the store");
  // The slot's compact block, null when the store had no room.
  uint8_t* Compact(const QX_DbRecordSlot& slot);
  static uint32_t CompactBytes(const uint8_t* compact) { return kCompactHeader + CompactWord(compact, 3); }
  static QX_Ref<QX_DbRecordSlot> Expand(int32_t slot_id, const uint8_t* compact, QX_DbRecordSlot* reuse);
  static int32_t CompactWord(const uint8_t* compact, int word);

  // Looked up at every read of a record or an index row. Apart, so that a
  // record kept as its bytes costs one pointer in its page, not also the
  // room of a reference that only index rows use.
  QX_IdPages<uint8_t*> mCompact;
  QX_IdPages<QX_Ref<QX_DbRecordSlot>> mLarge;
  // Ids in the order they were kept, oldest first, for eviction; may still
  // name ids forgotten since.
  std::deque<int32_t> mOrder;
  int64_t mBytes;
  int64_t mByteLimit;
  QX_DbBlockStore mStore;
};
