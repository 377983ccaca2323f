/*
 * Checks the sync step that carries records from a user database into the company database and
 * device settings into the administration database. Tests fill scratch files through AddAppRecord,
 * run AP_SyncUsrToSvr on them, then read the rows back as text and compare. The fixture supplies
 * the three paths and a company control record, from which new company ids are drawn. Flags are
 * written as hex numbers but read back as decimal text, so 0x10 is checked as "16" and 0x20 as
 * "32".
 */
#include "AP_Schema.h"
#include "AP_SyncUsrToSvr.h"
#include "AppDbFixture.h"
#include "AppSchemas.h"
#include "QX_Status.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// Field id to value, with numbers held as text too, so an id in one row can be compared directly
// with a reference in another. at() throws for a field the row lacks, which fails the test.
typedef std::map<int32_t, std::string> Row;

// Expected in the text key beside a reference that could not be resolved. Empty text means
// something else: the record was found but has no key yet, or the reference was 0.
const char kNoKey[] = "\xFF";

// Counts the progress reports of a run.
class ProgressStatus : public QX_Status {
 public:
  // Each report adds a step, while equal totals collapse into one set entry, so a total that moved
  // during the run shows as a second entry.
  bool Progress(const char*, int current, int total) override {
    steps.push_back(current);
    totals.insert(total);
    return true;
  }
  std::vector<int> steps;
  std::set<int> totals;
};

// A company database whose record ids run on from 100, a user database and an
// administration database, all in a scratch folder.
class SyncUsrToSvrTest : public ::testing::Test {
 protected:
  // Field 103 starts at 100 and moves on with each new company record: the first test adds seven
  // and expects 107.
  void SetUp() override {
    EnsureAppSchemas();
    AddAppRecord(mCompany, SvrSchema, 100, {{101, 1, nullptr}, {103, 100, nullptr}});
  }

  void Run(QX_Status& status, int32_t userRecId = 5) {
    AP_SyncUsrToSvr sync(UsrSchema, SvrSchema);
    sync.SyncUsrToSvr(status, mAdmin, mUser, mCompany, 1, userRecId);
  }
  // For tests that need only success from the status. ASSERT_TRUE leaves just this function, so
  // after a failure the calling test still goes on to its own checks.
  void Run() {
    QX_Status status;
    Run(status);
    ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  }

  // Must stay declared ahead of the paths: members are initialised in declaration order, and the
  // paths are built from mFolder.
  ScratchFolder mFolder;
  const QX_Path mCompany = mFolder.File("Company.krv");
  const QX_Path mUser = mFolder.File("User.krv");
  const QX_Path mAdmin = mFolder.File("Admin.krv");
};

TEST_F(SyncUsrToSvrTest, DeviceInvoiceForNewDeviceCustomerBecomesCompanyRecordsWithMappedReferences) {
  // Company: customer 10 and item 20 known to QuickBooks.
  AddAppRecord(mCompany, SvrSchema, 1900, {{1901, 10, nullptr}, {1905, 0, "C-10"}, {1909, 0, "Old Co"}});
  AddAppRecord(mCompany, SvrSchema, 2900, {{2901, 20, nullptr}, {2905, 0, "I-20"}, {2910, 0, "Widget"}});
  // User: their copies (3, 5), a device-made customer (6), a device invoice
  // for it (7) with two item lines and a line without item, an invoice for
  // the known customer (11) and one naming a customer the user database
  // lacks (12).
  AddAppRecord(mUser, UsrSchema, 1900, {{1901, 3, nullptr}, {1903, 10, nullptr}, {1909, 0, "Old Co"}});
  // User item 5 names company item 20 in 2903, so a line that refers to 5 must arrive with 20 and
  // the key I-20. Without flag 0x10 the item itself is not added again.
  AddAppRecord(mUser, UsrSchema, 2900, {{2901, 5, nullptr}, {2903, 20, nullptr}, {2910, 0, "Widget"}});
  AddAppRecord(mUser, UsrSchema, 1900, {{1901, 6, nullptr}, {1904, 0x10, nullptr}, {1909, 0, "New Co"}});
  AddAppRecord(mUser, UsrSchema, 8100,
               {{8101, 7, nullptr}, {8104, 0x10, nullptr}, {8110, 6, nullptr}, {8119, 0, "D-7"}});
  for (int32_t line = 1; line <= 3; ++line) {
    AddAppRecord(mUser, UsrSchema, 8300,
                 {{8301, 7 + line * 100, nullptr}, {8304, 0x10, nullptr}, {8307, line, nullptr},
                  {8308, line == 3 ? 12 : 1, nullptr}, {8309, 7, nullptr}, {8311, line == 3 ? 0 : 5, nullptr}});
  }
  AddAppRecord(mUser, UsrSchema, 8100,
               {{8101, 11, nullptr}, {8104, 0x10, nullptr}, {8110, 3, nullptr}, {8119, 0, "D-11"}});
  AddAppRecord(mUser, UsrSchema, 8100,
               {{8101, 12, nullptr}, {8104, 0x10, nullptr}, {8110, 99, nullptr}, {8119, 0, "D-12"}});

  ProgressStatus status;
  Run(status);
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();

  // Every user record made on the device names its new company record and
  // has lost its flag; the company records carry it.
  const Row usrCustomer = AppRowWhere(mUser, UsrSchema, 1900, 1909, "New Co");
  EXPECT_EQ("0", usrCustomer.at(1904));
  // Follows the company id the run wrote into 1903, so the test does not depend on the order in
  // which ids are handed out.
  const Row svrCustomer = AppRowWhere(mCompany, SvrSchema, 1900, 1901, usrCustomer.at(1903));
  EXPECT_EQ("New Co", svrCustomer.at(1909));
  EXPECT_EQ("16", svrCustomer.at(1904));
  EXPECT_EQ("", svrCustomer.at(1905)) << "QuickBooks gives the ListID at the push";

  const Row usrInvoice = AppRowWhere(mUser, UsrSchema, 8100, 8119, "D-7");
  EXPECT_EQ("0", usrInvoice.at(8104));
  const Row svrInvoice = AppRowWhere(mCompany, SvrSchema, 8100, 8119, "D-7");
  EXPECT_EQ(usrInvoice.at(8103), svrInvoice.at(8101));
  EXPECT_EQ("16", svrInvoice.at(8104));
  EXPECT_EQ(svrCustomer.at(1901), svrInvoice.at(8110)) << "the new customer's company RecId";
  EXPECT_EQ("", svrInvoice.at(8111)) << "the new customer has no ListID yet";

  // Invoice 11 names user customer 3, whose 1903 is 10; hence company customer 10 and its key
  // C-10.
  const Row known = AppRowWhere(mCompany, SvrSchema, 8100, 8119, "D-11");
  EXPECT_EQ("10", known.at(8110));
  EXPECT_EQ("C-10", known.at(8111));
  // User customer 99 does not exist, yet the invoice is still copied, with reference 0 and the
  // no-key mark.
  const Row orphan = AppRowWhere(mCompany, SvrSchema, 8100, 8119, "D-12");
  EXPECT_EQ("0", orphan.at(8110));
  EXPECT_EQ(kNoKey, orphan.at(8111));

  const auto svrLines = AppRows(mCompany, SvrSchema, 8300);
  ASSERT_EQ(3u, svrLines.size());
  for (int32_t line = 1; line <= 3; ++line) {
    const Row usrLine = AppRowWhere(mUser, UsrSchema, 8300, 8307, std::to_string(line));
    EXPECT_EQ("0", usrLine.at(8304));
    const Row svrLine = AppRowWhere(mCompany, SvrSchema, 8300, 8301, usrLine.at(8303));
    EXPECT_EQ(std::to_string(line), svrLine.at(8307));
    EXPECT_EQ("16", svrLine.at(8304));
    EXPECT_EQ(svrInvoice.at(8101), svrLine.at(8309)) << "line " << line;
    EXPECT_EQ("", svrLine.at(8310));
    EXPECT_EQ(line == 3 ? "0" : "20", svrLine.at(8311)) << "line " << line;
    EXPECT_EQ(line == 3 ? "" : "I-20", svrLine.at(8312)) << "line " << line;
  }
  // New company ids come from the company's control record.
  std::set<std::string> ids;
  // Field table + 1 is the record id. One set for all three tables also shows that ids do not
  // repeat across tables: 2 customers, 3 invoices and 3 lines give 8.
  for (int32_t table : {1900, 8100, 8300}) {
    for (const Row& row : AppRows(mCompany, SvrSchema, table)) ids.insert(row.at(table + 1));
  }
  EXPECT_EQ(8u, ids.size()) << "customer 10 and seven new records";
  EXPECT_EQ("107", AppRows(mCompany, SvrSchema, 100).at(0).at(103));

  ASSERT_FALSE(status.steps.empty());
  // Progress fills both containers, so the check on steps above also guarantees an element here.
  const int total = *status.totals.begin();
  EXPECT_EQ(1u, status.totals.size());
  EXPECT_EQ(47, total) << "one step per user table";
  EXPECT_EQ(1, status.steps.front());
  for (size_t i = 1; i < status.steps.size(); ++i) EXPECT_EQ(status.steps[i - 1] + 1, status.steps[i]);
}

// Only the first case goes through: the company record exists with flags 0 and the user flags are
// exactly 0x20. The company record then takes over 0x20 and the user record drops to 0. In the
// other cases both sides keep their values.
TEST_F(SyncUsrToSvrTest, ChangedRecordsAreCopiedOnlyOntoTheirOwnFreeCompanyRecord) {
  const struct {
    int32_t svrRecId;   // 0: no company record
    int32_t svrFlags;
    int32_t usrFlags;
    const char* usrName;
    const char* svrNameAfter;
    int32_t svrFlagsAfter;
    int32_t usrFlagsAfter;
  } cases[] = {
      {10, 0, 0x20, "A changed", "A changed", 0x20, 0},
      {11, 0x20, 0x20, "B changed", "B", 0x20, 0x20},           // earlier change still pending
      {12, 0x10, 0x20, "C changed", "C", 0x10, 0x20},           // still to be added
      {14, 0, 0xA0, "E changed", "E", 0, 0xA0},                 // awaiting removal
      {15, 0, 0, "F changed", "F", 0, 0},                       // not changed
  };
  for (const auto& c : cases) {
    // The company name is the first letter of the user name, A against "A changed", so a copy
    // shows in 1909.
    const std::string svrName(1, c.usrName[0]);
    AddAppRecord(mCompany, SvrSchema, 1900,
                 {{1901, c.svrRecId, nullptr}, {1904, c.svrFlags, nullptr}, {1909, 0, svrName.c_str()}});
    // User ids are offset by 100, 110 for company record 10, so a match on the wrong id field
    // would show.
    AddAppRecord(mUser, UsrSchema, 1900,
                 {{1901, c.svrRecId + 100, nullptr}, {1903, c.svrRecId, nullptr}, {1904, c.usrFlags, nullptr},
                  {1909, 0, c.usrName}});
  }
  // The device changed a record whose company record is gone: the next
  // company record (14) must not take the change.
  AddAppRecord(mUser, UsrSchema, 1900,
               {{1901, 113, nullptr}, {1903, 13, nullptr}, {1904, 0x20, nullptr}, {1909, 0, "Gone changed"}});
  // Records that are not new in this stage's sense.
  for (int32_t flags : {0x14, 0x90, 0x00}) {
    // 0x14 and 0x90 combine 0x10 with another bit, and 0x00 lacks it. The ids become 220, 344 and
    // 200, clear of those above.
    AddAppRecord(mUser, UsrSchema, 1900,
                 {{1901, 200 + flags, nullptr}, {1904, flags, nullptr}, {1909, 0, "Passed over"}});
  }

  Run();

  EXPECT_EQ(5u, AppRows(mCompany, SvrSchema, 1900).size()) << "no new company record";
  for (const auto& c : cases) {
    const Row svr = AppRowWhere(mCompany, SvrSchema, 1900, 1901, std::to_string(c.svrRecId));
    EXPECT_EQ(c.svrNameAfter, svr.at(1909)) << c.usrName;
    EXPECT_EQ(std::to_string(c.svrFlagsAfter), svr.at(1904)) << c.usrName;
    const Row usr = AppRowWhere(mUser, UsrSchema, 1900, 1909, c.usrName);
    EXPECT_EQ(std::to_string(c.usrFlagsAfter), usr.at(1904)) << c.usrName;
  }
  EXPECT_EQ("32", AppRowWhere(mUser, UsrSchema, 1900, 1909, "Gone changed").at(1904)) << "keeps its flag";
  for (const Row& row : AppRows(mUser, UsrSchema, 1900)) {
    if (row.at(1909) == "Passed over") {
      EXPECT_EQ("0", row.at(1903));
    }
  }
}

// These rows are deleted from the user database instead of staying with a cleared flag. That
// covers rows just sent, rows that already hold a company id, and the payment flagged 0x80; the
// payment flagged 0x14 stays.
TEST_F(SyncUsrToSvrTest, AdjustmentsAndPaymentsThatReachedTheCompanyLeaveTheUserDatabase) {
  AddAppRecord(mUser, UsrSchema, 7150, {{7151, 1, nullptr}, {7154, 0x10, nullptr}});
  AddAppRecord(mUser, UsrSchema, 7200, {{7201, 2, nullptr}, {7204, 0x10, nullptr}, {7208, 1, nullptr}});
  // Already holds company id 50, so it is removed without making a second company line.
  AddAppRecord(mUser, UsrSchema, 7200, {{7201, 3, nullptr}, {7203, 50, nullptr}});
  AddAppRecord(mUser, UsrSchema, 8900, {{8901, 4, nullptr}, {8904, 0x80, nullptr}});
  AddAppRecord(mUser, UsrSchema, 8900, {{8901, 5, nullptr}, {8904, 0x14, nullptr}});
  AddAppRecord(mUser, UsrSchema, 8900, {{8901, 6, nullptr}, {8903, 51, nullptr}});

  Run();

  EXPECT_EQ(0u, AppRows(mUser, UsrSchema, 7150).size());
  EXPECT_EQ(0u, AppRows(mUser, UsrSchema, 7200).size());
  const auto payments = AppRows(mUser, UsrSchema, 8900);
  ASSERT_EQ(1u, payments.size()) << "only the one never sent stays";
  EXPECT_EQ("5", payments[0].at(8901));
  ASSERT_EQ(1u, AppRows(mCompany, SvrSchema, 7150).size());
  const auto lines = AppRows(mCompany, SvrSchema, 7200);
  ASSERT_EQ(1u, lines.size());
  // The line's reference to user adjustment 1 must have become the id the company gave that
  // adjustment.
  EXPECT_EQ(AppRows(mCompany, SvrSchema, 7150)[0].at(7151), lines[0].at(7208));
}

TEST_F(SyncUsrToSvrTest, DeviceSettingsGoBackUnlessChangedOnTheDesktop) {
  // Field 382 guards 381 and 384 together, while 373 guards 372 alone. In the second case the
  // invoice fields stay at 1 and AD, yet 372 still takes 88. Without a user row all three stay.
  const struct {
    bool userRow;
    bool invoiceNoChanged;
    const char* invoiceNo;
    const char* invoicePrefix;
    const char* estimateNo;
  } cases[] = {
      {true, false, "77", "DV", "88"},
      {true, true, "1", "AD", "88"},
      {false, false, "1", "AD", "2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.userRow ? "user row, " : "no user row, ") + (c.invoiceNoChanged ? "changed" : ""));
    // Fresh files for each case, used in place of the fixture's paths, so no settings carry over
    // from the case before.
    ScratchFolder folder;
    const QX_Path admin = folder.File("Admin.krv"), user = folder.File("User.krv"), company = folder.File("Co.krv");
    AddAppRecord(admin, SvrSchema, 300,
                 {{301, 5, nullptr}, {305, 0, "anne"}, {381, 1, nullptr}, {382, 0, c.invoiceNoChanged ? "1" : "0"},
                  {384, 0, "AD"}, {372, 2, nullptr}, {373, 0, "0"}});
    if (c.userRow) {
      AddAppRecord(user, UsrSchema, 300,
                   {{301, 5, nullptr}, {305, 0, "device name"}, {381, 77, nullptr}, {384, 0, "DV"},
                    {372, 88, nullptr}});
    }
    QX_Status status;
    AP_SyncUsrToSvr(UsrSchema, SvrSchema).SyncUsrToSvr(status, admin, user, company, 1, 5);
    ASSERT_TRUE(status.Ok()) << status.Description().c_str();
    const Row row = AppRowWhere(admin, SvrSchema, 300, 301, "5");
    EXPECT_EQ(c.invoiceNo, row.at(381));
    EXPECT_EQ(c.invoicePrefix, row.at(384));
    EXPECT_EQ(c.estimateNo, row.at(372));
    EXPECT_EQ("anne", row.at(305)) << "fields outside the list stay";
  }
}

}  // namespace
