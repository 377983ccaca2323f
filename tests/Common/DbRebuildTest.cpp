// The database check run with the databases held, and the removal of the
// database files that a rebuild makes again: which files go (only those of
// the program folder), what happens to the conflicts and the companies'
// last-read times with the administration database sound or damaged, and a
// file that cannot go. The administration database lies in the program
// folder, so the cases run in a private copy of this program.
#include "AP_DbCheck.h"
#include "AP_DbRebuild.h"
#include "AP_Path.h"
#include "AP_Schema.h"
#include "AppDbFixture.h"
#include "AppSchemas.h"
#include "HeldFile.h"
#include "QX_File.h"
#include "QX_Msg.h"
#include "QX_Registry.h"
#include "QX_Status.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

const char kMelvarKey[] = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Zell Technologies\\MelvarMobileSales";
const int32_t kLastRead = 707;

std::string RegistryValue(const char* name) {
  QX_Status status;
  return QX_Registry(kMelvarKey).GetString(status, name, "<absent>").c_str();
}

void WriteFile(const QX_Path& path) { std::ofstream(path.c_str(), std::ios::binary) << "data"; }

class AP_DbRebuildInPrivateProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureAppSchemas();
    QX_Status status;
    QX_Registry(kMelvarKey).SetString(status, "DbLock", "None");
    mAdmin = PTH_MelvarAdminDbPath();
  }

  static QX_Path Program(const char* name) { return PTH_ProgramFolder() + name; }

  // Two companies (one whose database lies in another folder), their users
  // (one without a file), the files they name, and two conflicts.
  void Seed() {
    AddAppRecord(mAdmin, SvrSchema, 700, {{701, 1, nullptr}, {705, 0, Program("Acme.krv").c_str()}, {kLastRead, 99, nullptr}});
    AddAppRecord(mAdmin, SvrSchema, 700, {{701, 2, nullptr}, {705, 0, mElsewhere.File("Other.krv").c_str()}, {kLastRead, 99, nullptr}});
    AddAppRecord(mAdmin, SvrSchema, 300, {{301, 3, nullptr}, {306, 0, Program("Acme_Ann_CE.krv").c_str()}});
    AddAppRecord(mAdmin, SvrSchema, 300, {{301, 4, nullptr}, {306, 0, Program("Acme_Gone_Palm.krv").c_str()}});
    for (int32_t recId : {5, 6}) AddAppRecord(mAdmin, SvrSchema, 500, {{501, recId, nullptr}});
    for (const QX_Path& file : Files()) WriteFile(file);
  }
  std::vector<QX_Path> Files() const {
    return {Program("Acme.krv"), Program("Acme_Ann_CE.krv"), Program("Acme_Ann_CE.snc"), mElsewhere.File("Other.krv")};
  }
  // Which of Files() are still there, as 0/1 digits.
  std::string Present() const {
    std::string present;
    for (const QX_Path& file : Files()) present += QXU_FileExists(file) ? '1' : '0';
    return present;
  }
  std::vector<std::string> LastReadTimes() const {
    std::vector<std::string> times;
    for (const auto& row : AppRows(mAdmin, SvrSchema, 700)) times.push_back(row.at(kLastRead));
    return times;
  }

  ScratchFolder mElsewhere;
  QX_Path mAdmin;
};

TEST_F(AP_DbRebuildInPrivateProgram, CompanyAndUserFilesGoAndASoundAdministrationDatabaseLosesItsConflicts) {
  Seed();
  const std::vector<std::string> before = LastReadTimes();
  QX_Status status;
  AP_RemoveDatabasesForRebuild(status, mAdmin, false);
  EXPECT_TRUE(status.Ok()) << status.Description().c_str();
  EXPECT_EQ(Present(), "0001") << "only the program folder's files go";
  EXPECT_EQ(AppRows(mAdmin, SvrSchema, 500).size(), 0u) << "conflicts";
  const std::vector<std::string> after = LastReadTimes();
  ASSERT_EQ(after.size(), 2u);
  EXPECT_NE(after[0], before[0]) << "the rebuild pulls everything";
  EXPECT_EQ(after[0], after[1]);
}

TEST_F(AP_DbRebuildInPrivateProgram, ADamagedAdministrationDatabaseIsNotWrittenTo) {
  Seed();
  const std::vector<std::string> before = LastReadTimes();
  QX_Status status;
  AP_RemoveDatabasesForRebuild(status, mAdmin, true);
  EXPECT_TRUE(status.Ok()) << status.Description().c_str();
  EXPECT_EQ(Present(), "0001");
  EXPECT_EQ(AppRows(mAdmin, SvrSchema, 500).size(), 2u) << "conflicts";
  EXPECT_EQ(LastReadTimes(), before);
}

TEST_F(AP_DbRebuildInPrivateProgram, AUserDatabaseHeldOpenFailsTheRemoval) {
  Seed();
  QX_Status status;
  {
    HeldFile held(Program("Acme_Ann_CE.krv"), 0);
    AP_RemoveDatabasesForRebuild(status, mAdmin, false);
  }
  EXPECT_STREQ(status.GetMsgId().c_str(), "ERR_FILE_DEL");
  QX_String expected;
  QXU_MsgFormat(expected, "ERR_FILE_DEL", "file", Program("Acme_Ann_CE.krv").c_str(), nullptr);
  EXPECT_STREQ(status.Description().c_str(), expected.c_str());
  EXPECT_EQ(AppRows(mAdmin, SvrSchema, 500).size(), 2u) << "the conflicts stay when a file does";
}

// DbLock as the check saw it at each table it checked.
class DbLockWatch : public AP_DbCheck {
 public:
  void OnTable(QX_Status& status, QX_SchemaTable* schema_table, QX_DbDbTable* table) override {
    seen.push_back(RegistryValue("DbLock"));
    AP_DbCheck::OnTable(status, schema_table, table);
  }
  std::vector<std::string> seen;
};

TEST_F(AP_DbRebuildInPrivateProgram, TheCheckHoldsTheDatabasesAndGivesThemBackAlsoWhenItFails) {
  AddAppRecord(mAdmin, SvrSchema, 500, {{501, 5, nullptr}});
  for (bool fails : {false, true}) {
    SCOPED_TRACE(fails ? "a folder in the report's way" : "clean");
    QX_File(Program("MelvarDbCheckReport.txt"), "").Remove();
    if (fails) { ASSERT_TRUE(QXU_CreateDirectory(Program("MelvarDbCheckReport.txt"))); }
    DbLockWatch check;
    QX_Status status;
    EXPECT_TRUE(AP_RunDbCheck(status, check));
    EXPECT_EQ(status.Ok(), !fails) << status.Description().c_str();
    if (!fails) {
      ASSERT_FALSE(check.seen.empty());
      EXPECT_EQ(check.seen, std::vector<std::string>(check.seen.size(), "MelvarDbValidator"));
    }
    EXPECT_EQ(RegistryValue("DbLock"), "None");
    EXPECT_EQ(RegistryValue("DbLockProcess"), "None");
  }
  QXU_RemoveDirectory(Program("MelvarDbCheckReport.txt"));
}

}  // namespace
