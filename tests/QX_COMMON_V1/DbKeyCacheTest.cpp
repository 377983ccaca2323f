#include "QX_DbKeyCache.h"
#include "QX_DbKeyValue.h"
#include "QX_FieldTypes.h"
#include "QX_FieldValue.h"
#include "QX_Record.h"
#include "QX_SchemaFieldSimple.h"

#include <gtest/gtest.h>

#include <string>

namespace {

QX_SchemaFieldSimple gName(1, "Name", QXFT_STRING, QX_FieldValue::Create);
QX_SchemaFieldSimple gNumber(2, "Number", QXFT_INT32, QX_FieldValue::Create);
QX_SchemaFieldSimple gOther(3, "Other", QXFT_STRING, QX_FieldValue::Create);

QX_Ref<QX_Record> Stored(int32_t number, const std::string& name) {
  QX_Ref<QX_Record> record(QX_NEW QX_Record());
  record->FieldBySchemaField(&gName, true)->SetString(name.c_str());
  record->FieldBySchemaField(&gNumber, true)->SetInt32(number);
  record->FieldBySchemaField(&gOther, true)->SetString("not a key field, never kept");
  return record;
}

// What one key of a 10-character name is charged: the text's offset and the
// number in their cells, the characters and their end (19 bytes, in the
// store's class of 24), and its places in the cache.
const int64_t kCharge = QX_DbKeyCache::kPerKey + 24;

// The kept key's number compares equal to this one.
bool HoldsNumber(const QX_DbKey& key, int32_t number) {
  QX_FieldValue value(&gNumber, number);
  return QX_DbKeyValue::Compare(key.Value(&gNumber), QX_DbKeyValue::Of(QX_DbKeyValue::kWord, value)) == 0;
}

class KeyCacheTest : public ::testing::Test {
 protected:
  KeyCacheTest() : mCache(10 * kCharge) { mCache.SetKeyFields({&gName, &gNumber}); }
  void Put(uint32_t id, uint32_t generation = 1) {
    mCache.Put(generation, id, Stored(static_cast<int32_t>(id), "name " + std::to_string(10000 + id)).Get());
  }
  bool Kept(uint32_t id, uint32_t generation = 1) {
    return mCache.ReadKey(generation, id, [](const QX_DbKeyView&) {});
  }
  // A copy of the kept key, taken while the cache lends it.
  QX_DbKey Key(uint32_t id) {
    QX_DbKey key;
    const auto copy = [&](const QX_DbKeyView& kept) { key.Assign(kept.Layout(), kept.Data(), kept.Length()); };
    EXPECT_TRUE(mCache.ReadKey(1, id, copy));
    return key;
  }
  QX_DbKeyCache mCache;
};

TEST_F(KeyCacheTest, KeysHoldOnlyKeyFieldsAndTheirValues) {
  Put(7);
  const QX_DbKey key = Key(7);
  EXPECT_EQ(std::string(key.Value(&gName).mText), "name 10007");
  EXPECT_TRUE(HoldsNumber(key, 7));
  EXPECT_EQ(key.Value(&gOther).mKind, QX_DbKeyValue::kOpaque);
  EXPECT_EQ(mCache.Bytes(), kCharge);
}

TEST_F(KeyCacheTest, PastTheBoundTheLeastRecentlyUsedKeysGo) {
  for (uint32_t id = 1; id <= 10; id++) Put(id);
  EXPECT_EQ(mCache.Count(), 10);
  // A search meets these again: they stay, the others go first.
  EXPECT_TRUE(Kept(1));
  EXPECT_TRUE(Kept(2));
  for (uint32_t id = 11; id <= 18; id++) Put(id);
  EXPECT_EQ(mCache.Count(), 10);
  EXPECT_LE(mCache.Bytes(), 10 * kCharge);
  struct Case {
    uint32_t id;
    bool kept;
  };
  for (const Case& c : {Case{1, true}, Case{2, true}, Case{3, false}, Case{10, false}, Case{11, true}, Case{18, true}}) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(Kept(c.id), c.kept);
  }
}

TEST_F(KeyCacheTest, ReplacingOrErasingAKeyGivesBackItsCharge) {
  for (uint32_t id = 1; id <= 5; id++) Put(id);
  for (int round = 0; round < 3; round++) Put(3);
  EXPECT_EQ(mCache.Bytes(), 5 * kCharge);
  mCache.Erase(4);
  mCache.Erase(99);
  EXPECT_EQ(mCache.Bytes(), 4 * kCharge);
  EXPECT_FALSE(Kept(4));
  // Refilled past the bound after the changes: still within it.
  for (uint32_t id = 20; id < 40; id++) Put(id);
  EXPECT_EQ(mCache.Bytes(), 10 * kCharge);
}

// A put of unchanged key fields keeps the key there, with its age; any
// change of a key field, a text's case alone included, replaces it.
TEST_F(KeyCacheTest, APutOfTheSameKeyKeepsItAndAnyChangeReplacesIt) {
  for (uint32_t id = 1; id <= 10; id++) Put(id);
  QX_Ref<QX_Record> same = Stored(1, "name 10001");
  same->FieldBySchemaField(&gOther, true)->SetString("another value of a field no key holds");
  mCache.Put(1, 1, same.Get());
  EXPECT_EQ(mCache.Bytes(), 10 * kCharge);
  // Still the oldest: the next key pushes it out, not the second oldest.
  Put(11);
  EXPECT_FALSE(Kept(1));
  EXPECT_TRUE(Kept(2));
  Put(7);
  struct Case {
    int32_t number;
    const char* name;
  } cases[] = {{7, "NAME 10007"}, {8, "NAME 10007"}, {8, "name 10007 "}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mCache.Put(1, 7, Stored(c.number, c.name).Get());
    const QX_DbKey key = Key(7);
    EXPECT_EQ(std::string(key.Value(&gName).mText), c.name);
    EXPECT_TRUE(HoldsNumber(key, c.number));
  }
  // A record without one of the key fields: the key holds it at its default.
  QX_Ref<QX_Record> partial(QX_NEW QX_Record());
  partial->FieldBySchemaField(&gName, true)->SetString("name 10007 ");
  mCache.Put(1, 7, partial.Get());
  EXPECT_TRUE(HoldsNumber(Key(7), 0));
}

// A key field grown past what the cache keeps: the key it had goes too, so
// that no search compares the old one, and its charge comes back.
TEST_F(KeyCacheTest, AKeyTooLongToKeepReplacesTheOneItHadWithNone) {
  for (uint32_t id = 1; id <= 3; id++) Put(id);
  mCache.Put(1, 2, Stored(2, std::string(QX_DbBlockStore::kLargest, 'n')).Get());
  EXPECT_FALSE(Kept(2));
  EXPECT_TRUE(Kept(1));
  EXPECT_EQ(mCache.Bytes(), 2 * kCharge);
  mCache.Put(1, 2, Stored(2, "name 10002").Get());
  EXPECT_EQ(Key(2).Value(&gName).mText, std::string("name 10002"));
}

// Keys whose names grow by a class at every round leave their places to no
// later key: the cache empties itself rather than hold slabs of them, and
// what it keeps reads back whole.
TEST(KeyCacheDrift, KeysThatGrowAtEveryChangeDoNotPileUpSlabs) {
  QX_DbKeyCache cache(QX_DbKeyCache::kByteLimit);
  cache.SetKeyFields({&gName, &gNumber});
  const uint32_t kKeys = 4000;
  for (int round = 0; round < 12; ++round) {
    const std::string name = std::string(static_cast<size_t>(8 * round), 'x');
    for (uint32_t id = 1; id <= kKeys; ++id) cache.Put(1, id, Stored(static_cast<int32_t>(id), name).Get());
    // The live keys' bytes, twice over, and the floor, and a slab being filled.
    const int64_t live = static_cast<int64_t>(kKeys * QX_DbBlockStore::Footprint(4 + 4 + 8 * round + 1));
    EXPECT_LE(cache.HeldBytes(), 2 * live + static_cast<int64_t>(QX_DbBlockStore::kWasteFloor +
                                                                     QX_DbBlockStore::kSlabBytes))
        << "round " << round;
    EXPECT_LE(cache.Count(), static_cast<int32_t>(kKeys));
    for (uint32_t id : {1u, 1234u, kKeys}) {
      QX_DbKey key;
      const bool kept = cache.ReadKey(
          1, id, [&](const QX_DbKeyView& held) { key.Assign(held.Layout(), held.Data(), held.Length()); });
      EXPECT_TRUE(kept || id != kKeys) << "the newest key is kept";
      if (kept) {
        EXPECT_EQ(key.Value(&gName).mText, name) << id;
      }
    }
  }
}

TEST_F(KeyCacheTest, ANewerStructureEmptiesTheCacheAndAnOlderOneKeepsNothing) {
  for (uint32_t id = 1; id <= 4; id++) Put(id);
  EXPECT_FALSE(Kept(1, 2));
  EXPECT_EQ(mCache.Bytes(), 0);
  Put(5, 1);
  EXPECT_FALSE(Kept(5, 2));
  Put(6, 2);
  EXPECT_TRUE(Kept(6, 2));
  EXPECT_EQ(mCache.Count(), 1);
}

}  // namespace
