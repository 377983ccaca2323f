#include "QX_DbRecordCache.h"
#include "QX_DbRecordSlot.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <random>
#include <utility>

namespace {

// The byte at i (past the first eight) of a slot of the id.
uint8_t FillByte(int32_t id, int32_t i) { return static_cast<uint8_t>(id * 7 + i); }

// A slot of the id at the offset whose bytes name both, the rest filled
// after the id.
QX_Ref<QX_DbRecordSlot> MakeSlot(int32_t id, int32_t offset, int32_t alloc_size = 64, int32_t length = 8) {
  QX_Ref<QX_DbRecordSlot> slot(QX_NEW QX_DbRecordSlot(offset));
  slot->mSlotId = id;
  slot->mAllocSize = alloc_size;
  slot->mUsedSize = alloc_size - 4;
  EXPECT_TRUE(slot->Resize(length));
  memcpy(slot->mData.Data(), &id, 4);
  memcpy(slot->mData.Data() + 4, &offset, 4);
  for (int32_t i = 8; i < length; i++) slot->mData.Data()[i] = FillByte(id, i);
  return slot;
}

bool Names(const QX_DbRecordSlot& slot, int32_t id, int32_t offset, int32_t length = 8) {
  int32_t got_id, got_offset;
  memcpy(&got_id, slot.mData.Data(), 4);
  memcpy(&got_offset, slot.mData.Data() + 4, 4);
  if (slot.mLength != length) return false;
  for (int32_t i = 8; i < length; i++)
    if (slot.mData.Data()[i] != FillByte(id, i)) return false;
  return got_id == id && got_offset == offset && slot.mSlotId == id && slot.mOffset == offset;
}

// Slots of the model test come in lengths up to a few hundred bytes, so
// that the cache's blocks for them differ in size.
int32_t LengthOf(int32_t id) { return 8 + (id & 0x7FFF) * 13 % 400; }

}  // namespace

// Keeps, finds and forgets at random, ids packed and spread over many pages,
// against a plain map of what was kept: a kept slot is found at its offset
// only, with every byte it had (small ones as a slot of their own with the
// frame's sizes kept, whatever was kept and forgotten since), a
// forgotten or cleared one never, and negative ids or ids past what a sound
// file holds are never kept.
TEST(QX_DbRecordCache, FindsExactlyWhatWasKeptAtItsOffset) {
  QX_DbRecordCache cache;
  std::map<int32_t, QX_Ref<QX_DbRecordSlot>> model;
  std::mt19937 random(23);
  const int32_t spread[] = {-7, -1, 4 << 20, 5000000, 0x7FFFFFFF};
  auto pick_id = [&]() -> int32_t {
    switch (random() % 4) {
      case 0: return static_cast<int32_t>(random() % 200);
      case 1: return static_cast<int32_t>(random() % 100000);
      case 2: return (4 << 20) - 1 - static_cast<int32_t>(random() % 70);
      default: return spread[random() % 5];
    }
  };
  for (int step = 0; step < 20000; step++) {
    const int32_t id = pick_id();
    const int32_t offset = 1000 + id % 7;
    switch (random() % 5) {
      case 0:
      case 1: {
        QX_Ref<QX_DbRecordSlot> slot = MakeSlot(id, offset, 64, LengthOf(id));
        const bool as_is = random() % 2 == 0;
        cache.Keep(slot, as_is);
        const bool keepable = id >= 0 && id < (4 << 20);
        if (keepable && !model.count(id)) model[id] = as_is ? slot : QX_Ref<QX_DbRecordSlot>();
        break;
      }
      case 2:
        cache.Forget(id);
        model.erase(id);
        break;
      default: {
        const bool shared = random() % 2 == 0;
        QX_Ref<QX_DbRecordSlot> found = cache.Find(id, offset, shared);
        ASSERT_EQ(found.IsSet(), model.count(id) == 1) << "id " << id << " step " << step;
        EXPECT_FALSE(cache.Find(id, offset + 1, true).IsSet());
        if (!found.IsSet()) break;
        EXPECT_TRUE(Names(*found.Get(), id, offset, LengthOf(id)));
        EXPECT_EQ(found->mAllocSize, 64);
        EXPECT_EQ(found->mUsedSize, 60);
        // Small slots are kept as bytes: whoever held the slot kept cannot
        // change what a later reader gets.
        EXPECT_NE(found.Get(), model[id].Get());
        break;
      }
    }
    EXPECT_EQ(cache.Bytes(), static_cast<int64_t>(model.size()) * (64 + QX_DbRecordCache::kPerRecord));
    if (step == 15000) {
      cache.Clear();
      model.clear();
    }
  }
  for (const auto& kept : model) EXPECT_TRUE(cache.Find(kept.first, 1000 + kept.first % 7, true).IsSet());
}

// Records that grow by a size class at every change leave their places to
// no later record: the cache empties itself rather than hold slabs of them,
// and what it keeps reads back whole.
TEST(QX_DbRecordCache, RecordsThatGrowAtEveryChangeDoNotPileUpSlabs) {
  QX_DbRecordCache cache;
  const int32_t kRecords = 3000;
  for (int32_t round = 0; round < 12; ++round) {
    const int32_t length = 16 + 16 * round;
    for (int32_t id = 0; id < kRecords; ++id) {
      cache.Forget(id);
      cache.Keep(MakeSlot(id, 900, 64, length), false);
    }
    const int64_t live = static_cast<int64_t>(kRecords) * (length + 16);
    EXPECT_LE(cache.HeldBytes(), 2 * live + static_cast<int64_t>(QX_DbBlockStore::kWasteFloor +
                                                                   QX_DbBlockStore::kSlabBytes))
        << "round " << round;
    for (int32_t id : {0, 1234, kRecords - 1}) {
      QX_Ref<QX_DbRecordSlot> found = cache.Find(id, 900, true);
      EXPECT_TRUE(found.IsSet() || id != kRecords - 1) << "the newest slot is kept";
      if (found.IsSet()) {
        EXPECT_TRUE(Names(*found.Get(), id, 900, length)) << id;
      }
    }
  }
}

// Past its bound the cache lets go of the slots kept longest ago, and a
// slot of more than a quarter of the bound is never kept. The bound follows
// the file's size between the floor and the budget; a file that shrinks
// lowers it at the next slot kept.
TEST(QX_DbRecordCache, BeyondItsBoundTheOldestGoFirst) {
  const int64_t kMB = 1 << 20;
  const struct {
    int64_t file_length;
    int64_t bound;
  } cases[] = {
      {-1, 24 * kMB},           {0, 24 * kMB},           {12 * kMB, 24 * kMB},
      {12 * kMB + 1, 24 * kMB + 2}, {30 * kMB, 60 * kMB}, {128 * kMB, 256 * kMB},
      {200 * kMB, 256 * kMB},   {int64_t(5) << 30, 256 * kMB},
  };
  for (const auto& c : cases) {
    QX_DbRecordCache cache;
    cache.SetFileLength(c.file_length);
    EXPECT_EQ(cache.ByteLimit(), c.bound) << c.file_length;
  }
  const int32_t size = 1 << 20;
  const int64_t charge = size + QX_DbRecordCache::kPerRecord;
  for (int64_t file_length : {int64_t(0), 30 * kMB}) {
    QX_DbRecordCache cache;
    cache.SetFileLength(file_length);
    const int32_t count = 100;
    for (int32_t id = 0; id < count; id++) cache.Keep(MakeSlot(id * 37, 9, size), true);
    const int32_t held = static_cast<int32_t>(cache.ByteLimit() / charge);
    EXPECT_EQ(cache.Bytes(), held * charge) << file_length;
    for (int32_t id = 0; id < count; id++)
      EXPECT_EQ(cache.Find(id * 37, 9, true).IsSet(), id >= count - held) << id;
    cache.Keep(MakeSlot(5, 9, static_cast<int32_t>(cache.ByteLimit() / 4)), true);
    EXPECT_FALSE(cache.Find(5, 9, true).IsSet());
    EXPECT_TRUE(cache.Find((count - 1) * 37, 9, true).IsSet());
    cache.SetFileLength(0);
    cache.Keep(MakeSlot(7, 9, size), true);
    EXPECT_LE(cache.Bytes(), int64_t{QX_DbRecordCache::kFloorBytes});
    EXPECT_TRUE(cache.Find(7, 9, true).IsSet());
  }
}

// A slot too large to keep as bytes (an index row) is kept as the object.
// A reader gets it itself; a change takes it out of the cache when no one
// else holds it, so that a scope changing it does not hold it twice, and
// gets a copy when a reader still holds it. A small slot is copied either way
// and stays.
TEST(QX_DbRecordCache, ALargeSlotIsHandedOverToAChangeOnlyWhenNoOneElseHoldsIt) {
  const int32_t large = QX_DbRecordCache::kCompactLength + 1;
  const struct {
    int32_t length;
    bool shared;
    bool held_elsewhere;
    bool same_object;
    bool still_kept;
  } cases[] = {
      {large, true, false, true, true},  {large, true, true, true, true},    {large, false, true, false, true},
      {large, false, false, true, false}, {8, true, false, false, true},     {8, false, false, false, true},
      {8, false, true, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "length " << c.length << " shared " << c.shared << " held "
                                      << c.held_elsewhere);
    QX_DbRecordCache cache;
    const int32_t alloc = c.length + 64;
    QX_Ref<QX_DbRecordSlot> slot = MakeSlot(3, 700, alloc, c.length);
    const QX_DbRecordSlot* kept = slot.Get();
    cache.Keep(slot, true);
    QX_Ref<QX_DbRecordSlot> reader;
    if (c.held_elsewhere) reader = cache.Find(3, 700, true);
    // A large slot is held by the cache alone unless a reader holds it (its
    // address stays the cache's); a small one stays alive here so that no
    // copy can take its address.
    if (c.length == large) slot = QX_Ref<QX_DbRecordSlot>();
    QX_Ref<QX_DbRecordSlot> found = cache.Find(3, 700, c.shared);
    ASSERT_TRUE(found.IsSet());
    EXPECT_TRUE(Names(*found.Get(), 3, 700, c.length));
    EXPECT_EQ(found.Get() == kept, c.same_object);
    EXPECT_EQ(cache.Bytes(), c.still_kept ? alloc + QX_DbRecordCache::kPerRecord : 0);
    QX_Ref<QX_DbRecordSlot> again = cache.Find(3, 700, true);
    EXPECT_EQ(again.IsSet(), c.still_kept);
    if (again.IsSet() && !c.shared) {
      EXPECT_NE(again.Get(), found.Get());
    }
  }
}

// A slot given shorter bytes than it held before (the slot a reader reuses
// from read to read, a copy of a kept slot, a slot read from the file) holds
// those bytes alone: growing it afterwards shows zero past them, never what
// its buffer held before.
TEST(QX_DbRecordCache, ASlotGivenNewBytesNeverShowsItsEarlierOnes) {
  const int32_t large = QX_DbRecordCache::kCompactLength + 1;
  // A slot of the sizes given, every byte of it stale.
  auto stale_slot = [](int32_t length) {
    QX_Ref<QX_DbRecordSlot> slot(QX_NEW QX_DbRecordSlot(9));
    EXPECT_TRUE(slot->Resize(length));
    memset(slot->mData.Data(), 0xEE, static_cast<size_t>(length));
    return slot;
  };
  // The slot holds the named bytes, then zero up to the length it grows to.
  auto check = [](QX_DbRecordSlot& slot, int32_t id, int32_t offset, int32_t length) {
    EXPECT_TRUE(Names(slot, id, offset, length));
    EXPECT_EQ(slot.mData.Length(), length);
    const int32_t grown = length + 300;
    ASSERT_TRUE(slot.Resize(grown));
    for (int32_t i = length; i < grown; i++) ASSERT_EQ(slot.mData.Data()[i], 0) << "byte " << i << " of " << grown;
  };
  enum How { kReusedByAReader, kCopiedForAChange, kReadFromTheFile };
  const struct {
    How how;
    int32_t length;  // of the bytes given
    int32_t before;  // bytes the slot held before
  } cases[] = {
      {kReusedByAReader, 8, 200},        {kReusedByAReader, 40, 40},      {kCopiedForAChange, large, large + 100},
      {kReadFromTheFile, 40, 500},       {kReadFromTheFile, 8, 9},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "way " << c.how << " " << c.length << " after " << c.before);
    QX_Ref<QX_DbRecordSlot> source = MakeSlot(5, 800, c.length + 64, c.length);
    if (c.how == kReusedByAReader) {
      QX_DbRecordCache cache;
      cache.Keep(source, false);
      QX_Ref<QX_DbRecordSlot> reuse = stale_slot(c.before);
      QX_Ref<QX_DbRecordSlot> found = cache.Find(5, 800, true, reuse.Get());
      ASSERT_EQ(found.Get(), reuse.Get());
      check(*found.Get(), 5, 800, c.length);
    } else if (c.how == kCopiedForAChange) {
      QX_DbRecordCache cache;
      cache.Keep(source, true);
      QX_Ref<QX_DbRecordSlot> reader = cache.Find(5, 800, true);
      QX_Ref<QX_DbRecordSlot> copy = cache.Find(5, 800, false);
      ASSERT_TRUE(copy.IsSet());
      ASSERT_NE(copy.Get(), source.Get());
      check(*copy.Get(), 5, 800, c.length);
    } else {
      // The frame, the length and the bytes, as the file holds a record.
      std::vector<uint8_t> bytes(static_cast<size_t>(source->GetSize()) + 4);
      uint8_t* out = bytes.data();
      ASSERT_TRUE(source->SerializeOut(out, bytes.data() + bytes.size()));
      QX_Ref<QX_DbRecordSlot> read = stale_slot(c.before);
      const uint8_t* in = bytes.data();
      ASSERT_TRUE(read->SerializeIn(in, out));
      EXPECT_EQ(in, out);
      read->mOffset = 800;
      check(*read.Get(), 5, 800, c.length);
    }
  }
}
