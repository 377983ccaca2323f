// The start-up upgrade of the databases: administration databases in each
// old layout are rebuilt and the old file kept; a current one at 4.4.006.0
// gets the vendor right and the pending flags; a failed rebuild or a company
// file that cannot be deleted leaves the administration database as it was,
// unstamped, for the next start; bad print layouts go. The cases run in a
// private copy of this program, as they write the administration database of
// the program folder.
#include "AP_DbUpgrade.h"
#include "AP_OldLayouts.h"
#include "AP_Path.h"
#include "AdminDbFixture.h"
#include "AppDbFixture.h"
#include "AppSchemas.h"
#include "HeldFile.h"
#include "PrivateProgram.h"
#include "QX_Db.h"
#include "QX_DbTable.h"
#include "QX_DbDbTableCreate.h"
#include "QX_DbJournal.h"
#include "QX_FieldValue.h"
#include "QX_File.h"
#include "QX_Filter.h"
#include "QX_Msg.h"
#include "QX_Recordset.h"
#include "QX_Registry.h"
#include "QX_SchemaTable.h"
#include "TestHooks.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

const char* const kMarker = "AP_UPGRADE_PRIVATE";
const char* const kMelvarKey = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Zell Technologies\\MelvarMobileSales";

std::string Version(const QX_Path& path) {
  QX_String version;
  QX_Status status;
  ReadDbVersion(version, status, SvrSchema, path);
  EXPECT_TRUE(status.Ok()) << status.Description().c_str();
  return version.c_str();
}

std::string Bytes(const QX_Path& path) {
  std::ifstream in(path.c_str(), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteText(const QX_Path& path, const char* text) {
  std::ofstream(path.c_str(), std::ios::binary) << text;
}

// Calls each for every record of the table in stored order.
void ForRows(const QX_Path& path, int32_t table_id, const std::function<void(QX_Recordset*)>& each) {
  QX_Status status;
  QX_Recordset rs(QX_NEW QX_Filter(SvrSchema.FindTable(table_id), -1));
  QX_Ref<QX_DbDbTableCreate> params(QX_NEW QX_DbDbTableCreate(path, false));
  rs.Open(status, params.Get());
  for (rs.MoveFirst(status); status.Ok() && !rs.Bof() && !rs.Eof(); rs.MoveNext(status)) each(&rs);
  EXPECT_TRUE(status.Ok()) << status.Description().c_str();
}

int32_t RowCount(const QX_Path& path, int32_t table_id) {
  int32_t count = 0;
  ForRows(path, table_id, [&](QX_Recordset*) { ++count; });
  return count;
}

// A user's row as the checks read it: name, prefix, vendor right, pending
// flags, customer filters, and whether every companion is set.
std::string UserText(QX_Recordset* rs) {
  bool companions = true;
  for (int32_t id : {350, 373, 382, 448, 357, 379, 388, 454}) companions = companions && rs->GetFieldById(id)->GetBool();
  return QXU_Format("%s %s vendor=%d pending='%s' filters='%s','%s'%s", rs->GetFieldById(305)->GetString().c_str(),
                    rs->GetFieldById(353)->GetString().c_str(), rs->GetFieldById(461)->GetInt32(),
                    rs->GetFieldById(471)->GetString().c_str(), rs->GetFieldById(346)->GetString().c_str(),
                    rs->GetFieldById(347)->GetString().c_str(), companions ? " companions" : "")
      .c_str();
}

std::vector<std::string> Users(const QX_Path& path) {
  std::vector<std::string> users;
  ForRows(path, 300, [&](QX_Recordset* rs) { users.push_back(UserText(rs)); });
  return users;
}

class AP_DbUpgradeInPrivateProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureAppSchemas();
    Clean();
    mAdmin = PTH_MelvarAdminDbPath();
    mKept = mAdmin;
    mKept.AppendToName("_vOld");
    mKept43 = mAdmin;
    mKept43.AppendToName("_v4_3");
  }
  void TearDown() override {
    Clean();
  }
  static void Clean() {
    QX_Status status;
    for (const char* pattern : {"MelvarAdmin*", "company*.krv", "Ann.krv", "notes.txt"})
      QXU_RemoveFiles(status, PTH_ProgramFolder(), pattern, nullptr);
    for (const char* name : {"CreditMemo_IsPending", "Invoice_IsPending"}) {
      QX_Registry(kMelvarKey).DeleteValue(status, name);
    }
    EXPECT_TRUE(status.Ok()) << status.Description().c_str();
  }

  // Two companies and two users whose database files exist; the second
  // user's stored path names a text file, which is no database.
  AdminDbContents Contents(std::vector<int32_t> vendor = {1, 1}) {
    AdminDbContents contents;
    contents.companyFiles = {mFiles.File("company0.krv").c_str(), mFiles.File("company1.krv").c_str()};
    contents.users = {{"Ann", mFiles.File("Ann.krv").c_str(), vendor[0], "Rep1"},
                      {"Bob", mFiles.File("notes.txt").c_str(), vendor[1], "Rep2"}};
    contents.layouts = {{"InvoicePrintLayout", "Serialized_XmlDoc<Report/>"}};
    contents.nextRecId = 77;
    for (const char* name : {"company0.krv", "company1.krv", "Ann.krv", "notes.txt"}) {
      WriteText(mFiles.File(name), "data");
    }
    return contents;
  }
  bool Exists(const char* name) const { return QXU_FileExists(mFiles.File(name)); }

  // The databases the records name lie beside the administration database:
  // the only folder the upgrade deletes in.
  struct ProgramFolderFiles {
    QX_Path File(const char* name) const { return PTH_ProgramFolder() + name; }
  } mFiles;
  QX_Path mAdmin, mKept, mKept43;
};

TEST_F(AP_DbUpgradeInPrivateProgram, OldLayoutsAreRebuiltWithTheOldFileKeptAndLaterStepsSkipped) {
  const struct {
    AP_OldLayout layout;
    const char* version;
    bool kept43;           // kept as "_v4_3" rather than "_vOld"
    const char* filters;   // Ann's customer filters after the rebuild
    int32_t printLayouts;  // carried over only from layout C on
  } cases[] = {
      {AP_LAYOUT_A, "4.2.005.0", false, "'<all>','<all>'", 0},
      {AP_LAYOUT_B, "4.3.002.0", true, "'Rep1',''", 0},
      {AP_LAYOUT_C, "4.4.005.9", false, "'Rep1',''", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version);
    Clean();
    QX_Schema layout;
    AP_OldLayoutBuild(layout, c.layout);
    WriteAdminDb(mAdmin, &layout, c.version, Contents());
    const std::string before = Bytes(mAdmin);
    // What a start interrupted during a rebuild leaves behind.
    WriteText(mAdmin + ".new", "half a database");
    WriteText(QX_DbJournal::PathFor(mAdmin + ".new"), "its journal");
    LogCapture log;
    QX_Status status;
    DbUpgrade(status);
    ASSERT_TRUE(status.Ok()) << status.Description().c_str();
    // Nothing stays open, no table of the old layout's schema in particular.
    EXPECT_EQ(0, QX_Db::OpenCount());
    EXPECT_EQ(0, QX_DbTable::OpenTableCount());

    EXPECT_EQ("5.0.011.0", Version(mAdmin));
    const QX_Path kept = c.kept43 ? mKept43 : mKept;
    EXPECT_EQ(before, Bytes(kept));
    EXPECT_FALSE(QXU_FileExists(c.kept43 ? mKept : mKept43));
    EXPECT_FALSE(QXU_FileExists(mAdmin + ".new") || QXU_FileExists(QX_DbJournal::PathFor(mAdmin + ".new")));
    EXPECT_EQ(77, [&] {
      int32_t next = 0;
      ForRows(mAdmin, 100, [&](QX_Recordset* rs) { next = rs->GetFieldById(103)->GetInt32(); });
      return next;
    }());
    EXPECT_EQ(2, RowCount(mAdmin, 700));
    EXPECT_EQ(c.printLayouts, RowCount(mAdmin, 480));
    // Step 9 and 11 did not run: no vendor bit, no pending flags.
    const std::string filters = c.filters;
    const std::vector<std::string> users = {"Ann CM vendor=1 pending='' filters=" + filters + " companions",
                                            "Bob CM vendor=1 pending='' filters=" +
                                                (c.layout == AP_LAYOUT_A ? filters : "'Rep2',''") + " companions"};
    EXPECT_EQ(users, Users(mAdmin));
    EXPECT_FALSE(Exists("company0.krv") || Exists("company1.krv") || Exists("Ann.krv"));
    EXPECT_TRUE(Exists("notes.txt")) << "only database files are deleted";
    EXPECT_TRUE(log.Contains(std::string("*******Performing DbRepair(v") + c.version +
                             "->v5.0.017.0) on files*******"));
    EXPECT_TRUE(log.Contains("Db Repair on PC files completed"));
  }
}

TEST_F(AP_DbUpgradeInPrivateProgram, CurrentLayoutAt4_4_006_0GetsTheVendorRightAndThePendingFlags) {
  const struct {
    const char* creditMemo;  // null: no registry value
    const char* invoice;
    const char* flags;
  } cases[] = {
      {"0", nullptr, "01"},
      {nullptr, nullptr, "11"},
      {"", "0x", "10"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flags);
    Clean();
    QX_Status status;
    if (c.creditMemo) QX_Registry(kMelvarKey).SetString(status, "CreditMemo_IsPending", c.creditMemo);
    if (c.invoice) QX_Registry(kMelvarKey).SetString(status, "Invoice_IsPending", c.invoice);
    WriteAdminDb(mAdmin, nullptr, "4.4.006.0", Contents({1, 4}));
    DbUpgrade(status);
    ASSERT_TRUE(status.Ok()) << status.Description().c_str();
    EXPECT_EQ("5.0.011.0", Version(mAdmin));
    const std::string flags = c.flags;
    const std::vector<std::string> users = {"Ann CM vendor=5 pending='" + flags + "' filters='Rep1','' companions",
                                            "Bob CM vendor=4 pending='" + flags + "' filters='Rep2','' companions"};
    EXPECT_EQ(users, Users(mAdmin));
    EXPECT_FALSE(Exists("company0.krv") || Exists("company1.krv") || Exists("Ann.krv"));
    EXPECT_TRUE(Exists("notes.txt"));
    EXPECT_FALSE(QXU_FileExists(mKept) || QXU_FileExists(mKept43)) << "no rebuild";
  }
}

TEST_F(AP_DbUpgradeInPrivateProgram, AFailedCopyLeavesTheOriginalUsableAndUnstamped) {
  QX_Schema layout;
  AP_OldLayoutBuild(layout, AP_LAYOUT_A);
  WriteAdminDb(mAdmin, &layout, "4.2.005.0", Contents());
  // The second user's record no longer decodes: the copy stops after the
  // first one went into the new file.
  DamageLastRecord(mAdmin, layout, 300);
  const std::string before = Bytes(mAdmin);
  LogCapture log;
  QX_Status status;
  DbUpgrade(status);
  EXPECT_NE(std::string::npos, std::string(status.Description().c_str()).find("table 'UserConfig' is damaged"))
      << status.Description().c_str();
  EXPECT_TRUE(log.Contains(status.Description().c_str()));
  EXPECT_EQ(0, QX_Db::OpenCount());
  EXPECT_EQ(before, Bytes(mAdmin));
  EXPECT_EQ("4.2.005.0", Version(mAdmin));
  EXPECT_EQ(2, RowCount(mAdmin, 700));
  EXPECT_FALSE(QXU_FileExists(mAdmin + ".new"));
  EXPECT_TRUE(Exists("company0.krv") && Exists("company1.krv") && Exists("Ann.krv"));
  EXPECT_FALSE(log.Contains("Db Repair on PC files completed"));
}

TEST_F(AP_DbUpgradeInPrivateProgram, ARebuildThatCannotReplaceTheFileFailsAndLeavesItAsItWas) {
  QX_Schema layout;
  AP_OldLayoutBuild(layout, AP_LAYOUT_C);
  WriteAdminDb(mAdmin, &layout, "4.4.005.0", Contents());
  const std::string before = Bytes(mAdmin);
  QX_Status status;
  {
    // Open in another program that lets others read and write it, but not
    // delete or replace it.
    HeldFile held(mAdmin, FILE_SHARE_READ | FILE_SHARE_WRITE);
    DbUpgrade(status);
  }
  EXPECT_FALSE(status.Ok());
  EXPECT_EQ(QXU_Format("Unable to remove file:\n   %s\n\nPerhaps MelvarAdmin is running?\n\nClear this message "
                       "(click Ok) then\nclose then restart MelvarAdmin",
                       mAdmin.c_str())
                .c_str(),
            std::string(status.Description().c_str()));
  EXPECT_EQ(before, Bytes(mAdmin));
  EXPECT_EQ("4.4.005.0", Version(mAdmin));
  EXPECT_FALSE(QXU_FileExists(mAdmin + ".new"));
  EXPECT_EQ(before, Bytes(mKept)) << "the copy of the old file stays";

  // The next start succeeds.
  QX_Status again;
  DbUpgrade(again);
  EXPECT_TRUE(again.Ok()) << again.Description().c_str();
  EXPECT_EQ("5.0.011.0", Version(mAdmin));
}

TEST_F(AP_DbUpgradeInPrivateProgram, ACompanyFileThatCannotBeDeletedStopsTheUpgradeUnstamped) {
  WriteAdminDb(mAdmin, nullptr, "4.4.006.0", Contents());
  const QX_Path company = mFiles.File("company0.krv");
  LogCapture log;
  QX_Status status;
  {
    HeldFile held(company, 0);
    DbUpgrade(status);
  }
  EXPECT_FALSE(status.Ok());
  EXPECT_STREQ("ERR_FILE_DEL", status.GetMsgId().c_str());
  QX_String expected;
  QXU_MsgFormat(expected, "ERR_FILE_DEL", "file", company.c_str(), nullptr);
  EXPECT_STREQ(expected.c_str(), status.Description().c_str());
  EXPECT_TRUE(log.Contains(std::string("Failed to Remove() '") + company.c_str() + "'"));
  EXPECT_EQ("4.4.006.0", Version(mAdmin));
  EXPECT_EQ("Ann CM vendor=1 pending='' filters='Rep1',''", Users(mAdmin)[0]) << "step 9 did not run";

  QX_Status again;
  DbUpgrade(again);
  EXPECT_TRUE(again.Ok()) << again.Description().c_str();
  EXPECT_EQ("5.0.011.0", Version(mAdmin));
  EXPECT_FALSE(Exists("company0.krv"));
}

TEST_F(AP_DbUpgradeInPrivateProgram, AMissingAdministrationDatabaseIsLeftMissing) {
  LogCapture log;
  QX_Status status;
  DbUpgrade(status);
  EXPECT_TRUE(status.Ok()) << status.Description().c_str();
  EXPECT_FALSE(QXU_FileExists(mAdmin));
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(AP_DbUpgradeInPrivateProgram, OnlyDocumentLayoutsNotInSerialisedFormAreRemoved) {
  AdminDbContents contents;
  const std::string serialized = std::string("Serialized_XmlDoc") + '\0' + "binary";
  contents.layouts = {
      {"InvoicePrintLayout", "<Report></Report>"},      // removed
      {"EstimatePrintLayout", "Serialized"},            // removed: too short
      {"CreditMemoPrintLayout", serialized},            // kept
      {"PurchaseOrderPrintLayout", ""},                 // kept: no blob
      {"PrinterImage", "<Report></Report>"},            // kept: other type
      {"CreditMemoPrintLayout", std::string(1, '\0')},  // removed: empty text
      {"PurchaseOrderPrintLayout", "<Report/>"},        // removed, the last row
  };
  WriteAdminDb(mAdmin, nullptr, "5.0.011.0", contents);
  LogCapture log;
  QX_Status status;
  DbUpgrade(status);
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  std::vector<std::string> names;
  ForRows(mAdmin, 480, [&](QX_Recordset* rs) { names.push_back(rs->GetFieldById(485)->GetString().c_str()); });
  EXPECT_EQ((std::vector<std::string>{"layout 2", "layout 3", "layout 4"}), names);
  const std::vector<std::string> lines = log.Lines();
  EXPECT_EQ(1, std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
              return line.find("*** Performing DbRepair(Remove bad XML layouts) on files ***") != std::string::npos;
            }));
  EXPECT_EQ("5.0.011.0", Version(mAdmin));
}


}  // namespace
