/*
 * Lays down one damaged copy of a sound file per seed and holds the engine to the same rules for
 * each copy. Every round opens and reads the file, checks it, then makes changes or tries them,
 * depending on what the check answered. Message boxes are captured afresh per seed, while
 * assertions pile up over the whole run, so a running index separates the new ones from those
 * already seen.
 */
#include "DbMutation.h"

#include "DbDamage.h"
#include "HarnessSize.h"
#include "ProcessMemory.h"
#include "QX_Db.h"
#include "QX_DbJournal.h"
#include "QX_File.h"
#include "TestHooks.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <climits>
#include <cstdlib>
#include <cstring>

// Draws straight from the generator with remainders, so a seed gives the same damage again; the
// standard distributions may differ between libraries.
void MutateBytes(std::vector<unsigned char>& bytes, std::mt19937& random) {
  const int changes = 1 + static_cast<int>(random() % 3);
  // A truncation can leave no bytes, and the remainder by size below needs at least one.
  for (int i = 0; i < changes && !bytes.empty(); i++) {
    const size_t at = random() % bytes.size();
    switch (random() % 4) {
      case 0:
        bytes[at] ^= static_cast<unsigned char>(1u << (random() % 8));
        break;
      case 1:
        for (size_t n = 1 + random() % 16; n > 0 && at + n <= bytes.size(); n--) bytes[at + n - 1] = static_cast<unsigned char>(random());
        break;
      case 2:
        bytes.resize(at);
        break;
      default: {
        static const int32_t kWords[] = {-1, -2, -7, INT32_MIN, INT32_MAX, 0, 1, 3, 20, 240, 0x10000};
        const int32_t word = kWords[random() % (sizeof kWords / sizeof kWords[0])];
        // Rounds down to a 4-byte boundary: 10 becomes 8 and bytes 8 to 11 are set. A word that
        // would pass the end is left out.
        const size_t aligned = at & ~static_cast<size_t>(3);
        if (aligned + 4 <= bytes.size()) std::memcpy(bytes.data() + aligned, &word, 4);
      }
    }
  }
}

MutationTally RunMutations(const MutationSubject& subject, int first_seed, int count) {
  AssertCapture asserts;
  MutationTally tally;
  size_t asserts_before = 0;
  const ProcessMemory start = ProcessMemory::Now();
  for (int seed = first_seed; seed < first_seed + count; seed++) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937 random(static_cast<unsigned>(seed));
    std::vector<unsigned char> bytes = subject.clean;
    MutateBytes(bytes, random);
    WriteFileBytes(subject.path, bytes);
    tally.files++;
    MessageBoxScript boxes;
    // No box at all: the engine fails a read of a missing record without one.
    auto none_since = [&](size_t from) {
      const std::vector<MessageBoxRecord> shown = boxes.Boxes();
      for (size_t b = from; b < shown.size(); b++) ADD_FAILURE() << "box: " << shown[b].text;
      return shown.size();
    };
    if (subject.openAndRead(subject.path)) tally.opened++;
    size_t seen = none_since(0);
    EXPECT_EQ(QX_Db::OpenCount(), 0) << "the open left a file open";
    // Read after the open, so that a write made by opening is not blamed on the check.
    const std::vector<unsigned char> before_check = FileBytes(subject.path);
    const bool sound = subject.checksSound(subject.path);
    EXPECT_TRUE(before_check == FileBytes(subject.path)) << "the check changed the file";
    seen = none_since(seen);
    if (sound) {
      tally.sound++;
      subject.change(subject.path);
      EXPECT_TRUE(subject.checksSound(subject.path)) << "a sound file is damaged by ordinary changes";
      seen = none_since(seen);
    } else {
      subject.tryChange(subject.path);
      EXPECT_TRUE(before_check == FileBytes(subject.path)) << "a change wrote to a file the check found damaged";
      // A refused change must not leave a journal beside the file either.
      EXPECT_FALSE(QXU_FileExists(QX_DbJournal::PathFor(subject.path)));
      seen = none_since(seen);
    }
    const std::vector<std::string> expressions = asserts.Expressions();
    for (size_t a = asserts_before; a < expressions.size(); a++) ADD_FAILURE() << "assertion: " << expressions[a];
    asserts_before = expressions.size();
    EXPECT_EQ(QX_Db::OpenCount(), 0);
    const ProcessMemory now = ProcessMemory::Now();
    EXPECT_LT(now.privateBytes - start.privateBytes, kMutationMemoryBound) << "memory held after the file";
    // A peak never falls, so this sees only what rises above the highest point reached before the
    // run.
    EXPECT_LT(now.peakWorkingSet - start.peakWorkingSet, kMutationMemoryBound) << "memory taken while it ran";
    // The trace names the seed; running with that first seed and a count of 1 repeats the failing
    // file.
    if (testing::Test::HasFailure()) break;
  }
  const ProcessMemory end = ProcessMemory::Now();
  tally.heldMb = static_cast<double>(end.privateBytes - start.privateBytes) / (1024 * 1024);
  tally.peakRiseMb = static_cast<double>(end.peakWorkingSet - start.peakWorkingSet) / (1024 * 1024);
  return tally;
}

int MutationCount(int ciCount, int fullCount) {
  const char* setting = getenv("QX_MUTATIONS");
  // A setting that is not a number reads as 0, and the run then makes no files.
  return setting ? atoi(setting) : HarnessSize(ciCount, fullCount);
}
