#include "QX_DbBlockStore.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <random>
#include <vector>

namespace {

TEST(BlockStore, ALengthTakesItsEightByteClass) {
  struct Case {
    uint32_t length, bytes;
  } cases[] = {{0, 8}, {1, 8}, {8, 8}, {9, 16}, {19, 24}, {60, 64}, {4095, 4096}, {4096, 4096}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    EXPECT_EQ(QX_DbBlockStore::Footprint(c.length), c.bytes);
  }
}

// Places of every class, taken, freed and taken again in a scattered order
// across many slabs: each live place keeps the bytes written to it, whatever
// was written to the others since.
TEST(BlockStore, LivePlacesNeverOverlapThroughFreesAndReuse) {
  QX_DbBlockStore store;
  std::mt19937 random(7);
  struct Live {
    uint8_t* place;
    std::vector<uint8_t> bytes;
  };
  std::map<int, Live> live;
  int next = 0;
  auto take = [&] {
    const uint32_t length = random() % 8 == 0 ? 1 + random() % QX_DbBlockStore::kLargest : 1 + random() % 120;
    Live entry{store.Take(length), std::vector<uint8_t>(length)};
    for (uint8_t& byte : entry.bytes) byte = static_cast<uint8_t>(random());
    memcpy(entry.place, entry.bytes.data(), length);
    live[next++] = std::move(entry);
  };
  for (int round = 0; round < 6; ++round) {
    for (int i = 0; i < 3000; ++i) take();
    for (auto it = live.begin(); it != live.end();) {
      if (random() % 2) {
        store.Free(it->second.place, static_cast<uint32_t>(it->second.bytes.size()));
        it = live.erase(it);
      } else {
        ++it;
      }
    }
    for (const auto& entry : live) {
      ASSERT_EQ(memcmp(entry.second.place, entry.second.bytes.data(), entry.second.bytes.size()), 0)
          << "place " << entry.first << " of " << entry.second.bytes.size() << " bytes, round " << round;
    }
  }
}

// Slabs past the floor that hold more than twice what their live blocks
// take are wasteful; fewer slabs, or live blocks of half of them, are not.
TEST(BlockStore, SlabsMostlyFreedAreWastefulPastTheFloor) {
  const size_t per_slab = QX_DbBlockStore::kSlabBytes / 64;
  struct Case {
    size_t slabs;
    size_t kept_per_slab;  // of the 64-byte blocks each slab was filled with
    bool wasteful;
  } cases[] = {{40, per_slab, false}, {40, per_slab / 2, false}, {40, per_slab / 2 - 1, true},
               {40, 0, true},         {16, 0, false},            {17, 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.slabs << " slabs, " << c.kept_per_slab << " kept in each");
    QX_DbBlockStore store;
    std::vector<uint8_t*> places;
    for (size_t i = 0; i < c.slabs * per_slab; ++i) places.push_back(store.Take(64));
    ASSERT_EQ(store.SlabBytes(), c.slabs * QX_DbBlockStore::kSlabBytes);
    for (size_t i = 0; i < places.size(); ++i)
      if (i % per_slab >= c.kept_per_slab) store.Free(places[i], 64);
    EXPECT_EQ(store.Wasteful(), c.wasteful);
    store.Clear();
    EXPECT_FALSE(store.Wasteful());
    EXPECT_EQ(store.SlabBytes(), 0u);
  }
}

}  // namespace
