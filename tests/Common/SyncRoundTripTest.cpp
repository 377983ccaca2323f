/*
 * Tests a device sync from the lookup of user and company to the records it leaves in three
 * stores: the QuickBooks company file, the company database and the user database. The first two
 * tests call Prepare alone and compare its error texts and the ids and paths it finds. The fixture
 * tests add rows, run Prepare and then Run, and read the stores again. Between trips, Sent plays
 * the device by clearing sync flags, so flags seen later come from the next trip.
 */
#include "AP_BusyCompanies.h"
#include "AP_Path.h"
#include "AP_RegistryKey.h"
#include "AP_Schema.h"
#include "AP_SyncRoundTrip.h"
#include "AdminDbValue.h"
#include "AppDbFixture.h"
#include "AppSchemas.h"
#include "PrivateProgram.h"
#include "QS_CompanyStore.h"
#include "QS_TestCompany.h"
#include "QX_DateTime.h"
#include "QX_File.h"
#include "QX_Registry.h"
#include "QX_Status.h"
#include "TestHooks.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// One database row as field id to text, so numbers compare as strings such as "0" or "16". An
// empty map stands for a row that was not found, and at() throws on it; hence the checks for empty
// before fields are read.
typedef std::map<int32_t, std::string> Row;

// Returns the error text of Prepare, or an empty string when it succeeds.
std::string PrepareText(const char* userName) {
  QX_Status status;
  AP_SyncRoundTrip roundTrip(SvrSchema, UsrSchema, userName);
  EXPECT_EQ(status.Ok(), roundTrip.Prepare(status));
  return status.Ok() ? "" : status.Description().c_str();
}

const char kKey[] = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Zell Technologies\\MelvarMobileSales";

TEST(SyncRoundTripPrepareInRegistry, AMissingAdministrationDatabaseIsNamedWithWhereItWasLookedFor) {
  EnsureAppSchemas();
  ScratchFolder folder;
  const QX_Path missing = folder.File("Gone.krv");
  // With nullptr the registry entry yields no path, which gives the first text. Set below then
  // names a file that does not exist, which gives the second text, with that path in it.
  AdminDbValue value(nullptr);
  EXPECT_EQ(std::string("Unable to launch file 'MelvarAdmin.krv' (Company and User setup).\n\nThe path to "
                        "'MelvarAdmin.krv' is obtained from registry entry:\n   ") +
                kKey + "\n\nThe registry entry did not contain a file path.",
            PrepareText("anne"));
  AdminDbValue::Set(missing.c_str());
  EXPECT_EQ(std::string("Unable to launch file 'MelvarAdmin.krv' (Company and User setup)\nbecause the file is not "
                        "in the expected location.\n\nThe path to 'MelvarAdmin.krv' is obtained from registry "
                        "entry:\n   ") +
                kKey + "\n\nThe path returned from the registry entry was:\n   " + missing.c_str() +
                "\n\nA new file can be created by starting MelvarAdmin from StartMenu.\nYou will then need to "
                "re-add companies and users etc.",
            PrepareText("anne"));
}

TEST(SyncRoundTripPrepareInRegistry, UsersAndCompaniesThatCannotBeFoundFailWithTheirOwnText) {
  EnsureAppSchemas();
  ScratchFolder folder;
  const QX_Path admin = folder.File("MelvarAdmin.krv");
  // Each entry is a field id, a number and a text; the number counts when the text is nullptr.
  // This single row makes the database exist, so Prepare gets past the file check and fails on the
  // user instead.
  AddAppRecord(admin, SvrSchema, 100, {{101, 1, nullptr}});
  AdminDbValue value(admin.c_str());
  // No user has been added yet. The wording differs slightly from the one expected for erin below,
  // who is looked up when other users exist, so the two texts must not be merged.
  EXPECT_EQ("User 'anne' is not known to 'MelvarAdmin'\nUsers are added to 'Melvar' via the administration "
            "utility.\n\nYou can launch the 'MelvarAdmin' utility from your Start Menu.",
            PrepareText("anne"));

  // Field 709 is what SyncMethod returns later: 1 for company 3 and, in the next row, 0 for
  // company 4.
  AddAppRecord(admin, SvrSchema, 700,
               {{701, 3, nullptr}, {704, 0, "C:\\QB\\Three.qbw"}, {705, 0, "C:\\Co3.krv"}, {709, 1, nullptr},
                {710, 2, nullptr}});
  AddAppRecord(admin, SvrSchema, 700, {{701, 4, nullptr}, {705, 0, "C:\\Co4.krv"}, {709, 0, nullptr}});
  // The first two users have a company that exists. Company 0 means none is assigned, and company
  // 9 has no row, which lead to two different errors for carl and dora.
  const struct {
    int32_t recId;
    const char* name;
    int32_t company;
  } users[] = {{5, "anne", 3}, {6, "bob", 4}, {7, "carl", 0}, {8, "dora", 9}};
  for (const auto& u : users) {
    const std::string file = std::string("C:\\") + u.name + ".krv";
    AddAppRecord(admin, SvrSchema, 300,
                 {{301, u.recId, nullptr}, {305, 0, u.name}, {306, 0, file.c_str()}, {307, u.company, nullptr}});
  }
  EXPECT_EQ("User 'erin' is not known to 'Melvar Admin'\nUsers are added to 'Melvar' via the administration "
            "utility.\n\nYou can launch 'MelvarAdmin' utility from your Start Menu.",
            PrepareText("erin"));
  EXPECT_EQ("User 'carl' is not associated with a company.\n\nUser setup is done within the 'MelvarAdmin' utility "
            "in\nthe User, Settings section.\n\nPlease fix and re-run HotSync.",
            PrepareText("carl"));
  EXPECT_EQ("Unable to find Company record for User.", PrepareText("dora"));

  const struct {
    const char* name;
    int32_t userRecId, company, syncMethod;
    const char* userDb;
  } found[] = {{"anne", 5, 3, 1, "C:\\anne.krv"}, {"bob", 6, 4, 0, "C:\\bob.krv"}};
  // The ids, the sync method and the path are read after Prepare has succeeded, since it is what
  // looks them up. For anne that is user 5, company 3 and method 1.
  for (const auto& f : found) {
    QX_Status status;
    AP_SyncRoundTrip roundTrip(SvrSchema, UsrSchema, f.name);
    ASSERT_TRUE(roundTrip.Prepare(status)) << status.Description().c_str();
    EXPECT_EQ(f.userRecId, roundTrip.UserRecId());
    EXPECT_EQ(f.company, roundTrip.CompanyRecId());
    EXPECT_EQ(f.syncMethod, roundTrip.SyncMethod());
    EXPECT_STREQ(f.userDb, roundTrip.UserDbPath().c_str());
  }
}

// Round trips against the QuickBooks stand-in. The stages write their
// traces into the program folder and read the administration database the
// registry names, so the cases run in a private copy of the test program.
const int32_t kCompany = 3;

// Gives each test one company and one user, anne, whose databases do not exist until the first
// round trip creates them.
class SyncRoundTripInPrivateProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureAppSchemas();
    // The administration database has a fixed path, unlike the scratch files, so rows left by an
    // earlier test must go before new ones are added.
    QX_File(mAdmin, "").Remove();
    AddAppRecord(mAdmin, SvrSchema, 100, {{101, 1, nullptr}, {103, 100, nullptr}});
    // Ties the stores together: 704 is the QuickBooks file and 705 the company database. The user
    // row below names the user database in 306 and this company in 307.
    AddAppRecord(mAdmin, SvrSchema, 700,
                 {{701, kCompany, nullptr}, {704, 0, mQuickBooks.Path().c_str()}, {705, 0, mSvr.c_str()},
                  {709, AP_SyncRoundTrip::kDeviceInitiated, nullptr}, {710, 2, nullptr}, {713, 1, nullptr}});
    AddAppRecord(mAdmin, SvrSchema, 300,
                 {{301, 5, nullptr}, {305, 0, "anne"}, {306, 0, mUsr.c_str()}, {307, kCompany, nullptr},
                  {316, 0, "anne"}, {346, 0, "<all>"}, {347, 0, "<all>"}, {343, 0x100, nullptr},
                  {400, 0x44, nullptr}, {404, 0x44, nullptr}, {410, 0x44, nullptr}, {461, 0x104, nullptr},
                  {348, 100, nullptr}, {352, 0x20, nullptr}, {371, 100, nullptr}, {374, 0x20, nullptr},
                  {380, 100, nullptr}, {383, 0x20, nullptr}, {446, 100, nullptr}, {449, 0x20, nullptr}});
    // Points the registry at the database once its rows are in place, because Prepare finds the
    // database through that entry.
    mAdminDb.reset(new AdminDbValue(mAdmin.c_str()));
  }

  void RoundTrip(QX_Status& status, bool callerHoldsCompany = false) {
    // A new object for each trip, so nothing but the databases and the QuickBooks file carries
    // over from one trip to the next.
    AP_SyncRoundTrip roundTrip(SvrSchema, UsrSchema, "anne");
    // A failed ASSERT leaves this helper but not the test that called it, which is why callers
    // check the status again.
    ASSERT_TRUE(roundTrip.Prepare(status)) << status.Description().c_str();
    roundTrip.Run(status, callerHoldsCompany);
  }
  // The device download's part: every record counts as sent.
  void Sent(const std::vector<int32_t>& tables) {
    // Field table + 4 holds the sync flags and table + 1 the RecId: for customers 1904 and 1901.
    // Rows whose flags are already 0 are left alone.
    for (int32_t table : tables) {
      for (const Row& row : AppRows(mUsr, UsrSchema, table)) {
        if (row.at(table + 4) != "0")
          SetAppFields(mUsr, UsrSchema, table, std::stoi(row.at(table + 1)), {{table + 4, 0, nullptr}});
      }
    }
  }
  Row UserCopy(int32_t table, int32_t field, const std::string& text) {
    // Goes from a QuickBooks value to the user's row in two steps, because each database numbers
    // its records itself. For customers, the ListID in 1905 finds the company row, and its RecId
    // in 1901 is then looked up in field 1903 of the user database. A miss in either step gives an
    // empty row.
    const Row svr = AppRowWhere(mSvr, SvrSchema, table, field, text);
    return svr.empty() ? Row() : AppRowWhere(mUsr, UsrSchema, table, table + 3, svr.at(table + 1));
  }

  QS_TestCompany mQuickBooks;
  ScratchFolder mFolder;
  const QX_Path mAdmin = PTH_MelvarAdminDbPath();
  // This path and the next are built from mFolder, so they must be declared after it.
  const QX_Path mSvr = mFolder.File("Company.krv");
  const QX_Path mUsr = mFolder.File("anne.krv");
  std::unique_ptr<AdminDbValue> mAdminDb;
};

TEST_F(SyncRoundTripInPrivateProgram, ADeviceInvoiceReachesQuickBooksAndAQuickBooksChangeReachesTheDevice) {
  QX_Status status;
  RoundTrip(status);
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  QS_CompanyStore store(mQuickBooks.Path());
  std::string error;
  ASSERT_TRUE(store.Load(error)) << error;
  const auto customers = store.Records("CustomerRet");
  ASSERT_FALSE(customers.empty());
  EXPECT_EQ(customers.size(), AppRows(mUsr, UsrSchema, 1900).size()) << "the first round trip brings every customer";
  // Clears what the first trip flagged, so that the flag checked at the end must come from the
  // second trip.
  Sent({1900, 2900, 8100, 8300});

  // The device sells the first inventory item to the first customer.
  const QS_XmlDoc& doc = store.Doc();
  const std::string customerId = doc.ChildText(customers[0], "ListID");
  const std::string itemId = doc.ChildText(store.Records("ItemInventoryRet").at(0), "ListID");
  // The device refers to records by the RecIds of the user database, so the ListIDs have to be
  // turned into the user's copies before an invoice can name them.
  const Row customer = UserCopy(1900, 1905, customerId);
  const Row item = UserCopy(2900, 2905, itemId);
  ASSERT_FALSE(customer.empty());
  ASSERT_FALSE(item.empty());
  // The value 0x10 in the flags field marks a record that is still to be sent to QuickBooks. Field
  // 8110 refers to the customer by its RecId in the user database.
  AddAppRecord(mUsr, UsrSchema, 8100,
               {{8101, 90001, nullptr}, {8104, 0x10, nullptr}, {8110, std::stoi(customer.at(1901)), nullptr},
                {8118, QXU_Today().GetTime(), nullptr}, {8119, 0, "DEV-1"}});
  // Field 8309 joins the line to invoice 90001. Type 1 in 8308 makes 8311 refer to table 2900, the
  // inventory items. The amounts agree: 2 at 10.00 is 20.00.
  AddAppRecord(mUsr, UsrSchema, 8300,
               {{8301, 90002, nullptr}, {8304, 0x10, nullptr}, {8307, 1, nullptr}, {8308, 1, nullptr},
                {8309, 90001, nullptr}, {8311, std::stoi(item.at(2901)), nullptr}, {8316, 0, "Sold on the road"}, {8317, 0, "2"},
                {8319, 0, "10.00"}, {8321, 0, "20.00"}});
  // Meanwhile QuickBooks changes the second customer.
  const QS_XmlDoc::NodeId changed = customers.at(1);
  QS_XmlDoc& edit = store.Doc();
  // Adds the Phone element if the customer has none, so the test does not depend on the sample
  // data.
  edit.SetText(edit.Child(changed, "Phone") ? edit.Child(changed, "Phone") : edit.Add(changed, "Phone"), "555-0199");
  // A changed record gets a new edit sequence, as it does in QuickBooks, where the sequence tells
  // one state of a record from another.
  edit.SetText(edit.Child(changed, "EditSequence"), store.NewEditSequence());
  store.MarkModified();
  // The round trip is given the path of the company file and not this store, so the change has to
  // be on disk before the trip starts.
  ASSERT_TRUE(store.Save(error)) << error;

  RoundTrip(status);
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();

  // Loads the file again, because the first store still holds the state from before the trip.
  QS_CompanyStore after(mQuickBooks.Path());
  ASSERT_TRUE(after.Load(error)) << error;
  std::string invoiceCustomer;
  for (QS_XmlDoc::NodeId invoice : after.Records("InvoiceRet")) {
    if (after.Doc().ChildText(invoice, "RefNumber") == "DEV-1")
      invoiceCustomer = after.Doc().ChildText(after.Doc().Child(invoice, "CustomerRef"), "ListID");
  }
  // Stays empty if no invoice DEV-1 was found, so this one comparison covers both that the invoice
  // arrived and that it names the right customer.
  EXPECT_EQ(customerId, invoiceCustomer) << "the device invoice is in QuickBooks";
  const Row invoice = AppRowWhere(mUsr, UsrSchema, 8100, 8119, "DEV-1");
  // Field 8103 links the user's row to its row in the company database; 0 would mean that it has
  // none.
  EXPECT_NE("0", invoice.at(8103)) << "and in the company database";
  const Row phone = UserCopy(1900, 1905, doc.ChildText(changed, "ListID"));
  EXPECT_EQ("555-0199", phone.at(1934));
  EXPECT_EQ("2", phone.at(1904)) << "flagged for the device";
}

TEST_F(SyncRoundTripInPrivateProgram, ACompanyClaimedElsewhereRunsNoStage) {
  // Holds the claim until the test ends, which lets the same claim act first as a rival and then
  // as the caller's own.
  AP_BusyCompanyClaim batch(kCompany);
  ASSERT_TRUE(batch.Claimed());
  QX_Status status;
  RoundTrip(status);
  EXPECT_STREQ("Server is busy.  Try again.", status.Description().c_str());
  // The trip creates both databases when its stages run, so their absence shows that it stopped
  // before the first stage.
  EXPECT_FALSE(QX_File(mSvr, "").Exists()) << "no stage ran";
  EXPECT_FALSE(QX_File(mUsr, "").Exists());

  // The logon worker claims the company itself before it runs the trip.
  QX_Status held;
  // Passing true tells Run that the claim is already held. It must then neither refuse the company
  // as busy nor give up a claim it did not make.
  RoundTrip(held, true);
  EXPECT_TRUE(held.Ok()) << held.Description().c_str();
  EXPECT_TRUE(AP_BusyCompanies::IsBusy(kCompany)) << "the caller's claim stays";
  EXPECT_FALSE(AppRows(mUsr, UsrSchema, 1900).empty());
}


// Device invoices the push holds back stay in the user database, and so on
// the device, until they reach QuickBooks; each round trip's push says how
// many it held back.
TEST_F(SyncRoundTripInPrivateProgram, AHeldBackDeviceInvoiceStaysWithTheUserUntilItReachesQuickBooks) {
  QX_Status status;
  RoundTrip(status);
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  Sent({1900, 2900, 8100, 8300});
  std::string error, goneId, itemId;
  {
    // QuickBooks no longer has a customer the device still shows.
    QS_CompanyStore store(mQuickBooks.Path());
    ASSERT_TRUE(store.Load(error)) << error;
    itemId = store.Doc().ChildText(store.Records("ItemInventoryRet").at(0), "ListID");
    // Replacing the ListID makes the third customer's old id vanish from QuickBooks, while the
    // device still shows the customer under it.
    QS_XmlDoc::NodeId id = store.Doc().Child(store.Records("CustomerRet").at(2), "ListID");
    goneId = store.Doc().Text(id);
    store.Doc().SetText(id, "DEAD-1");
    store.MarkModified();
    ASSERT_TRUE(store.Save(error)) << error;
  }
  // Read before the next trip, while the company database still connects the old ListID with the
  // user's row.
  const Row gone = UserCopy(1900, 1905, goneId);
  ASSERT_FALSE(gone.empty());
  RoundTrip(status);
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  // The user keeps this month's invoices only.
  SetAppFields(mAdmin, SvrSchema, 300, 5, {{380, 3, nullptr}});
  const std::string tooLong(50, 'L');  // QuickBooks keeps 41 characters of a name
  // Exists on the device alone and is marked to be sent. At 50 characters the name is refused, so
  // the invoice that refers to 90010 has to wait for it.
  AddAppRecord(mUsr, UsrSchema, 1900, {{1901, 90010, nullptr}, {1904, 0x10, nullptr}, {1909, 0, tooLong.c_str()}});
  // One invoice for each reason to wait: a customer that is gone for good and one that has not
  // arrived yet. DEV-OLD is 400 days old, so its date alone would let it be dropped from the
  // device.
  const struct {
    const char* number;
    int32_t recId, customer, daysAgo;
    const char* why;  // the push's reason to hold it back
  } invoices[] = {
      {"DEV-GONE", 90001, std::stoi(gone.at(1901)), 0,
       "CustomerRef_ListId names a record missing on the device or the desktop"},
      {"DEV-OLD", 90003, 90010, 400, "CustomerRef_ListId waits for its record to reach QuickBooks"},
  };
  const int32_t item = std::stoi(UserCopy(2900, 2905, itemId).at(2901));
  for (const auto& invoice : invoices) {
    AddAppRecord(mUsr, UsrSchema, 8100,
                 {{8101, invoice.recId, nullptr}, {8104, 0x10, nullptr}, {8110, invoice.customer, nullptr},
                  {8118, QXU_Today().GetTime() - invoice.daysAgo * 86400, nullptr}, {8119, 0, invoice.number}});
    // The line takes the RecId after its invoice's, 90002 and 90004, which is why the invoices are
    // numbered 90001 and 90003.
    AddAppRecord(mUsr, UsrSchema, 8300,
                 {{8301, invoice.recId + 1, nullptr}, {8304, 0x10, nullptr}, {8307, 1, nullptr}, {8308, 1, nullptr},
                  {8309, invoice.recId, nullptr}, {8311, item, nullptr}, {8317, 0, "1"}, {8319, 0, "5.00"},
                  {8321, 0, "5.00"}});
  }

  // The second round must end like the first: held invoices are tried again, neither lost nor
  // counted twice.
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE("round trip " + std::to_string(round));
    // Created anew in each round so that messages of the first cannot satisfy the checks of the
    // second.
    LogCapture log;
    RoundTrip(status);
    ASSERT_TRUE(status.Ok()) << status.Description().c_str();
    // The refused record is the customer with the long name; the two held back are the invoices.
    EXPECT_TRUE(log.Contains("*** Svr->Hst completed; QuickBooks refused 1 record; 2 records held back (see "
                             "MelvarAdmin.log)."));
    for (const auto& invoice : invoices) {
      SCOPED_TRACE(invoice.number);
      const Row company = AppRowWhere(mSvr, SvrSchema, 8100, 8119, invoice.number);
      ASSERT_FALSE(company.empty());
      // The text form of 0x10, the mark the device set: it has moved to the company row, while the
      // user's row below reads 0.
      EXPECT_EQ("16", company.at(8104)) << "still to be sent";
      EXPECT_TRUE(log.Contains("Svr->Hst <Invoice> RecId(" + company.at(8101) + ") is kept for a later push: " +
                               invoice.why));
      const Row user = AppRowWhere(mUsr, UsrSchema, 8100, 8101, std::to_string(invoice.recId));
      ASSERT_FALSE(user.empty());
      EXPECT_EQ("0", user.at(8104)) << "neither taken off the device nor sent to it again";
    }
  }

  // The administrator shortens the customer's name: customer and invoice
  // reach QuickBooks, and the invoice, older than the user keeps, leaves.
  const Row customer = AppRowWhere(mSvr, SvrSchema, 1900, 1909, tooLong);
  ASSERT_FALSE(customer.empty());
  // Corrects the name in the company database, where the refused customer waits to be pushed
  // again; the user's copy is not touched.
  SetAppFields(mSvr, SvrSchema, 1900, std::stoi(customer.at(1901)), {{1909, 0, "Shortened"}});
  LogCapture log;
  RoundTrip(status);
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  // The long name no longer causes a refusal and DEV-OLD goes through, so DEV-GONE is the one
  // record left.
  EXPECT_TRUE(log.Contains("*** Svr->Hst completed; 1 record held back (see MelvarAdmin.log)."));
  QS_CompanyStore after(mQuickBooks.Path());
  ASSERT_TRUE(after.Load(error)) << error;
  // Counts matches instead of looking for one, so an invoice that the repeated pushes had added
  // twice would fail.
  size_t sent = 0;
  for (QS_XmlDoc::NodeId invoice : after.Records("InvoiceRet")) sent += after.Doc().ChildText(invoice, "RefNumber") == "DEV-OLD";
  EXPECT_EQ(1u, sent);
  // The sent invoice is past the user's range and gets flag 4 for removal. DEV-GONE, still held
  // back, keeps 0 and stays on the device.
  EXPECT_EQ("4", AppRowWhere(mUsr, UsrSchema, 8100, 8101, "90003").at(8104)) << "on its way off the device";
  EXPECT_EQ("0", AppRowWhere(mUsr, UsrSchema, 8100, 8101, "90001").at(8104));
}

}  // namespace
