// Backups of the program folder: the oldest folders pruned so that twenty
// remain with the newest kept, the working files copied, backups in the same
// second kept apart, and an entry that cannot be removed logged. The cases run
// in a copy of this program in a folder of its own, out of the way of the
// tests that run beside them and write files into the program folder.
#include "AP_DbBackup.h"
#include "AP_Path.h"
#include "AP_Schema.h"
#include "AppDbFixture.h"
#include "AppSchemas.h"
#include "PrivateProgram.h"
#include "QX_DbCacheUse.h"
#include "QX_File.h"
#include "QX_StringArray.h"
#include "ReportCheck.h"
#include "TestHooks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <utility>
#include <string>
#include <thread>
#include <vector>

namespace {

// Names hold the date and time from year down to second, padded with zeros, so sorting puts the
// oldest first and the newest last. Plain files that match the pattern are listed too.
std::vector<std::string> BackupNames() {
  QX_StringArray found;
  QXU_FindFiles(found, PTH_ProgramFolder(), "Backup_*");
  std::vector<std::string> names;
  for (int32_t i = 0; i < found.Count(); ++i) names.push_back(found.GetAt(i).c_str());
  std::sort(names.begin(), names.end());
  return names;
}

// A failed ASSERT returns from this helper alone; the calling test is marked failed but runs on.
void WriteFile(const QX_Path& path, const char* text) {
  QX_Status status;
  QX_File file(path, "wb");
  file.Open(status);
  file.WriteLine(status, text);
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
}

// Starts and ends with no backups and no working files of its own in the
// program folder.
class AP_DbBackupInPrivateProgram : public ::testing::Test {
 protected:
  // Cleaning before the test as well clears what an interrupted run left behind.
  void SetUp() override {
    Clean();
  }
  void TearDown() override { Clean(); }
  static void Clean() {
    const QX_Path program = PTH_ProgramFolder();
    for (const std::string& name : BackupNames()) {
      const QX_Path path = program + name.c_str();
      QX_Status status;
      // An entry may be a folder or a plain file, so both ways of removal are tried and their
      // results left unread. A folder's contents go before the folder itself.
      QXU_RemoveTree(status, path);
      QXU_RemoveDirectory(path);
      QX_File(path, "").Remove();
    }
    // Files are removed by name and not by pattern, because the program under test lies in the
    // same folder.
    for (const char* name :
         {"BackupTest.krv", "BackupTest.tfr", "BackupTest.txt", "BackupTest.dat", "BackupTestUser.krv"})
      QX_File(program + name, "").Remove();
  }
};

TEST_F(AP_DbBackupInPrivateProgram, TwentyFiveBackupsLeaveTwentyWithTheNewestKept) {
  const QX_Path program = PTH_ProgramFolder();
  for (int i = 0; i < 25; ++i) {
    const QX_Path folder = program + QXU_Format("Backup_2001_01_01@00-00-%02d", i);
    ASSERT_TRUE(QXU_CreateDirectory(folder));
    WriteFile(folder + "MelvarAdmin.krv", "old");
  }
  WriteFile(program + "BackupTest.krv", "database");
  WriteFile(program + "BackupTest.tfr", "transfer");
  WriteFile(program + "BackupTest.dat", "not backed up");

  QX_Status status;
  EXPECT_TRUE(AP_DbBackup::Backup(status));
  const std::vector<std::string> names = BackupNames();
  // The 25 old folders and the new one make 26, so six go, 00 to 05. What stays is 06 to 24 at
  // indexes 0 to 18, and the new one at 19.
  ASSERT_EQ(20u, names.size());
  EXPECT_EQ("Backup_2001_01_01@00-00-06", names.front()) << "the six oldest go";
  EXPECT_EQ("Backup_2001_01_01@00-00-24", names[18]);
  const QX_Path newest = program + names.back().c_str();
  EXPECT_EQ(std::string("Backup_2"), names.back().substr(0, 8));
  // A plain text compare: a folder dated 2026 or later has more text after the year and so sorts
  // behind the bare prefix.
  EXPECT_GT(names.back(), std::string("Backup_2026"));
  EXPECT_TRUE(QXU_FileExists(newest + "BackupTest.krv"));
  EXPECT_TRUE(QXU_FileExists(newest + "BackupTest.tfr"));
  EXPECT_FALSE(QXU_FileExists(newest + "BackupTest.dat"));
  EXPECT_EQ(QX_File(program + "BackupTest.krv", "").Size(), QX_File(newest + "BackupTest.krv", "").Size());
}

TEST_F(AP_DbBackupInPrivateProgram, BackupsWithinOneSecondGetFoldersOfTheirOwnInOrder) {
  WriteFile(PTH_ProgramFolder() + "BackupTest.txt", "text");
  LogCapture log;
  QX_Status status;
  // The calls can fall within one second, where a name made from the time alone would be the same
  // for each.
  for (int i = 0; i < 3; ++i) AP_DbBackup::CreateBackup(status);
  EXPECT_TRUE(status.Ok());
  EXPECT_FALSE(log.Contains("Unable to create backup folder"));
  const std::vector<std::string> names = BackupNames();
  ASSERT_GE(names.size(), 3u);
  ASSERT_LE(names.size(), 3u);
  for (const std::string& name : names)
    EXPECT_TRUE(QXU_FileExists(PTH_ProgramFolder() + name.c_str() + "BackupTest.txt")) << name;
}

TEST_F(AP_DbBackupInPrivateProgram, APlainFileNamedLikeABackupCountsAndItsRemovalIsLogged) {
  const QX_Path program = PTH_ProgramFolder();
  // "0000" sorts ahead of 2001, which makes this file the oldest entry and the first to be pruned.
  WriteFile(program + "Backup_0000_file", "in the way");
  ASSERT_TRUE(QXU_CreateDirectory(program + "Backup_2001_01_01@00-00-00"));
  LogCapture log;
  QX_Status status;
  // Two entries at a limit of 2 already cause a removal. When it fails, that is logged and the
  // status stays good.
  AP_DbBackup::PruneBackups(status, 2);
  EXPECT_TRUE(status.Ok());
  EXPECT_TRUE(log.Contains("Unable to remove backup folder"));
  EXPECT_TRUE(log.Contains("Backup_0000_file"));
  // Both entries are still there: the file could not be removed, and the newer folder must not go
  // in its place.
  EXPECT_EQ(2u, BackupNames().size()) << "only the oldest entry was taken off";
}

TEST_F(AP_DbBackupInPrivateProgram, ACopyThatCannotBeMadeFailsTheStatus) {
  const QX_Path program = PTH_ProgramFolder();
  ASSERT_TRUE(QXU_CreateDirectory(program + "Backup_dest"));
  QX_Status status;
  AP_DbBackup::CopyFiles(status, program + "Backup_dest", program + "Backup_dest_missing\\*.krv");
  EXPECT_TRUE(status.Ok()) << "nothing matched, nothing to copy";
  // The pattern has to match something, here the running program itself, so that the missing
  // destination is what makes the copy fail.
  AP_DbBackup::CopyFiles(status, program + "Backup_missing_folder", program + "*.exe");
  EXPECT_FALSE(status.Ok());
}

// Adds customers to the database in rounds, each round one change of a
// cache-use scope, until stop; the batch holds a scope over several rounds.
void ChangeInRounds(const QX_Path& path, const QX_Schema& schema, int32_t firstRecId, bool batch,
                    const std::atomic<bool>& stop) {
  // Counts on across the rounds, so no id is added twice; starting from 1000 the first is 1001,
  // clear of record 1 that the test adds beforehand.
  int32_t recId = firstRecId;
  while (!stop) {
    QX_Status status;
    // The scope spans the inner loop: the batch puts 3 rounds of 20, so 60 customers, under one
    // scope, the other thread 20. A copy taken halfway could hold part of such a change.
    QX_DbCacheUse held(QX_DbCacheUse::Kind::kNoWriteThrough, status);
    for (int round = 0; round < (batch ? 3 : 1); ++round) {
      std::vector<std::vector<FieldSet>> customers;
      for (int i = 0; i < 20; ++i) customers.push_back({{1901, ++recId, nullptr}, {1909, 0, "customer"}});
      AddAppRecords(path, schema, 1900, customers);
    }
    held.End(status);
    ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  }
}

TEST_F(AP_DbBackupInPrivateProgram, DatabasesChangedWhileBackedUpAreCopiedBetweenTwoChanges) {
  EnsureAppSchemas();
  const QX_Path program = PTH_ProgramFolder();
  const QX_Path company = program + "BackupTest.krv", user = program + "BackupTestUser.krv";
  // Both databases get a record before the threads start, so that even the first backup finds two
  // files to copy.
  AddAppRecord(company, SvrSchema, 1900, {{1901, 1, nullptr}, {1909, 0, "first"}});
  AddAppRecord(user, UsrSchema, 1900, {{1901, 1, nullptr}, {1909, 0, "first"}});

  std::atomic<bool> stop(false);
  // std::thread copies its arguments; std::cref passes the schema and the flag by reference, so
  // the loop sees the test's own stop change.
  std::thread batch(ChangeInRounds, company, std::cref(SvrSchema), 1000, true, std::cref(stop));
  std::thread sync(ChangeInRounds, user, std::cref(UsrSchema), 1000, false, std::cref(stop));
  for (int i = 0; i < 8; ++i) {
    QX_Status status;
    AP_DbBackup::CreateBackup(status);
    // EXPECT and not ASSERT: returning here would destroy threads that are not joined yet, which
    // ends the whole program.
    EXPECT_TRUE(status.Ok()) << status.Description().c_str();
  }
  // Must be set before the joins, as the threads loop until they see it.
  stop = true;
  batch.join();
  sync.join();

  const std::vector<std::string> folders = BackupNames();
  // Eight is below the twenty that pruning leaves, so each backup made is still there to be
  // checked.
  ASSERT_EQ(8u, folders.size());
  for (const std::string& folder : folders) {
    // Each copy is checked against the schema its database was written with.
    const std::pair<const char*, const QX_Schema*> files[] = {{"BackupTest.krv", &SvrSchema},
                                                               {"BackupTestUser.krv", &UsrSchema}};
    for (const auto& [name, schema] : files) {
      SCOPED_TRACE(folder + "\\" + name);
      const ReportCheck::Outcome outcome = ReportCheck::Run(program + folder.c_str() + name, false, *schema);
      EXPECT_TRUE(outcome.ok) << outcome.Text();
      // Only the customers were made: the other tables of the schema are
      // missing, which is no damage.
      int32_t damage = 0;
      // Adds 1 for an error line, unless it only reports a table that is not in the file.
      for (const std::string& line : outcome.lines)
        damage += line.find("**Error**") != std::string::npos && line.find("not in the database file") == std::string::npos;
      EXPECT_EQ(0, damage) << outcome.Text();
    }
  }
}

}  // namespace
