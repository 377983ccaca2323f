/*
 * Runs the company-to-user merge of AP_SyncSvrToUsr against small real databases and checks the
 * rows it leaves behind. Each case seeds the company and administration databases, and some also
 * seed the user database, then calls Run and reads the result back as text rows. Cases that need
 * several syncs put Download between them, because the flags a run sets depend on what the device
 * already holds. The three databases of a Databases object are the only state a case works on, and
 * table-driven cases build a new object for each entry so that no rows carry over.
 */
#include "AP_ConflictRow.h"
#include "AP_ControlFieldIds.h"
#include "AP_ItemFieldIds.h"
#include "AP_ListFieldIds.h"
#include "AP_Path.h"
#include "AP_Schema.h"
#include "AP_SyncSvrToUsr.h"
#include "AP_TableIds.h"
#include "AP_TxnFieldIds.h"
#include "AppDbFixture.h"
#include "AppSchemas.h"
#include "AP_DbUtility.h"
#include "QX_FieldValue.h"
#include "QX_Recordset.h"
#include "PrivateProgram.h"
#include "QX_DateTime.h"
#include "QX_File.h"
#include "QX_Status.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace AP_FieldId;

namespace {

// One record as field id to text, so numbers and flags are compared as strings, such as "4" for
// flag 0x04. Reading with at() throws when the field is absent, which also fails a case that reads
// from the empty row UserCopy returns for a missing copy.
typedef std::map<int32_t, std::string> Row;

// The administration database lies in the program folder, where the program
// keeps it, so every case runs in a private copy.
const int32_t kUser = 5;
// Ties the administration rows together: it is the RecId of the company row (701) and the company
// named by the user's row (307), and conflict rows are expected to carry it in 506.
const int32_t kCompany = 3;

std::string Str(int32_t value) { return std::to_string(value); }

// A company database, user "anne" with her user database, and the
// administration database in the program folder naming both. The user may
// see customers of sales rep SR1, every item, vendor and document.
class Databases {
 public:
  // The administration file has a fixed path outside the scratch folder, so it is removed first;
  // otherwise rows of an earlier Databases object, conflict rows included, would still be there.
  // Building a second object therefore also replaces the administration data of the one the
  // fixture made, and a case that does so must work with its own object only.
  Databases() {
    QX_File(mAdmin, "").Remove();
    AddAppRecord(mAdmin, SvrSchema, 700, {{701, kCompany, nullptr}, {705, 0, mCompany.c_str()}, {713, 1, nullptr}});
    // These are the widest permissions, and cases narrow them through SetUserConfig. In 400, the
    // 0x04 bit lets items through and 0x40 their costs; in 461, 0x04 stands for vendors and 0x100
    // for their balance; 0x100 in 343 is the customer balance. The 0x20 in 383 admits invoices
    // whatever their number prefix.
    AddAppRecord(mAdmin, SvrSchema, 300,
                 {{301, kUser, nullptr}, {305, 0, "anne"}, {306, 0, mUser.c_str()}, {307, kCompany, nullptr},
                  {316, 0, "anne"}, {346, 0, "SR1"}, {347, 0, "<blank>"}, {343, 0x100, nullptr},
                  {400, 0x44, nullptr}, {404, 0x44, nullptr}, {410, 0x44, nullptr}, {461, 0x104, nullptr},
                  {348, 100, nullptr}, {352, 0x20, nullptr}, {371, 100, nullptr}, {374, 0x20, nullptr},
                  {380, 100, nullptr}, {383, 0x20, nullptr}, {446, 100, nullptr}, {449, 0x20, nullptr}});
  }

  // The resolution decides who wins when both sides changed a record: 2 takes the company's
  // version, 1 keeps the device's, 0 files a conflict row for a person to settle. The default of 2
  // also decides the outcome in cases that don't pass a value.
  void Run(QX_Status& status, int32_t resolution = 2) {
    AP_SyncSvrToUsr(SvrSchema, UsrSchema).SyncSvrToUsr(status, mAdmin, mCompany, mUser, resolution, kUser);
  }
  // ASSERT_TRUE returns from this helper alone, so after a failed run the calling case carries on
  // and may report further failures that merely follow from the first one.
  void Run(int32_t resolution = 2) {
    QX_Status status;
    Run(status, resolution);
    ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  }
  // The user database's settings row as an earlier run left it: the same
  // permissions as the administration row.
  void AddUserRow() {
    // The values match those the constructor gives the administration row, so a run sees no
    // permission change by itself. Change both together, or cases that begin with this row would
    // also measure a withdrawn or granted permission. The row's own RecId is 2, not kUser, because
    // the user database numbers its records separately.
    AddAppRecord(mUser, UsrSchema, 300,
                 {{301, 2, nullptr}, {343, 0x100, nullptr}, {400, 0x44, nullptr}, {404, 0x44, nullptr},
                  {410, 0x44, nullptr}, {461, 0x104, nullptr}, {383, 0x20, nullptr}});
  }
  void SetUserConfig(const std::vector<FieldSet>& fields) { SetAppFields(mAdmin, SvrSchema, 300, kUser, fields); }

  // What the device download does to the user database: records marked for
  // removal go, every other record counts as sent.
  void Download(const std::vector<int32_t>& tables) {
    // Field ids are the table number plus an offset: +1 is the record's own RecId, +3 the RecId of
    // the company record it copies, +4 the flags. For table 1900 that gives 1901, 1903 and 1904.
    for (int32_t table : tables) {
      for (const Row& row : AppRows(mUser, UsrSchema, table)) {
        const int32_t recId = std::stoi(row.at(table + 1));
        const int32_t flags = std::stoi(row.at(table + 4));
        // The removal bit is tested first, so a record carrying 0x04 goes whatever other bits it
        // has. Other non-zero flags, such as 0x01 for new, 0x02 for changed or 0x10 for made on
        // the device, are reset to 0; a record already at 0 isn't written.
        if (flags & 0x04)
          Delete(table, recId);
        else if (flags)
          SetAppFields(mUser, UsrSchema, table, recId, {{table + 4, 0, nullptr}});
      }
    }
  }

  // The user record holding the company record's copy; empty when none.
  Row UserCopy(int32_t table, int32_t svrRecId) {
    // The search goes by the company's RecId in +3, because the user database gives its copies
    // RecIds of their own. The first match is returned by value, so it stays as it was when a
    // later run changes the database.
    for (const Row& row : AppRows(mUser, UsrSchema, table)) {
      if (row.at(table + 3) == Str(svrRecId)) return row;
    }
    return Row();
  }

  // Must stay declared before mCompany and mUser, whose initializers call File on it; members are
  // initialized in the order of declaration.
  ScratchFolder mFolder;
  const QX_Path mAdmin = PTH_MelvarAdminDbPath();
  const QX_Path mCompany = mFolder.File("Co.krv");
  const QX_Path mUser = mFolder.File("anne.krv");

 private:
  // The recordset is opened for this RecId, and the deletion is attempted only if that succeeded.
  // One status serves both steps, so the assertion reports whichever failed.
  void Delete(int32_t table, int32_t recId) {
    QX_Status status;
    QX_Ref<QX_Recordset> rs;
    RS_RsForTableOrderByRecId(rs, status, mUser, UsrSchema.FindTable(table), recId);
    if (status.Ok()) rs->Delete(status);
    ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  }
};

class SyncSvrToUsrInPrivateProgram : public ::testing::Test {
 protected:
  // The schemas have to exist before Databases is built, since its constructor already writes rows
  // through SvrSchema.
  void SetUp() override {
    EnsureAppSchemas();
    mDbs.reset(new Databases);
  }
  std::unique_ptr<Databases> mDbs;
};

// The parent is the RecId of the customer a job belongs to, 0 for none. The edit sequence in 1908
// is fixed at "1", so a case that wants the company's record to look newly edited has to raise it
// itself. The same fields also serve for user records, where the caller adds 1903 and 1904.
std::vector<FieldSet> Customer(int32_t recId, const char* name, const char* salesRep, int32_t parent = 0) {
  return {{1901, recId, nullptr}, {1908, 0, "1"}, {1909, 0, name}, {1912, parent, nullptr}, {1947, 0, salesRep}};
}

// Dated today, so that a history period such as "this year" can't be what drops the invoice.
std::vector<FieldSet> Invoice(int32_t recId, int32_t customer, const char* number) {
  return {{8101, recId, nullptr}, {8108, 0, "1"}, {8110, customer, nullptr},
          {8118, QXU_Today().GetTime(), nullptr}, {8119, 0, number}};
}

// The line names its invoice in 8309 and its item in 8311, both by RecId of the database it is
// written to; 0 stands for no item.
std::vector<FieldSet> InvoiceLine(int32_t recId, int32_t invoice, int32_t item) {
  return {{8301, recId, nullptr}, {8308, 1, nullptr}, {8309, invoice, nullptr}, {8311, item, nullptr}};
}

TEST_F(SyncSvrToUsrInPrivateProgram, NewUserReceivesTheFilteredCustomersAndTheirDocuments) {
  Databases& dbs = *mDbs;
  std::vector<std::vector<FieldSet>> customers;
  for (int32_t i = 0; i < 500; ++i) {
    const std::string name = "C" + Str(1000 + i);
    // Three of every five customers belong to SR1: i % 5 gives 0, 1 or 2 for 300 of the 500, and 3
    // or 4 for the 200 of SR2. Customer 1490, the parent of the job below, has 490 % 5 = 0 and so
    // passes the filter.
    customers.push_back(Customer(1000 + i, name.c_str(), i % 5 < 3 ? "SR1" : "SR2"));
  }
  // A job sorting before its customer arrives at a later pass.
  customers.push_back(Customer(900, "Job", "SR1", 1490));
  AddAppRecords(dbs.mCompany, SvrSchema, 1900, customers);
  AddAppRecord(dbs.mCompany, SvrSchema, 6900, {{6901, 60, nullptr}, {6909, 0, "Vendor"}});
  AddAppRecord(dbs.mCompany, SvrSchema, 2900, {{2901, 50, nullptr}, {2910, 0, "Widget"}, {2928, 60, nullptr}});
  // Vendor 61 is deliberately absent from the company, so the reference can't be translated and
  // has to arrive as 0 instead of as the company's number.
  AddAppRecord(dbs.mCompany, SvrSchema, 2900, {{2901, 51, nullptr}, {2910, 0, "Gadget"}, {2928, 61, nullptr}});
  AddAppRecord(dbs.mCompany, SvrSchema, 8100, Invoice(3000, 1000, "A-1"));
  AddAppRecord(dbs.mCompany, SvrSchema, 8100, Invoice(3001, 1003, "A-2"));  // SR2
  AddAppRecords(dbs.mCompany, SvrSchema, 8300,
                {InvoiceLine(4000, 3000, 50), InvoiceLine(4001, 3000, 51), InvoiceLine(4002, 3001, 50)});

  dbs.Run();

  const auto config = AppRows(dbs.mUser, UsrSchema, 300);
  ASSERT_EQ(1u, config.size());
  EXPECT_EQ("1", config[0].at(304));
  const auto usrCustomers = AppRows(dbs.mUser, UsrSchema, 1900);
  EXPECT_EQ(301u, usrCustomers.size()) << "300 of 500 customers and the job";
  std::set<std::string> recIds;
  for (const Row& row : usrCustomers) {
    const int32_t svrRecId = std::stoi(row.at(1903));
    EXPECT_EQ("1", row.at(1904));
    EXPECT_TRUE(svrRecId == 900 || (svrRecId - 1000) % 5 < 3) << svrRecId;
    recIds.insert(row.at(1901));
  }
  EXPECT_EQ(usrCustomers.size(), recIds.size()) << "every record its own RecId";
  // References are rewritten from company RecIds to the user database's own. The job's 1912 must
  // therefore equal the 1901 of the copy of customer 1490, not 1490 itself.
  EXPECT_EQ(dbs.UserCopy(1900, 1490).at(1901), dbs.UserCopy(1900, 900).at(1912)) << "job names its customer";

  const auto invoices = AppRows(dbs.mUser, UsrSchema, 8100);
  ASSERT_EQ(1u, invoices.size());
  EXPECT_EQ("3000", invoices[0].at(8103));
  EXPECT_EQ(dbs.UserCopy(1900, 1000).at(1901), invoices[0].at(8110));
  const auto lines = AppRows(dbs.mUser, UsrSchema, 8300);
  ASSERT_EQ(2u, lines.size()) << "the other customer's invoice line stays behind";
  for (const Row& line : lines) {
    EXPECT_EQ(invoices[0].at(8101), line.at(8309));
    const int32_t item = line.at(8303) == "4000" ? 50 : 51;
    EXPECT_EQ(dbs.UserCopy(2900, item).at(2901), line.at(8311)) << line.at(8303);
  }
  EXPECT_EQ(dbs.UserCopy(6900, 60).at(6901), dbs.UserCopy(2900, 50).at(2928));
  EXPECT_EQ("0", dbs.UserCopy(2900, 51).at(2928)) << "a vendor the user database lacks";
}

// The administration database holds that many conflict rows, each the
// merge's for a customer of the user.
void ExpectCustomerConflicts(const QX_Path& admin, size_t count) {
  const auto conflicts = AppRows(admin, SvrSchema, 500);
  ASSERT_EQ(count, conflicts.size());
  for (const Row& row : conflicts) {
    EXPECT_EQ("2", row.at(504));
    EXPECT_EQ("1900", row.at(505));
    EXPECT_EQ(Str(kCompany), row.at(506));
    EXPECT_EQ(Str(kUser), row.at(507));
    EXPECT_EQ("SVR record is conflict with USR record. Manual resolution is required", row.at(503));
  }
}

TEST_F(SyncSvrToUsrInPrivateProgram, ARecordChangedOnBothSidesFollowsTheConflictRule) {
  // The user's copy holds edit sequence "1", so a company "2" means the record was edited there,
  // and 0x20 marks a device change. Only both together make a conflict. With the device winning,
  // the name stays "Device" but the sequence moves to "2", so the same edit isn't met again; under
  // manual it stays "1". With equal sequences the balance alone is copied: flags 0x00 become 0x02,
  // while a record never sent stays 0x01. A copy already marked 0x04 is left untouched.
  const struct {
    const char* name;
    int32_t usrFlags;
    int32_t resolution;
    const char* svrEditSequence;
    const char* nameAfter;
    const char* balanceAfter;
    int32_t flagsAfter;
    const char* editSequenceAfter;
    size_t conflicts;
  } cases[] = {
      {"QuickBooks wins", 0x22, 2, "2", "QB", "12.50", 0x22, "2", 0},
      {"device wins", 0x22, 1, "2", "Device", "", 0x22, "2", 0},
      {"manual", 0x22, 0, "2", "Device", "", 0x22, "1", 1},
      {"no device change", 0x00, 0, "2", "QB", "12.50", 0x02, "2", 0},
      {"never sent", 0x01, 0, "2", "QB", "12.50", 0x01, "2", 0},
      {"leaving the device", 0x04, 2, "2", "Device", "", 0x04, "1", 0},
      {"balance only", 0x00, 0, "1", "Device", "12.50", 0x02, "1", 0},
      {"balance only, never sent", 0x01, 0, "1", "Device", "12.50", 0x01, "1", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Built anew for each entry, since conflict rows and customer 10 of the entry before would
    // otherwise spoil the counts and the lookup.
    Databases dbs;
    AddAppRecord(dbs.mCompany, SvrSchema, 1900,
                 {{1901, 10, nullptr}, {1908, 0, c.svrEditSequence}, {1909, 0, "QB"}, {1947, 0, "SR1"},
                  {1948, 0, "12.50"}});
    AddAppRecord(dbs.mUser, UsrSchema, 1900,
                 {{1901, 100, nullptr}, {1903, 10, nullptr}, {1904, c.usrFlags, nullptr}, {1908, 0, "1"},
                  {1909, 0, "Device"}, {1947, 0, "SR1"}});
    dbs.AddUserRow();
    // A second run finds the conflict again and files no second row.
    for (int run = 0; run < (c.conflicts ? 2 : 1); ++run) dbs.Run(c.resolution);

    const Row usr = dbs.UserCopy(1900, 10);
    EXPECT_EQ(c.nameAfter, usr.at(1909));
    EXPECT_EQ(c.balanceAfter, usr.at(1948));
    EXPECT_EQ(Str(c.flagsAfter), usr.at(1904));
    EXPECT_EQ(c.editSequenceAfter, usr.at(1908));
    ExpectCustomerConflicts(dbs.mAdmin, c.conflicts);
  }
}

TEST_F(SyncSvrToUsrInPrivateProgram, UserRecordsWhoseCompanyRecordWentAwayLeaveTheDevice) {
  Databases& dbs = *mDbs;
  dbs.AddUserRow();
  AddAppRecord(dbs.mCompany, SvrSchema, 1900, Customer(10, "Kept", "SR1"));
  // A copy never sent (0x01) can be deleted at once, while one the device holds must stay, marked
  // 0x04, until the next download removes it there too. The mark replaces the old flags: 0x22 ends
  // as 0x04, not 0x26, because the default resolution lets the company's deletion win over the
  // device's change. A record without a company RecId isn't an orphan and keeps its 0x10.
  const struct {
    int32_t table, svrRecId, flags;
    int32_t flagsAfter;  // -1: deleted
  } cases[] = {
      {1900, 10, 0x00, 0x00},  {1900, 20, 0x01, -1},   {1900, 21, 0x00, 0x04}, {1900, 22, 0x22, 0x04},
      {1900, 0, 0x10, 0x10},  // made on the device
      {6900, 30, 0x01, -1},    {6900, 31, 0x02, 0x04},  // no company vendor at all
  };
  int32_t recId = 100;
  for (const auto& c : cases) {
    // RecIds run from 101 upwards in the order of the table. The checking loop below counts the
    // same way from 100, so both loops must advance once per entry.
    std::vector<FieldSet> fields = {
        {c.table + 1, ++recId, nullptr}, {c.table + 3, c.svrRecId, nullptr}, {c.table + 4, c.flags, nullptr}};
    // The customers as the company has them, inside the customer filter.
    if (c.table == 1900) fields.insert(fields.end(), {{1908, 0, "1"}, {1909, 0, "Kept"}, {1947, 0, "SR1"}});
    AddAppRecord(dbs.mUser, UsrSchema, c.table, fields);
  }
  dbs.Run();
  recId = 100;
  for (const auto& c : cases) {
    const auto rows = AppRows(dbs.mUser, UsrSchema, c.table);
    const Row* found = nullptr;
    // Looked up by the record's own RecId, as the device-made one has no company RecId to search
    // by. The pointer refers into rows, which has to outlive it.
    for (const Row& row : rows) {
      if (row.at(c.table + 1) == Str(recId + 1)) found = &row;
    }
    ++recId;
    SCOPED_TRACE(Str(c.table) + " " + Str(c.svrRecId));
    if (c.flagsAfter == -1) {
      EXPECT_EQ(nullptr, found);
    } else {
      ASSERT_NE(nullptr, found);
      EXPECT_EQ(Str(c.flagsAfter), found->at(c.table + 4));
    }
  }
}

// QuickBooks deleted a customer that the device changed (0x20): the change
// is settled by the conflict rule instead of going with the record.
TEST_F(SyncSvrToUsrInPrivateProgram, ADeviceChangeToARecordQuickBooksDeletedFollowsTheConflictRule) {
  // When the device wins, the link to company record 10 is cut (1903 becomes 0) and the flag turns
  // to 0x10, the state of a record made on the device. The second run therefore leaves it alone.
  // Under manual both the link and 0x20 stay, so the second run meets the same conflict again.
  const struct {
    const char* name;
    int32_t resolution;
    const char* svrRecIdAfter;
    int32_t flagsAfter;
    size_t conflicts;
  } cases[] = {
      {"QuickBooks wins: off the device", 2, "10", 0x04, 0},
      {"device wins: sent again as new", 1, "0", 0x10, 0},
      {"manual: a conflict row, the record waits", 0, "10", 0x20, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Databases dbs;
    dbs.AddUserRow();
    AddAppRecord(dbs.mCompany, SvrSchema, 1900, Customer(20, "Kept", "SR1"));
    std::vector<FieldSet> changed = Customer(100, "Changed", "SR1");
    // Company RecId 10 has no record there, as the company holds customer 20 alone; together with
    // 0x20 this makes a changed copy of a deleted record.
    changed.insert(changed.end(), {{1903, 10, nullptr}, {1904, 0x20, nullptr}});
    AddAppRecord(dbs.mUser, UsrSchema, 1900, changed);
    // A second run finds the same record and files no second row.
    for (int run = 0; run < 2; ++run) dbs.Run(c.resolution);

    const Row* found = nullptr;
    const auto rows = AppRows(dbs.mUser, UsrSchema, 1900);
    // UserCopy wouldn't do here: when the device wins, 1903 no longer holds 10, so the search goes
    // by the user record's own RecId 100.
    for (const Row& row : rows) {
      if (row.at(1901) == "100") found = &row;
    }
    ASSERT_NE(nullptr, found);
    EXPECT_EQ("Changed", found->at(1909));
    EXPECT_EQ(c.svrRecIdAfter, found->at(1903));
    EXPECT_EQ(Str(c.flagsAfter), found->at(1904));
    ExpectCustomerConflicts(dbs.mAdmin, c.conflicts);
    if (c.conflicts) {
      // The device's version alone: the company's is gone.
      QX_Status status;
      // A conflict row names the user's record in 510 and the company's in 509. Finding record 100
      // under 510 but nothing under 509 shows that the row doesn't point at the deleted company
      // record.
      EXPECT_TRUE(FindConflictRow(status, SvrSchema, dbs.mAdmin, 2, 1900, kCompany, kUser, 510, UsrSchema, 100));
      EXPECT_FALSE(FindConflictRow(status, SvrSchema, dbs.mAdmin, 2, 1900, kCompany, kUser, 509, SvrSchema, 10));
      EXPECT_TRUE(status.Ok()) << status.Description().c_str();
    }
  }
}

TEST_F(SyncSvrToUsrInPrivateProgram, ACustomerLeavingTheFilterTakesItsDocumentsAlongAndBringsThemBack) {
  // Customers 10 and 11 each have one invoice (30, 31) with one line (40, 41), so the two chains
  // differ only in the device invoice that is added for customer 11.
  Databases& dbs = *mDbs;
  const std::vector<int32_t> tables = {1900, 8100, 8300};
  AddAppRecords(dbs.mCompany, SvrSchema, 1900, {Customer(10, "Ten", "SR1"), Customer(11, "Eleven", "SR1")});
  AddAppRecords(dbs.mCompany, SvrSchema, 8100, {Invoice(30, 10, "A-30"), Invoice(31, 11, "A-31")});
  AddAppRecords(dbs.mCompany, SvrSchema, 8300, {InvoiceLine(40, 30, 0), InvoiceLine(41, 31, 0)});
  dbs.Run();
  // Clears the flags to 0, so that the marks checked after the filter change can only come from
  // the next run.
  dbs.Download(tables);
  // The device made an invoice for customer 11.
  AddAppRecord(dbs.mUser, UsrSchema, 8100,
               {{8101, 500, nullptr}, {8104, 0x10, nullptr},
                {8110, std::stoi(dbs.UserCopy(1900, 11).at(1901)), nullptr}, {8119, 0, "D-1"}});

  dbs.SetUserConfig({{346, 0, "SR2"}});
  dbs.Run();
  EXPECT_EQ("4", dbs.UserCopy(1900, 10).at(1904));
  EXPECT_EQ("4", dbs.UserCopy(8100, 30).at(8104));
  EXPECT_EQ("4", dbs.UserCopy(8300, 40).at(8304));
  EXPECT_EQ("0", dbs.UserCopy(1900, 11).at(1904)) << "still named by a device invoice";
  EXPECT_EQ("0", dbs.UserCopy(8100, 31).at(8104));
  EXPECT_EQ("0", dbs.UserCopy(8300, 41).at(8304));

  dbs.Download(tables);
  EXPECT_TRUE(dbs.UserCopy(8300, 40).empty());
  dbs.SetUserConfig({{346, 0, "SR1"}});
  dbs.Run();
  // After the download removed the old copies, the chain comes back as new records, hence flags
  // "1". The two comparisons of RecIds below check that invoice and line point to the new copies.
  const Row customer = dbs.UserCopy(1900, 10);
  const Row invoice = dbs.UserCopy(8100, 30);
  const Row line = dbs.UserCopy(8300, 40);
  ASSERT_FALSE(line.empty());
  EXPECT_EQ("1", customer.at(1904));
  EXPECT_EQ("1", invoice.at(8104));
  EXPECT_EQ("1", line.at(8304));
  EXPECT_EQ(customer.at(1901), invoice.at(8110));
  EXPECT_EQ(invoice.at(8101), line.at(8309));
}

TEST_F(SyncSvrToUsrInPrivateProgram, APermissionBitWithdrawnAndGrantedAgain) {
  Databases& dbs = *mDbs;
  AddAppRecords(dbs.mCompany, SvrSchema, 2900,
                {{{2901, 50, nullptr}, {2908, 0, "1"}, {2910, 0, "Widget"}, {2925, 0, "5.00"}, {2934, 0, "4.00"}},
                 {{2901, 51, nullptr}, {2908, 0, "1"}, {2910, 0, "Gadget"}, {2925, 0, "7.00"}}});
  AddAppRecord(dbs.mCompany, SvrSchema, 6900, {{6901, 60, nullptr}, {6909, 0, "Vendor"}, {6941, 0, "99.00"}});
  AddAppRecord(dbs.mCompany, SvrSchema, 1900,
               {{1901, 10, nullptr}, {1908, 0, "1"}, {1947, 0, "SR1"}, {1948, 0, "12.00"}});
  dbs.Run();
  dbs.Download({1900, 2900, 6900});
  EXPECT_EQ("5.00", dbs.UserCopy(2900, 50).at(2925));
  EXPECT_EQ("99.00", dbs.UserCopy(6900, 60).at(6941));
  EXPECT_EQ("12.00", dbs.UserCopy(1900, 10).at(1948));

  // Costs and balances withheld.
  dbs.SetUserConfig({{400, 0x04, nullptr}, {461, 0x04, nullptr}, {343, 0, nullptr}});
  dbs.Run();
  for (int32_t item : {50, 51}) {
    const Row row = dbs.UserCopy(2900, item);
    EXPECT_EQ("", row.at(2925)) << item;
    EXPECT_EQ("", row.at(2934)) << item;
    EXPECT_EQ("2", row.at(2904)) << item;
  }
  EXPECT_EQ("", dbs.UserCopy(6900, 60).at(6941));
  EXPECT_EQ("", dbs.UserCopy(1900, 10).at(1948));
  dbs.Download({1900, 2900, 6900});
  // QuickBooks changes the item and the balance meanwhile: neither the
  // refreshed item nor the balance copied without a new edit may bring the
  // withheld values back to the device.
  SetAppFields(dbs.mCompany, SvrSchema, 2900, 50, {{2908, 0, "2"}, {2925, 0, "6.00"}, {2910, 0, "Widget 2"}});
  // The edit sequence stays at "1" on purpose, so this balance travels by the path that copies a
  // balance without a new edit. The item above gets sequence "2" and takes the path of a full
  // refresh.
  SetAppFields(dbs.mCompany, SvrSchema, 1900, 10, {{1948, 0, "13.00"}});
  dbs.Run();
  EXPECT_EQ("Widget 2", dbs.UserCopy(2900, 50).at(2910));
  EXPECT_EQ("", dbs.UserCopy(2900, 50).at(2925));
  EXPECT_EQ("", dbs.UserCopy(1900, 10).at(1948));

  dbs.SetUserConfig({{400, 0x44, nullptr}, {461, 0x104, nullptr}, {343, 0x100, nullptr}});
  dbs.Run();
  // Restored values are read from the company as it is now: 13.00 and 6.00, not the 12.00 and 5.00
  // from before the permission was withdrawn.
  EXPECT_EQ("13.00", dbs.UserCopy(1900, 10).at(1948));
  EXPECT_EQ("6.00", dbs.UserCopy(2900, 50).at(2925));
  EXPECT_EQ("4.00", dbs.UserCopy(2900, 50).at(2934));
  EXPECT_EQ("2", dbs.UserCopy(2900, 50).at(2904));
  EXPECT_EQ("99.00", dbs.UserCopy(6900, 60).at(6941));
  dbs.Download({2900, 6900});

  // Item list and vendors withdrawn: what the device never had goes at once.
  SetAppFields(dbs.mUser, UsrSchema, 2900, std::stoi(dbs.UserCopy(2900, 51).at(2901)), {{2904, 1, nullptr}});
  // Now the other bit goes: 0x44 becomes 0x40 and 0x104 becomes 0x100, which withdraws the lists
  // themselves although the cost and balance bits remain. Item 51, set back to never sent, is
  // deleted outright; item 50 and the vendor wait with 0x04.
  dbs.SetUserConfig({{400, 0x40, nullptr}, {461, 0x100, nullptr}});
  dbs.Run();
  EXPECT_EQ("4", dbs.UserCopy(2900, 50).at(2904));
  EXPECT_TRUE(dbs.UserCopy(2900, 51).empty());
  EXPECT_EQ("4", dbs.UserCopy(6900, 60).at(6904));
}

TEST_F(SyncSvrToUsrInPrivateProgram, InvoicesLeaveWithTheirPrefixPermissionAndHistory) {
  Databases& dbs = *mDbs;
  dbs.SetUserConfig({{384, 0, "AD"}});
  AddAppRecord(dbs.mCompany, SvrSchema, 1900, Customer(10, "Ten", "SR1"));
  AddAppRecords(dbs.mCompany, SvrSchema, 8100, {Invoice(30, 10, "AD-1"), Invoice(31, 10, "XY-1")});
  AddAppRecords(dbs.mCompany, SvrSchema, 8300, {InvoiceLine(40, 30, 0), InvoiceLine(41, 31, 0)});
  dbs.Run();
  dbs.Download({1900, 8100, 8300});
  // The prefix alone doesn't keep XY-1 away while 383 still has its 0x20 bit.
  EXPECT_FALSE(dbs.UserCopy(8100, 31).empty());

  dbs.SetUserConfig({{383, 0, nullptr}});
  dbs.Run();
  // With the bit gone the prefix "AD" decides: AD-1 stays at 0, XY-1 and its line are marked for
  // removal.
  EXPECT_EQ("0", dbs.UserCopy(8100, 30).at(8104));
  EXPECT_EQ("4", dbs.UserCopy(8100, 31).at(8104));
  EXPECT_EQ("4", dbs.UserCopy(8300, 41).at(8304)) << "the line follows its header";
  EXPECT_EQ("0", AppRows(dbs.mUser, UsrSchema, 300)[0].at(383));

  // A history of 0 keeps no invoice, so even AD-1, which has the right prefix and today's date,
  // has to go.
  dbs.SetUserConfig({{380, 0, nullptr}});
  dbs.Run();
  for (const Row& row : AppRows(dbs.mUser, UsrSchema, 8100)) EXPECT_EQ("4", row.at(8104));
}

TEST_F(SyncSvrToUsrInPrivateProgram, SettingsAndPrintLayoutsReachTheUserDatabase) {
  Databases& dbs = *mDbs;
  const int32_t previousSync = QXU_Today().GetTime() - 86400 * 3;
  // 382 and 373 tell whether the setting before them changed. 381 with "1" replaces the user's 1
  // by 900, while 372 with "0" leaves the device's 55 in place of the administration's 7.
  dbs.SetUserConfig({{381, 900, nullptr}, {382, 0, "1"}, {384, 0, "AD"}, {372, 7, nullptr}, {373, 0, "0"},
                     {318, previousSync, nullptr}});
  // 715 names the item whose accounts become the defaults. Item INV-1 refers to accounts 12, 13
  // and 14, and 412 must list them in that order by their RecIds in the user database.
  SetAppFields(dbs.mAdmin, SvrSchema, 700, kCompany, {{713, 4, nullptr}, {715, 0, "INV-1"}});
  AddAppRecord(dbs.mUser, UsrSchema, 300,
               {{301, 2, nullptr}, {305, 0, "device"}, {381, 1, nullptr}, {372, 55, nullptr}, {304, 0, nullptr}});
  AddAppRecords(dbs.mCompany, SvrSchema, 1100,
                {{{1101, 12, nullptr}, {1109, 0, "Income"}}, {{1101, 13, nullptr}, {1109, 0, "COGS"}},
                 {{1101, 14, nullptr}, {1109, 0, "Asset"}}});
  AddAppRecord(dbs.mCompany, SvrSchema, 2900,
               {{2901, 50, nullptr}, {2905, 0, "INV-1"}, {2922, 12, nullptr}, {2926, 13, nullptr},
                {2930, 14, nullptr}});
  // Layouts: 1 renamed, 2 unchanged, 3 new; 4 and 5 removed, 4 never sent.
  AddAppRecords(dbs.mAdmin, SvrSchema, 480,
                {{{481, 1, nullptr}, {485, 0, "Invoice"}}, {{481, 2, nullptr}, {485, 0, "Estimate"}},
                 {{481, 3, nullptr}, {485, 0, "New"}, {486, 0, "Layout"}}});
  AddAppRecords(dbs.mUser, UsrSchema, 480,
                {{{481, 61, nullptr}, {483, 1, nullptr}, {485, 0, "Invoice old"}},
                 {{481, 62, nullptr}, {483, 2, nullptr}, {485, 0, "Estimate"}},
                 {{481, 64, nullptr}, {483, 4, nullptr}, {484, 1, nullptr}},
                 {{481, 65, nullptr}, {483, 5, nullptr}}});
  // Taken before the run so that the new sync time in the administration row can be checked as a
  // lower bound. The user database receives the previous time instead.
  const int32_t before = QXU_TimeNow().GetTime();

  dbs.Run();

  const Row usr = AppRows(dbs.mUser, UsrSchema, 300).at(0);
  const Row admin = AppRowWhere(dbs.mAdmin, SvrSchema, 300, 301, Str(kUser));
  EXPECT_EQ("900", usr.at(381));
  EXPECT_EQ("AD", usr.at(384));
  EXPECT_EQ("1", usr.at(382));
  EXPECT_EQ("0", admin.at(382)) << "the change went to the user database";
  EXPECT_EQ("55", usr.at(372)) << "an unchanged setting keeps the device's value";
  EXPECT_EQ("device", usr.at(305));
  EXPECT_EQ("4", usr.at(465));
  EXPECT_EQ(QX_DateTime(previousSync).FormatDateTime().c_str(), usr.at(318));
  QX_Status status;
  QX_Ref<QX_Recordset> rs;
  // Read through a recordset because the row text of 318 is a formatted date, which can't be
  // compared with a number of seconds.
  RS_RsForTableOrderByRecId(rs, status, dbs.mAdmin, SvrSchema.FindTable(300), kUser);
  ASSERT_TRUE(status.Ok());
  EXPECT_GE(rs->GetFieldById(318)->GetInt32(), before);
  rs = nullptr;
  const std::string accounts = dbs.UserCopy(1100, 12).at(1101) + "," + dbs.UserCopy(1100, 13).at(1101) + "," +
                               dbs.UserCopy(1100, 14).at(1101);
  EXPECT_EQ(accounts, usr.at(412)) << "default item accounts filled";

  const auto layouts = AppRows(dbs.mUser, UsrSchema, 480);
  std::map<std::string, Row> byAdm;
  for (const Row& row : layouts) byAdm[row.at(483)] = row;
  // Three of the four seeded layouts survive, as the unsent 4 is deleted at once, and the new one
  // makes four again. Layout 5 is still among them, marked 0x04 for the next download.
  ASSERT_EQ(4u, layouts.size());
  EXPECT_EQ("Invoice", byAdm["1"].at(485));
  EXPECT_EQ("2", byAdm["1"].at(484));
  EXPECT_EQ("0", byAdm["2"].at(484));
  EXPECT_EQ("New", byAdm["3"].at(485));
  EXPECT_EQ("Layout", byAdm["3"].at(486));
  EXPECT_EQ("1", byAdm["3"].at(484));
  // Uses count because operator[] would insert an empty row for the missing key.
  EXPECT_EQ(0u, byAdm.count("4"));
  EXPECT_EQ("4", byAdm["5"].at(484));
}

// Each document kind with its own parent, lines and settings: a document of
// another prefix or outside the history period leaves with its lines once
// the all-documents permission is withdrawn, and every one leaves when the
// history keeps none.
TEST_F(SyncSvrToUsrInPrivateProgram, EveryDocumentKindLeavesWithItsPrefixPermissionAndHistory) {
  // Offsets such as +1 and +4 are common to the tables, but parent, date, number and settings
  // fields differ by kind and are listed here. A wrong pairing in the merge, such as the
  // estimate's prefix applied to invoices, would show in one entry only.
  const struct {
    const char* name;
    int32_t parent, header, line;
    int32_t parentField, dateField, numberField, lineHeaderField;
    int32_t historyField, permissionField, prefixField;
  } kinds[] = {
      {"credit memo", AP_TableId::kCustomer, AP_TableId::kCreditMemo, AP_TableId::kCreditMemoLineItem,
       CreditMemo::kCustomerRecId, CreditMemo::kTxnDate, CreditMemo::kRefNumber, CreditMemoLineItem::kHeaderRecId,
       UserConfig::kCreditMemoHistory, UserConfig::kCreditMemoPermission, UserConfig::kCreditMemoPrefix},
      {"estimate", AP_TableId::kCustomer, AP_TableId::kEstimate, AP_TableId::kEstimateLineItem,
       Estimate::kCustomerRecId, Estimate::kTxnDate, Estimate::kRefNumber, EstimateLineItem::kHeaderRecId,
       UserConfig::kEstimateHistory, UserConfig::kEstimatePermission, UserConfig::kEstimatePrefix},
      {"invoice", AP_TableId::kCustomer, AP_TableId::kInvoice, AP_TableId::kInvoiceLineItem,
       Invoice::kCustomerRecId, Invoice::kTxnDate, Invoice::kRefNumber, InvoiceLineItem::kHeaderRecId,
       UserConfig::kInvoiceHistory, UserConfig::kInvoicePermission, UserConfig::kInvoicePrefix},
      {"purchase order", AP_TableId::kVendor, AP_TableId::kPurchaseOrder, AP_TableId::kPurchOrderLineItem,
       PurchaseOrder::kVendorRecId, PurchaseOrder::kTxnDate, PurchaseOrder::kRefNumber,
       PurchOrderLineItem::kHeaderRecId, UserConfig::kPOHistory, UserConfig::kPOPermission, UserConfig::kPOPrefix},
  };
  const int32_t today = QXU_Today().GetTime();
  // 400 days is longer than any year, so the date lies in an earlier calendar year on whatever day
  // the case runs.
  const int32_t lastYear = today - 400 * 86400;
  // Three documents of parent 10, each with one line (recId + 10):
  // kept, another prefix, and the right prefix but too old for this year.
  const struct {
    int32_t recId;
    const char* number;
    int32_t date;
    const char* flagsWithoutAllDocuments;
  } documents[] = {{30, "AD-1", today, "0"}, {31, "XY-1", today, "4"}, {32, "AD-2", lastYear, "4"}};
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.name);
    Databases dbs;
    if (kind.parent == AP_TableId::kCustomer)
      AddAppRecord(dbs.mCompany, SvrSchema, kind.parent, Customer(10, "Ten", "SR1"));
    else
      AddAppRecord(dbs.mCompany, SvrSchema, kind.parent, {{Vendor::kRecId, 10, nullptr}, {Vendor::kName, 0, "Ten"}});
    for (const auto& d : documents) {
      AddAppRecord(dbs.mCompany, SvrSchema, kind.header,
                   {{kind.header + 1, d.recId, nullptr},
                    {kind.parentField, 10, nullptr},
                    {kind.dateField, d.date, nullptr},
                    {kind.numberField, 0, d.number}});
      AddAppRecord(dbs.mCompany, SvrSchema, kind.line,
                   {{kind.line + 1, d.recId + 10, nullptr}, {kind.lineHeaderField, d.recId, nullptr}});
    }
    // The prefix is set before the first run, yet all three documents must arrive, because the
    // all-documents permission is still granted. The later removals can then be put down to the
    // withdrawn permission.
    dbs.SetUserConfig({{kind.prefixField, 0, "AD"}});
    dbs.Run();
    const std::string parentRecId = dbs.UserCopy(kind.parent, 10).at(kind.parent + 1);
    for (const auto& d : documents) {
      const Row header = dbs.UserCopy(kind.header, d.recId);
      const Row line = dbs.UserCopy(kind.line, d.recId + 10);
      ASSERT_FALSE(header.empty() || line.empty()) << d.number;
      EXPECT_EQ(parentRecId, header.at(kind.parentField)) << d.number;
      EXPECT_EQ(header.at(kind.header + 1), line.at(kind.lineHeaderField)) << d.number;
    }
    dbs.Download({kind.parent, kind.header, kind.line});

    dbs.SetUserConfig({{kind.permissionField, 0, nullptr}, {kind.historyField, 7, nullptr}});  // this year
    dbs.Run();
    for (const auto& d : documents) {
      EXPECT_EQ(d.flagsWithoutAllDocuments, dbs.UserCopy(kind.header, d.recId).at(kind.header + 4)) << d.number;
      EXPECT_EQ(d.flagsWithoutAllDocuments, dbs.UserCopy(kind.line, d.recId + 10).at(kind.line + 4)) << d.number;
    }
    const Row settings = AppRows(dbs.mUser, UsrSchema, AP_TableId::kUserConfig).at(0);
    EXPECT_EQ("0", settings.at(kind.permissionField));
    EXPECT_EQ("AD", settings.at(kind.prefixField));
    dbs.Download({kind.header, kind.line});

    // By now the download has removed documents 31 and 32. Document 30 meets both prefix and date,
    // so only the history of 0 can mark it and its line.
    dbs.SetUserConfig({{kind.historyField, 0, nullptr}});
    dbs.Run();
    EXPECT_EQ("4", dbs.UserCopy(kind.header, 30).at(kind.header + 4));
    EXPECT_EQ("4", dbs.UserCopy(kind.line, 40).at(kind.line + 4));
  }
}

// Each item kind's cost is withheld and restored with its own visibility bit.
TEST_F(SyncSvrToUsrInPrivateProgram, EveryItemKindWithholdsItsCostWithItsOwnBit) {
  const struct {
    int32_t table, costField, permissionField;
  } kinds[] = {
      {AP_TableId::kItem, Item::kPurchaseCost, UserConfig::kItemPermission},
      {AP_TableId::kItemNonInventory, ItemNonInventory::kPurchaseCost, UserConfig::kItemNonInventoryPermission},
      {AP_TableId::kItemService, ItemService::kPurchaseCost, UserConfig::kItemServicePermission},
  };
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.table);
    Databases dbs;
    // The company's record isn't touched again after this, so the cost has to come back at the end
    // through the permission change alone, without a new edit.
    AddAppRecord(dbs.mCompany, SvrSchema, kind.table, {{kind.table + 1, 50, nullptr}, {kind.costField, 0, "5.00"}});
    dbs.Run();
    dbs.Download({kind.table});
    EXPECT_EQ("5.00", dbs.UserCopy(kind.table, 50).at(kind.costField));

    // Keeps 0x04 so that the item itself stays, and drops 0x40, the cost bit. The other two kinds
    // keep 0x44, so a merge that read the wrong kind's permission would leave "5.00" in place.
    dbs.SetUserConfig({{kind.permissionField, 0x04, nullptr}});
    dbs.Run();
    EXPECT_EQ("", dbs.UserCopy(kind.table, 50).at(kind.costField));
    dbs.Download({kind.table});

    dbs.SetUserConfig({{kind.permissionField, 0x44, nullptr}});
    dbs.Run();
    EXPECT_EQ("5.00", dbs.UserCopy(kind.table, 50).at(kind.costField));
  }
}


}  // namespace
