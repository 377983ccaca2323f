// Recordsets opened and positioned in one call: -1 and an empty ListID leave
// the recordset unpositioned, a missing record or table gives its exact text
// and no recordset, and an empty path opens nothing and makes no file. The
// administration database cases (and the company and user database paths
// read from it) run in a private program folder, where that database lies.
#include "AP_DbUtility.h"
#include "AP_Path.h"
#include "AppDbFixture.h"
#include "AppSchemas.h"
#include "PrivateProgram.h"
#include "QX_DbTable.h"
#include "QX_FieldValue.h"
#include "QX_File.h"
#include "QX_SchemaTable.h"
#include "QX_StringArray.h"
#include "TestHooks.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// The failing cases write their expected text up to its full stop and append this, so the two
// leading spaces take part in the exact comparison.
const char* const kReport = "  Please report the circumstances of this error to Support ***";

// What a call left: the status text (empty when ok) and, with a recordset,
// the current record's RecId (its table's first field) and the count.
struct Outcome {
  // Copied into a string of its own, so an outcome stays valid after the status it came from is
  // reset or reused.
  std::string error;
  // Whether a recordset was handed out at all; one that is open but has no records still counts as
  // open.
  bool open;
  int32_t recId;
  // Number of records in the recordset; when it is 0, recId stays 0 too.
  int32_t count;
};

// Reads the outcome without moving the recordset, so a test can go on from the same record
// afterwards, as the MoveNext check does.
Outcome Result(QX_Ref<QX_Recordset>& rs, const QX_Status& status) {
  Outcome outcome{status.Ok() ? "" : status.Description().c_str(), rs.IsSet(), 0, 0};
  if (rs.IsSet()) {
    // The status passed in is const and already copied into the outcome, so Count gets one of its
    // own.
    QX_Status st;
    outcome.count = rs->Count(st);
    // The first field's id is the table id plus 1: table 1900 gives 1901, table 700 gives 701. An
    // empty recordset has no current record to read, hence the check on the count.
    if (outcome.count > 0) outcome.recId = rs->GetFieldById(rs->SchemaTable()->Id() + 1)->GetInt32();
  }
  return outcome;
}

// Compares the whole text, and uses EXPECT for both checks so that a wrong text does not hide a
// recordset left behind.
void ExpectFailed(const Outcome& outcome, const std::string& text) {
  EXPECT_EQ(text, outcome.error);
  EXPECT_FALSE(outcome.open) << "a failed call hands out no recordset";
}

// Also serves for a filter without matches, which is a success: the recordset is open, with recId
// 0 and count 0.
void ExpectOpen(const Outcome& outcome, int32_t recId, int32_t count) {
  EXPECT_EQ("", outcome.error);
  EXPECT_TRUE(outcome.open);
  EXPECT_EQ(recId, outcome.recId);
  EXPECT_EQ(count, outcome.count);
}

class DbUtilityTest : public ::testing::Test {
 protected:
  // The schemas have to be in place first, because each record added below is described by a table
  // of SvrSchema or UsrSchema.
  void SetUp() override {
    EnsureAppSchemas();
    // Stored out of RecId order, so that a positioned recordset differs from
    // an unpositioned one.
    AddAppRecord(mCompany, SvrSchema, 1900, {{1901, 20, nullptr}, {1905, 0, "L-20"}, {1912, 10, nullptr}});
    // The lowest RecId is stored second, so a recordset in stored order would begin with 20
    // instead of 10. This record alone has no field 1912, which keeps it out of the filter for
    // 1912 equal to 10.
    AddAppRecord(mCompany, SvrSchema, 1900, {{1901, 10, nullptr}, {1905, 0, "L-10"}});
    AddAppRecord(mCompany, SvrSchema, 1900, {{1901, 30, nullptr}, {1905, 0, "L-30"}, {1912, 10, nullptr}});
    // Field 1903 holds the company's record id and runs against the user's own: 41 points to 20
    // and 42 to 10. Sorting by the wrong one of the two would therefore put 41 first and show up
    // in the test.
    AddAppRecord(mUser, UsrSchema, 1900, {{1901, 41, nullptr}, {1903, 20, nullptr}});
    AddAppRecord(mUser, UsrSchema, 1900, {{1901, 42, nullptr}, {1903, 10, nullptr}});
  }

  // Table 1900 exists in both schemas, so the choice of schema decides whether the company or the
  // user layout is meant. The lookup is made at each call, after SetUp has prepared the schemas.
  QX_SchemaTable* SvrCustomer() { return SvrSchema.FindTable(1900); }
  QX_SchemaTable* UsrCustomer() { return UsrSchema.FindTable(1900); }

  // Must stay declared before the paths: members are initialised in order of declaration, and both
  // paths are built from this folder.
  ScratchFolder mFolder;
  const QX_Path mCompany = mFolder.File("Company.krv");
  const QX_Path mUser = mFolder.File("User.krv");
};

// A call that fills rs and status.
typedef std::function<void(QX_Ref<QX_Recordset>&, QX_Status&)> RsCall;

// Each row names a call, the RecId it should stand on and the count. The count stays 3 or 2 even
// when one record is asked for, which shows that the calls position the recordset and do not
// filter it.
TEST_F(DbUtilityTest, PositionedOnTheRecordAskedForAndLeftAsOpenedWhenNoneIsAsked) {
  // Unpositioned recordsets stand where opening put them: on the first record
  // of their order.
  const struct {
    RsCall call;
    int32_t current;
    int32_t count;
  } cases[] = {
      {[&](QX_Ref<QX_Recordset>& rs, QX_Status& st) { RS_RsForTableOrderByRecId(rs, st, mCompany, SvrCustomer(), -1); },
       10, 3},
      {[&](QX_Ref<QX_Recordset>& rs, QX_Status& st) { RS_RsForTableOrderByRecId(rs, st, mCompany, SvrCustomer(), 20); },
       20, 3},
      {[&](QX_Ref<QX_Recordset>& rs, QX_Status& st) { RS_RsForTableOrderByRecId(rs, st, mCompany, SvrCustomer(), 30); },
       30, 3},
      {[&](QX_Ref<QX_Recordset>& rs, QX_Status& st) {
         // An empty ListID asks for no record, so the first in ListID order, L-10 with RecId 10,
         // is current.
         RS_RsForTableOrderByListID(rs, st, mCompany, SvrCustomer(), "");
       },
       10, 3},
      {[&](QX_Ref<QX_Recordset>& rs, QX_Status& st) {
         RS_RsForTableOrderByListID(rs, st, mCompany, SvrCustomer(), "L-20");
       },
       20, 3},
      {[&](QX_Ref<QX_Recordset>& rs, QX_Status& st) {
         RS_RsForTableOrderByListID(rs, st, mCompany, SvrCustomer(), "L-30");
       },
       30, 3},
      // Ordered by Svr_RecId: 42 (company record 10) comes first.
      {[&](QX_Ref<QX_Recordset>& rs, QX_Status& st) { RS_UsrRsForSvrRecId(rs, st, mUser, UsrCustomer(), -1); }, 42, 2},
      {[&](QX_Ref<QX_Recordset>& rs, QX_Status& st) { RS_UsrRsForSvrRecId(rs, st, mUser, UsrCustomer(), 20); }, 41, 2},
      {[&](QX_Ref<QX_Recordset>& rs, QX_Status& st) { RS_UsrRsForTableSvrRecId(rs, st, mUser, 1900, 20); }, 41, 2},
      {[&](QX_Ref<QX_Recordset>& rs, QX_Status& st) { RS_UsrRsForTableSvrRecId(rs, st, mUser, 1900, 10); }, 42, 2},
  };
  // A new status and a new recordset for each row keep a failure or a position of one call from
  // reaching the next.
  for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
    // The rows have no names, so the index is what tells which one failed.
    SCOPED_TRACE(i);
    QX_Status status;
    QX_Ref<QX_Recordset> rs;
    cases[i].call(rs, status);
    ExpectOpen(Result(rs, status), cases[i].current, cases[i].count);
  }
}

TEST_F(DbUtilityTest, AMissingRecordFieldOrTableGivesItsExactTextAndNoRecordset) {
  const struct {
    RsCall call;
    // The text names the function that reports the failure, which need not be the one called:
    // RS_UsrRsForTableSvrRecId gives the text of RS_UsrRsForSvrRecId for record 30, and that of
    // RS_SchemaTableForId for table 12345.
    const char* text;
  } cases[] = {
      {[&](QX_Ref<QX_Recordset>& rs, QX_Status& st) { RS_RsForTableOrderByRecId(rs, st, mCompany, SvrCustomer(), 57); },
       "*** RS_RsForTableOrderByRecId() failed to find 'Customer' record with RecId(57)."},
      {[&](QX_Ref<QX_Recordset>& rs, QX_Status& st) {
         RS_RsForTableOrderByListID(rs, st, mCompany, SvrCustomer(), "L-99");
       },
       "*** RS_RsForTableOrderByListID() failed to find 'Customer' record with ListID(L-99)."},
      {[&](QX_Ref<QX_Recordset>& rs, QX_Status& st) {
         // The ListID asked for exists in the company file, but table 500 has no such field in its
         // schema, and it is the field that the text reports as missing.
         RS_RsForTableOrderByListID(rs, st, mFolder.File("Admin.krv"), SvrSchema.FindTable(500), "L-10");
       },
       "*** RS_RsForTableOrderByListID() failed to find 'Conflict' ListID schema field."},
      {[&](QX_Ref<QX_Recordset>& rs, QX_Status& st) { RS_UsrRsForSvrRecId(rs, st, mUser, UsrCustomer(), 30); },
       "*** RS_UsrRsForSvrRecId() failed to find Usr 'Customer' record with SvrRecId(30)."},
      {[&](QX_Ref<QX_Recordset>& rs, QX_Status& st) { RS_UsrRsForTableSvrRecId(rs, st, mUser, 1900, 30); },
       "*** RS_UsrRsForSvrRecId() failed to find Usr 'Customer' record with SvrRecId(30)."},
      {[&](QX_Ref<QX_Recordset>& rs, QX_Status& st) {
         // The same kind of failure on the user side: table 100 has no Svr_RecId field, so the
         // text speaks of the field and not of record 10.
         RS_UsrRsForSvrRecId(rs, st, mUser, UsrSchema.FindTable(100), 10);
       },
       "*** RS_UsrRsForSvrRecId() failed to find 'Control' Svr_RecId schema field."},
      {[&](QX_Ref<QX_Recordset>& rs, QX_Status& st) { RS_UsrRsForTableSvrRecId(rs, st, mUser, 12345, 10); },
       "*** RS_SchemaTableForId() failed to find '12345' schema table."},
  };
  for (const auto& c : cases) {
    QX_Status status;
    QX_Ref<QX_Recordset> rs;
    c.call(rs, status);
    ExpectFailed(Result(rs, status), std::string(c.text) + kReport);
  }
}

// One recordset variable serves all three calls, so each must replace what the one before left in
// it. Both an integer and a string are used as the value to match.
TEST_F(DbUtilityTest, WhereExactSelectsTheMatchingRecordsOnly) {
  QX_Status status;
  QX_Ref<QX_Recordset> rs;
  // Records 20 and 30 hold 10 in field 1912 and record 10 lacks the field, which leaves two of the
  // three.
  RS_RsForTableFilterWhereExact(rs, status, mCompany, SvrCustomer(), 1912, 10, -1);
  ExpectOpen(Result(rs, status), 20, 2);
  // The second match has to be 30; together with the count of 2 this settles which records were
  // selected.
  rs->MoveNext(status);
  EXPECT_EQ(30, rs->GetFieldById(1901)->GetInt32());
  RS_RsForTableFilterWhereExact(rs, status, mCompany, SvrCustomer(), 1905, QX_String("L-30"), -1);
  ExpectOpen(Result(rs, status), 30, 1);
  // No match is no error here, unlike a ListID asked for by RS_RsForTableOrderByListID: the status
  // stays ok and the recordset is open and empty.
  RS_RsForTableFilterWhereExact(rs, status, mCompany, SvrCustomer(), 1905, QX_String("L-77"), 1905);
  ExpectOpen(Result(rs, status), 0, 0);
}

TEST_F(DbUtilityTest, AnEmptyPathNamesTheTableAndCreatesNothing) {
  // The ordering calls are expected to give this text too, under the name RS_RsForTable and not
  // their own; only the filter call has a text with its own name.
  const std::string openText =
      std::string("*** RS_RsForTable() unable to open 'Customer' table as path is empty.") + kReport;
  const std::string whereText =
      std::string("*** RS_RsForTableFilterWhereExact() unable to open 'Customer' table as path is empty.") + kReport;
  // Taken before the first call, so that a table left open by any of the failed calls shows as a
  // difference at the end.
  const int32_t tablesBefore = QX_DbTable::OpenTableCount();
  // Declared ahead of the rows because their lambdas capture it by reference.
  QX_Ref<QX_Recordset> rs;
  const struct {
    std::function<void(QX_Status&)> call;
    std::string text;
  } cases[] = {
      {[&](QX_Status& st) { RS_RsForTable(rs, st, QX_Path(), SvrCustomer(), -1); }, openText},
      {[&](QX_Status& st) { RS_RsForTableOrderByRecId(rs, st, QX_Path(), SvrCustomer(), 10); }, openText},
      {[&](QX_Status& st) { RS_RsForTableOrderByListID(rs, st, QX_Path(), SvrCustomer(), "L-10"); }, openText},
      {[&](QX_Status& st) { RS_UsrRsForSvrRecId(rs, st, QX_Path(), UsrCustomer(), -1); }, openText},
      {[&](QX_Status& st) { RS_RsForTableFilterWhereExact(rs, st, QX_Path(), SvrCustomer(), 1912, 10, -1); },
       whereText},
      {[&](QX_Status& st) {
         RS_RsForTableFilterWhereExact(rs, st, QX_Path(), SvrCustomer(), 1905, QX_String("L-10"), -1);
       },
       whereText},
  };
  // A file made from an empty or relative name would land in the current folder, so its entries
  // are counted before and after the calls.
  QX_StringArray before;
  QXU_FindFiles(before, QXU_GetCurrentDir(), "*");
  for (const auto& c : cases) {
    // The variable is shared by all rows; clearing it means that a recordset found after the call
    // was handed out by that call.
    rs = nullptr;
    QX_Status status;
    c.call(status);
    ExpectFailed(Result(rs, status), c.text);
  }
  EXPECT_EQ(tablesBefore, QX_DbTable::OpenTableCount());
  QX_StringArray after;
  QXU_FindFiles(after, QXU_GetCurrentDir(), "*");
  // Only the numbers of entries are compared, so nothing else may add or remove files in this
  // folder while the test runs.
  EXPECT_EQ(before.Count(), after.Count()) << "no file was made in the current folder";
}

// In the private program folder: MelvarAdmin.krv with one company and one
// user.
class AdminDbInPrivateProgram : public ::testing::Test {
 protected:
  // The database has a fixed path that all tests of this fixture share. Without the removal its
  // records would pile up, and the counts of 1 expected below would become 2 in the second test.
  void SetUp() override {
    EnsureAppSchemas();
    QX_File(PTH_MelvarAdminDbPath(), "").Remove();
    AddAppRecord(PTH_MelvarAdminDbPath(), SvrSchema, 700, {{701, 3, nullptr}, {705, 0, "C:\\Data\\Co3.krv"}});
    AddAppRecord(PTH_MelvarAdminDbPath(), SvrSchema, 300,
              {{301, 5, nullptr}, {305, 0, "anne"}, {306, 0, "C:\\Data\\anne.krv"}});
  }
};

TEST_F(AdminDbInPrivateProgram, CompanyAndUserPathsAndTheirUnknownIdsAreLogged) {
  QX_Status status;
  EXPECT_STREQ("C:\\Data\\Co3.krv", PTH_CompanyDbPath(status, 3).c_str());
  EXPECT_STREQ("C:\\Data\\anne.krv", PTH_UserDbPath(status, "anne").c_str());
  // Stops here when a known id fails, since the checks of unknown ids would then say little.
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();

  const struct {
    std::function<QX_Path(QX_Status&)> call;
    const char* text;
  } unknown[] = {
      {[](QX_Status& st) { return PTH_CompanyDbPath(st, 9); }, "CompanyRecId(9) is unknown to MelvarAdmin."},
      {[](QX_Status& st) { return PTH_UserDbPath(st, "bob"); }, "User(bob) is unknown to MelvarAdmin."},
  };
  for (const auto& c : unknown) {
    // A new capture for each call, so that the single line expected belongs to that call alone.
    LogCapture log;
    QX_Status st;
    // An unknown id shows in three ways: an empty path, the text in the status and the same text
    // in the log.
    EXPECT_TRUE(c.call(st).IsEmpty());
    EXPECT_STREQ(c.text, st.Description().c_str());
    ASSERT_EQ(1u, log.Lines().size());
    EXPECT_TRUE(log.Contains(c.text));
  }
}

TEST_F(AdminDbInPrivateProgram, AdministrationTablesArePositionedByRecordId) {
  QX_Status status;
  QX_Ref<QX_Recordset> rs;
  RS_AdmRsForQBCompany(rs, status, 3);
  ExpectOpen(Result(rs, status), 3, 1);
  EXPECT_STREQ("C:\\Data\\Co3.krv", rs->GetFieldById(705)->GetString().c_str());
  // With -1 no record is asked for, and the only user record, 5, is current.
  RS_AdmRsForUserConfig(rs, status, -1);
  ExpectOpen(Result(rs, status), 5, 1);
  // The variable still holds the recordset of the call before, so this also checks that a failed
  // call takes the old one away.
  RS_AdmRsForUserConfig(rs, status, 6);
  ExpectFailed(
      Result(rs, status),
      std::string("*** RS_RsForTableOrderByRecId() failed to find 'UserConfig' record with RecId(6).") + kReport);
  // The failure above was expected; clearing it lets the next text come from the next call only.
  status.Reset();
  RS_AdmRsForTableId(rs, status, 12345, -1);
  ExpectFailed(Result(rs, status),
               std::string("*** RS_SchemaTableForId() failed to find '12345' schema table.") + kReport);
}


}  // namespace
