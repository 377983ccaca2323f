// Seeded random damage (tests/Support/DbMutation) to a small file of every
// index kind; each damaged file is opened, walked through every index and
// checked, and a file the check calls clean takes an insert, an update and a
// delete, while one it finds damaged takes none. QX_MUTATIONS sets the
// number of files; else it is CI's or the full count (HarnessSize.h).
#include "CustomerMutation.h"
#include "DbMutation.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

TEST(QX_DbMutation, DamagedFilesNeverCrashAssertOrShowABoxAndCleanOnesStayUsable) {
  const MutationSubject subject = CustomerMutationSubject();
  const MutationTally tally = RunMutations(subject, 1, MutationCount(200, 600));
  // The damage reached both sides: files that open and files found clean.
  printf("%d files: %d opened, %d checked clean; %.1f MB held, peak working set "
         "%.1f MB higher\n",
         tally.files, tally.opened, tally.sound, tally.heldMb, tally.peakRiseMb);
  EXPECT_GT(tally.opened, 0);
  EXPECT_GT(tally.sound, 0);
}

}  // namespace
