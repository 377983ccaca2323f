#include "ProcessMemory.h"
#include "QX_Mem.h"
#include "QX_MemFootprint.h"
#include "TestHooks.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

namespace {

TEST(QX_Mem, ZeroSizeAndZeroFilledBlocks) {
  QX_MemStats before = QXU_MemGetStats();
  void* empty = QXU_MemAlloc(0, __FILE__, __LINE__);
  ASSERT_NE(empty, nullptr);
  unsigned char* block = static_cast<unsigned char*>(QXU_MemAlloc(300, __FILE__, __LINE__));
  for (int i = 0; i < 300; ++i) ASSERT_EQ(block[i], 0) << i;
  EXPECT_EQ(QXU_MemGetStats().outstandingCount, before.outstandingCount + 2);
  QXU_MemFree(empty);
  QXU_MemFree(block);
  QXU_MemFree(nullptr);
  QX_MemStats after = QXU_MemGetStats();
  EXPECT_EQ(after.outstandingCount, before.outstandingCount);
  EXPECT_EQ(after.outstandingBytes, before.outstandingBytes);
  EXPECT_EQ(after.bufferOverruns + after.doubleFrees + after.corruptBlocks,
            before.bufferOverruns + before.doubleFrees + before.corruptBlocks);
}

TEST(QX_Mem, EveryBlockIsSixteenByteAligned) {
  std::vector<void*> blocks;
  for (size_t size = 1; size <= 64; ++size) {
    void* p = QXU_MemAlloc(size, __FILE__, __LINE__);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u) << size;
    blocks.push_back(p);
    char* q = new char[size];
    EXPECT_EQ(reinterpret_cast<uintptr_t>(q) % 16, 0u) << size;
    delete[] q;
  }
  for (void* p : blocks) QXU_MemFree(p);
}

// What a cache charges for a block is what the block really takes: blocks of
// one size, allocated together, lie that far apart (a block's header,
// guards and class rounding all sit between the data of two neighbours).
TEST(QX_Mem, AFootprintIsTheDistanceBetweenNeighbouringBlocks) {
  for (size_t size : {size_t(1), size_t(19), size_t(60), size_t(100), size_t(300), size_t(1000), size_t(5000)}) {
    SCOPED_TRACE(size);
    std::vector<uintptr_t> at;
    for (int i = 0; i < 200; ++i) at.push_back(reinterpret_cast<uintptr_t>(QXU_MemAlloc(size, __FILE__, __LINE__)));
    std::vector<uintptr_t> sorted = at;
    std::sort(sorted.begin(), sorted.end());
    uintptr_t nearest = UINTPTR_MAX;
    for (size_t i = 1; i < sorted.size(); ++i) nearest = std::min(nearest, sorted[i] - sorted[i - 1]);
    EXPECT_EQ(nearest, QXU_MemFootprint(size));
    EXPECT_GE(QXU_MemFootprint(size), size + 52);
    for (uintptr_t p : at) QXU_MemFree(reinterpret_cast<void*>(p));
  }
}

// Releases a block after damaging the byte at offset and returns the
// statistics before and after the release. Nothing captures the log here,
// so the counts move only by what the release itself does.
struct Damage {
  QX_MemStats before, after;
};
Damage ReleaseDamaged(int offset) {
  unsigned char* p = static_cast<unsigned char*>(QXU_MemAlloc(10, __FILE__, __LINE__));
  memcpy(p, "ABCDEFGHIJ", 10);
  p[offset] = 'X';
  Damage d;
  d.before = QXU_MemGetStats();
  QXU_MemFree(p);
  d.after = QXU_MemGetStats();
  return d;
}

TEST(QX_Mem, OverrunsOnEitherSideAreReportedAndTheBlockKept) {
  struct Case {
    const char* name;
    int offset;  // byte written relative to the data of a 10-byte block
  } cases[] = {{"one past the end", 10}, {"one before the start", -1}, {"last trailing guard byte", 13}};
  for (const Case& c : cases) {
    Damage d = ReleaseDamaged(c.offset);
    EXPECT_EQ(d.after.bufferOverruns, d.before.bufferOverruns + 1) << c.name;
    EXPECT_EQ(d.after.outstandingCount, d.before.outstandingCount) << c.name;
    EXPECT_EQ(d.after.outstandingBytes, d.before.outstandingBytes) << c.name;
    LogCapture log;
    ReleaseDamaged(c.offset);
    EXPECT_TRUE(log.Contains("Memory Error: Buffer overrun below:")) << c.name;
    EXPECT_TRUE(log.Contains(": 10 bytes : picture \"ABCDEFGHIJ\"")) << c.name;
  }
}

TEST(QX_Mem, DoubleAndForeignFreesAreCountedNotHonoured) {
  QX_MemStats before = QXU_MemGetStats();
  void* p = QXU_MemAlloc(24, __FILE__, __LINE__);
  QXU_MemFree(p);
  QXU_MemFree(p);
  // A pointer into the middle of a live block carries no magic.
  char* block = static_cast<char*>(QXU_MemAlloc(256, __FILE__, __LINE__));
  QXU_MemFree(block + 128);
  QX_MemStats after = QXU_MemGetStats();
  EXPECT_EQ(after.doubleFrees, before.doubleFrees + 1);
  EXPECT_EQ(after.corruptBlocks, before.corruptBlocks + 1);
  EXPECT_EQ(after.outstandingCount, before.outstandingCount + 1);
  QXU_MemFree(block);
  EXPECT_EQ(QXU_MemGetStats().outstandingCount, before.outstandingCount);

  LogCapture log;
  p = QXU_MemAlloc(24, __FILE__, __LINE__);
  QXU_MemFree(p);
  QXU_MemFree(p);
  EXPECT_TRUE(log.Contains("Memory Error: Double free below:"));
  block = static_cast<char*>(QXU_MemAlloc(256, __FILE__, __LINE__));
  QXU_MemFree(block + 128);
  EXPECT_TRUE(log.Contains("Memory Error: Corrupt or unrecognized block below:"));
  QXU_MemFree(block);
}

// More blocks than the released ones wait for: the first of them go back
// to be used again.
const int kPastQuarantine = 2000;

TEST(QX_Mem, ABlockUsedAgainComesZeroFilled) {
  std::vector<unsigned char*> first;
  for (int i = 0; i < kPastQuarantine; ++i) {
    first.push_back(static_cast<unsigned char*>(QXU_MemAlloc(100, __FILE__, __LINE__)));
    memset(first.back(), 0xAB, 100);
  }
  for (unsigned char* p : first) QXU_MemFree(p);
  int reused = 0;
  std::vector<unsigned char*> second;
  for (int i = 0; i < kPastQuarantine; ++i) {
    unsigned char* p = static_cast<unsigned char*>(QXU_MemAlloc(100, __FILE__, __LINE__));
    for (int k = 0; k < 100; ++k) ASSERT_EQ(p[k], 0) << i << " at " << k;
    if (std::find(first.begin(), first.end(), p) != first.end()) ++reused;
    second.push_back(p);
  }
  for (unsigned char* p : second) QXU_MemFree(p);
  EXPECT_GT(reused, 0);
}

TEST(QX_Mem, ABlockReleasedLongAgoIsStillKnownWhenReleasedTwice) {
  QX_MemStats before = QXU_MemGetStats();
  void* p = QXU_MemAlloc(24, __FILE__, __LINE__);
  QXU_MemFree(p);
  // Blocks of another size push it out of the waiting ones.
  for (int i = 0; i < kPastQuarantine; ++i) QXU_MemFree(QXU_MemAlloc(500, __FILE__, __LINE__));
  QXU_MemFree(p);
  QX_MemStats after = QXU_MemGetStats();
  EXPECT_EQ(after.doubleFrees, before.doubleFrees + 1);
  EXPECT_EQ(after.corruptBlocks, before.corruptBlocks);
  EXPECT_EQ(after.outstandingCount, before.outstandingCount);
}

// Freed blocks wait to catch a second release, but not large ones by the
// thousand: freeing 64 MB in blocks of 1 MB keeps a few MB, and the newest
// block, however large, is still known when released twice.
TEST(QX_Mem, LargeFreedBlocksDoNotPileUpWhileTheyWait) {
  const int64_t before = ProcessMemory::Now().privateBytes;
  for (int i = 0; i < 64; ++i) {
    // Written, as a block in use is: untouched pages may never be taken.
    void* block = QXU_MemAlloc(1 << 20, __FILE__, __LINE__);
    memset(block, 0x5A, 1 << 20);
    QXU_MemFree(block);
  }
  EXPECT_LT(ProcessMemory::Now().privateBytes - before, 16 << 20);

  const QX_MemStats stats = QXU_MemGetStats();
  LogCapture log;
  void* large = QXU_MemAlloc(8 << 20, __FILE__, __LINE__);
  QXU_MemFree(large);
  QXU_MemFree(large);
  EXPECT_EQ(QXU_MemGetStats().doubleFrees, stats.doubleFrees + 1);
}

TEST(QX_Mem, ReportListsLiveBlocksNewestFirstAfterUnlinking) {
  QX_MemStats base = QXU_MemGetStats();
  char* a = static_cast<char*>(QXU_MemAlloc(8, "a.cpp", 1));
  char* b = static_cast<char*>(QXU_MemAlloc(8, "b.cpp", 2));
  char* c = static_cast<char*>(QXU_MemAlloc(8, "c.cpp", 3));
  char* d = static_cast<char*>(QXU_MemAlloc(8, "d.cpp", 4));
  QXU_MemFree(d);  // the newest
  QXU_MemFree(b);  // one in the middle
  std::vector<std::string> lines;
  {
    LogCapture log;
    MessageBoxScript boxes({1});
    QXU_MemReport();
    lines = log.Lines();
    if (base.outstandingCount + 2 > 0) {
      ASSERT_EQ(boxes.Boxes().size(), 1u);
      EXPECT_EQ(boxes.Boxes()[0].caption, "Memory Issues Found!");
    }
  }
  int posA = -1, posC = -1;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].rfind("a.cpp(1) : memory leak", 0) == 0) posA = static_cast<int>(i);
    if (lines[i].rfind("c.cpp(3) : memory leak", 0) == 0) posC = static_cast<int>(i);
    EXPECT_EQ(lines[i].find("b.cpp(2)"), std::string::npos);
    EXPECT_EQ(lines[i].find("d.cpp(4)"), std::string::npos);
  }
  ASSERT_GE(posA, 0);
  ASSERT_GE(posC, 0);
  EXPECT_LT(posC, posA);
  QXU_MemFree(a);
  QXU_MemFree(c);
}

TEST(QX_Mem, LargestAllocationKeepsTheFirstOfItsSize) {
  QX_MemStats before = QXU_MemGetStats();
  size_t big = before.largestSize + 1000;
  void* first = QXU_MemAlloc(big, __FILE__, __LINE__);
  uint32_t number = QXU_MemGetStats().largestNumber;
  void* second = QXU_MemAlloc(big, __FILE__, __LINE__);
  QX_MemStats after = QXU_MemGetStats();
  EXPECT_EQ(after.largestSize, big);
  EXPECT_EQ(after.largestNumber, number);
  EXPECT_GE(after.highWater, after.outstandingBytes);
  QXU_MemFree(first);
  QXU_MemFree(second);
}

void AllocateAndFreeOnThreads(int threadCount, int rounds) {
  std::vector<std::thread> threads;
  for (int t = 0; t < threadCount; ++t) {
    threads.emplace_back([t, rounds] {
      std::mt19937 random(1234 + t);
      std::vector<void*> live;
      live.reserve(64);
      for (int i = 0; i < rounds; ++i) {
        if (live.size() < 64 && (live.empty() || random() % 2)) {
          live.push_back(QXU_MemAlloc(random() % 200, __FILE__, __LINE__));
        } else {
          size_t k = random() % live.size();
          QXU_MemFree(live[k]);
          live[k] = live.back();
          live.pop_back();
        }
      }
      for (void* p : live) QXU_MemFree(p);
    });
  }
  for (std::thread& t : threads) t.join();
}

TEST(QX_Mem, ConcurrentAllocateAndFreeEndsAtBaseline) {
  // The threads runtime keeps a few blocks of its own the first time threads
  // run side by side; a short round first lets it take them.
  AllocateAndFreeOnThreads(8, 2000);
  QX_MemStats before = QXU_MemGetStats();
  AllocateAndFreeOnThreads(8, 200000);
  QX_MemStats after = QXU_MemGetStats();
  EXPECT_EQ(after.outstandingCount, before.outstandingCount);
  EXPECT_EQ(after.outstandingBytes, before.outstandingBytes);
  EXPECT_EQ(after.doubleFrees, before.doubleFrees);
  EXPECT_EQ(after.bufferOverruns, before.bufferOverruns);
  EXPECT_EQ(after.corruptBlocks, before.corruptBlocks);
  EXPECT_GE(after.totalAllocations - before.totalAllocations, 8u * 100000u);
}

TEST(QX_Mem, LibraryOperatorRecordsTheSourceLine) {
  LogCapture log;
  MessageBoxScript boxes({1});
  int* value = QX_NEW int(7);
  int line = __LINE__ - 1;
  QXU_MemReport();
  EXPECT_TRUE(log.Contains(std::string(__FILE__) + "(" + std::to_string(line) + ") : memory leak"));
  EXPECT_TRUE(log.Contains(".Total Allocations:"));
  delete value;
}

}  // namespace
