// Seeded random damage (tests/Support/DbMutation) to files of the device,
// user, company and administration databases: every table of the schema
// holds records, each damaged copy is opened table by table and read
// through every ordering index, checked, and a copy the check calls sound
// takes an insert, an update and a delete in every table, while one it finds
// damaged takes none. Sharded so that
// no test runs long; QX_MUTATIONS sets the number of files per shard.
#include "AppMutation.h"
#include "AppSchemas.h"
#include "DbMutation.h"
#include "QX_Status.h"
#include "ReportCheck.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <tuple>

namespace {

const int kShards = 8;
// Files per shard at CI's size and at the full size (HarnessSize.h). CI's
// size, 96 files of each kind, still finds a slot frame read without
// checking its sizes.
const int kCiFilesPerShard = 12;
const int kFullFilesPerShard = 100;

class AP_DbMutation : public ::testing::TestWithParam<std::tuple<AppFile, int>> {
 protected:
  void SetUp() override { EnsureAppSchemas(); }
};

TEST_P(AP_DbMutation, DamagedFilesNeverCrashAssertOrShowABoxAndSoundOnesStayUsable) {
  const AppFileKind& kind = KindOf(std::get<0>(GetParam()));
  const int shard = std::get<1>(GetParam());
  const QX_Schema& schema = *kind.schema;
  ScratchFolder folder;
  // Device tables open "Melvar.krv" of the current folder whatever the path;
  // the sound file is kept as bytes and the damaged copies go where it was.
  MutationSubject subject = AppMutationSubject(kind.file, folder.File(kind.name));
  ASSERT_FALSE(subject.clean.empty());
  const ReportCheck::Outcome sound = ReportCheck::Run(subject.path, false, schema);
  ASSERT_TRUE(sound.ok && sound.errors == 0) << sound.Text();
  const int count = MutationCount(kCiFilesPerShard, kFullFilesPerShard);
  const MutationTally tally = RunMutations(subject, 1 + shard * count, count);
  printf("%s shard %d: %d files, %d opened, %d checked sound; %.1f MB held, peak "
         "working set %.1f MB higher\n",
         kind.name, shard, tally.files, tally.opened, tally.sound, tally.heldMb, tally.peakRiseMb);
  EXPECT_GT(tally.opened, 0);
  EXPECT_GT(tally.sound, 0);
}

std::string ShardName(const ::testing::TestParamInfo<std::tuple<AppFile, int>>& info) {
  static const char* const kNames[] = {"device", "user", "company", "admin"};
  return std::string(kNames[static_cast<int>(std::get<0>(info.param))]) + "_shard" + std::to_string(std::get<1>(info.param));
}

INSTANTIATE_TEST_SUITE_P(Files, AP_DbMutation,
                         ::testing::Combine(::testing::Values(AppFile::device, AppFile::user, AppFile::company,
                                                              AppFile::admin),
                                            ::testing::Range(0, kShards)),
                         ShardName);

}  // namespace
