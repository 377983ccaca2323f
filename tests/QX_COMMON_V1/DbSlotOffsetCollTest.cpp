#include "QX_DbSlotOffsetColl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

// The list holding the keys, each with its position as value.
void Fill(QX_DbSlotOffsetColl& list, const std::vector<int32_t>& keys) {
  for (size_t i = 0; i < keys.size(); i++) list.Add(QX_DbSlotEntry{keys[i], static_cast<int32_t>(i)});
}

}  // namespace

// The bounds against the standard library's on the sorted keys, for lists of
// every length up to past two powers of two, with keys repeated (as the free
// list's sizes are) or unique (as slot ids are), asked for each key present,
// each gap between them and beyond both ends.
TEST(QX_DbSlotOffsetColl, BoundsAndFindAgreeWithASortedModel) {
  std::mt19937 random(7);
  for (bool repeated : {false, true}) {
    for (int32_t count = 0; count <= 70; count++) {
      std::vector<int32_t> keys;
      for (int32_t i = 0; i < count; i++)
        keys.push_back(repeated ? static_cast<int32_t>(random() % 20) * 2 : static_cast<int32_t>(i * 3 + 1));
      std::shuffle(keys.begin(), keys.end(), random);
      QX_DbSlotOffsetColl list(0);
      Fill(list, keys);
      std::vector<int32_t> sorted = keys;
      std::sort(sorted.begin(), sorted.end());
      ASSERT_EQ(list.Count(), count);
      for (int32_t key = -2; key <= 3 * count + 3 && key <= 45; key++) {
        SCOPED_TRACE(testing::Message() << "count " << count << " key " << key << (repeated ? " repeated" : ""));
        const int32_t lower = static_cast<int32_t>(std::lower_bound(sorted.begin(), sorted.end(), key) - sorted.begin());
        const int32_t upper = static_cast<int32_t>(std::upper_bound(sorted.begin(), sorted.end(), key) - sorted.begin());
        EXPECT_EQ(list.LowerBound(key), lower);
        EXPECT_EQ(list.UpperBound(key), upper);
        const bool present = lower < upper;
        const QX_DbSlotEntry* found = list.Find(key);
        ASSERT_EQ(found != nullptr, present);
        EXPECT_EQ(list.IndexOf(key), present ? lower : -1);
        if (present) EXPECT_EQ(found->mKey, key);
      }
    }
  }
}

// A record list's entries keep their values: found by slot id, each gives
// back the offset it was added with.
TEST(QX_DbSlotOffsetColl, EachSlotIdFindsItsOwnOffset) {
  std::vector<int32_t> ids;
  for (int32_t i = 0; i < 1000; i++) ids.push_back(i * 7 + 3);
  std::shuffle(ids.begin(), ids.end(), std::mt19937(11));
  QX_DbSlotOffsetColl list(0);
  Fill(list, ids);
  for (size_t i = 0; i < ids.size(); i++) {
    const QX_DbSlotEntry* found = list.Find(ids[i]);
    ASSERT_NE(found, nullptr) << ids[i];
    EXPECT_EQ(found->mValue, static_cast<int32_t>(i));
  }
  EXPECT_EQ(list.Find(-5), nullptr);
  EXPECT_EQ(list.Find(4), nullptr);
  EXPECT_EQ(list.Find(999 * 7 + 4), nullptr);
}
