/*
 * Checks how SetupDefaultItemAccounts fills fields 412 to 414 of a UserConfig record with the
 * accounts of a company's default items. The record names a company and a user, the administration
 * database gives the file of each and the default ListIDs, and the company's account ids are
 * turned into those of the user's copies. The fixture writes the user, accounts and items; each
 * test adds its company rows before the call, takes an unstored record from NewUserConfig and
 * cancels it afterwards. Results are judged by the three fields, the status and, in the main test,
 * the log.
 */
#include "AP_DbUtility.h"
#include "AP_DefaultItemAccounts.h"
#include "AP_Path.h"
#include "AP_Schema.h"
#include "AppDbFixture.h"
#include "AppSchemas.h"
#include "PrivateProgram.h"
#include "QX_FieldValue.h"
#include "QX_File.h"
#include "QX_Record.h"
#include "QX_Recordset.h"
#include "QX_Status.h"
#include "TestHooks.h"

#include <gtest/gtest.h>

#include <string>

namespace {


// In a folder of its own, away from the program folder: the administration
// database naming company 3 with items, company 4 without, and user "anne"
// whose Account copies have record ids 40 to 44 for the company's accounts
// 12, 15, 13, 14 and 16 (17 has no copy).
class DefaultItemAccountsInPrivateProgram : public ::testing::Test {
 protected:
  // Company rows are left to the tests, because the default ListIDs in them are what varies.
  void SetUp() override {
    EnsureAppSchemas();
    AddAppRecord(mAdmin, SvrSchema, 300,
                 {{301, 5, nullptr}, {305, 0, "anne"}, {306, 0, mUser.c_str()}});
    // Pairs of user record id and company account id. The two run in different orders, so an
    // untranslated or wrongly matched id gives a visibly different text.
    const int32_t accounts[][2] = {{40, 12}, {41, 15}, {42, 13}, {43, 14}, {44, 16}};
    for (const auto& a : accounts) AddAppRecord(mUser, UsrSchema, 1100, {{1101, a[0], nullptr}, {1103, a[1], nullptr}});
    // Stored out of ListID order, so that the first by ListID is not the
    // first stored.
    AddAppRecord(mCompany, SvrSchema, 2900,
                 {{2905, 0, "INV-B"}, {2911, 0, "Inv B"}, {2922, 12, nullptr}, {2926, 13, nullptr},
                  {2930, 17, nullptr}});
    // Accounts 12, 13 and 14 have the copies 40, 42 and 43, hence "40,42,43". INV-B differs in its
    // last account, 17, which has no copy.
    AddAppRecord(mCompany, SvrSchema, 2900,
                 {{2905, 0, "INV-A"}, {2911, 0, "Inv A"}, {2922, 12, nullptr}, {2926, 13, nullptr},
                  {2930, 14, nullptr}});
    AddAppRecord(mCompany, SvrSchema, 3500, {{3505, 0, "NI-C"}, {3511, 0, "Non C"}});
    // Only field 3525 is set, with account 16, so the result is the single id 44; NI-C above has
    // no account field at all.
    AddAppRecord(mCompany, SvrSchema, 3500, {{3505, 0, "NI-B"}, {3511, 0, "Non B"}, {3525, 16, nullptr}});
    // Accounts 12 and 15 become "40, 41", here in the fields 3529 and 3533 instead of 3525.
    AddAppRecord(mCompany, SvrSchema, 3500,
                 {{3505, 0, "NI-A"}, {3511, 0, "Non A"}, {3529, 12, nullptr}, {3533, 15, nullptr}});
    // Field 4933 is left out, which makes this the item for the case of expense account 0.
    AddAppRecord(mCompany, SvrSchema, 4900, {{4905, 0, "SV-B"}, {4911, 0, "Svc B"}, {4929, 12, nullptr}});
    AddAppRecord(mCompany, SvrSchema, 4900,
                 {{4905, 0, "SV-A"}, {4911, 0, "Svc A"}, {4929, 12, nullptr}, {4933, 15, nullptr}});
  }

  // The last three arguments are the default ListIDs; an empty one means that no default is set
  // and the first item in ListID order is used.
  void AddCompany(int32_t recId, const QX_Path& path, const char* inventory, const char* nonInventory,
                  const char* service) {
    AddAppRecord(mAdmin, SvrSchema, 700,
                 {{701, recId, nullptr}, {705, 0, path.c_str()}, {715, 0, inventory}, {716, 0, nonInventory},
                  {717, 0, service}});
  }

  // A new UserConfig record of the user database, not yet stored, naming
  // the company and the user; null (the test failed) when it cannot be made.
  QX_Record* NewUserConfig(QX_Ref<QX_Recordset>& rs, int32_t company, const char* user) {
    QX_Status status;
    RS_RsForTable(rs, status, mUser, UsrSchema.FindTable(300), -1);
    // A record can only be added once the table is open, so a failed open goes straight to the
    // check below.
    if (status.Ok()) rs->AddNew(status);
    EXPECT_TRUE(status.Ok()) << status.Description().c_str();
    if (!status.Ok()) return nullptr;
    // The record is reached through rs, which is why the caller supplies rs and keeps it until it
    // has finished with the record and called CancelNew.
    QX_Record* record = rs->GetEditRecord();
    record->FieldById(307, true)->SetInt32(company);
    record->FieldById(316, true)->SetString(user);
    return record;
  }

  ScratchFolder mFolder;
  const QX_Path mAdmin = mFolder.File("MelvarAdmin.krv");
  const QX_Path mCompany = mFolder.File("Co3.krv");
  // No record is ever added to this file, which makes it the company without items.
  const QX_Path mEmptyCompany = mFolder.File("Co4.krv");
  const QX_Path mUser = mFolder.File("anne.krv");
};

TEST_F(DefaultItemAccountsInPrivateProgram, AccountsOfEachKindOfDefaultItem) {
  const struct {
    const char* name;
    // 3 stands for the company file with items and is replaced by a new id in the loop; 4 is used
    // as it is.
    int32_t company;
    const char* defaults[3];  // inventory, non-inventory, service ListIDs
    // The ids for 412 are joined by a bare comma, those for 413 and 414 by a comma and a space.
    const char* texts[3];     // 412, 413, 414
    const char* logged;       // a fragment of the one log line, or null
  } cases[] = {
      {"income, cost and asset; income and expense", 3, {"INV-A", "NI-A", "SV-A"}, {"40,42,43", "40, 41", "40, 41"},
       nullptr},
      {"only AccountRef", 3, {"INV-A", "NI-B", "SV-A"}, {"40,42,43", "44", "40, 41"}, nullptr},
      {"no account at all", 3, {"INV-A", "NI-C", "SV-A"}, {"40,42,43", "", "40, 41"},
       "ItemNonInventory 'Non C' does not have an attached Account"},
      {"asset account without user copy", 3, {"INV-B", "NI-A", "SV-A"}, {"", "40, 41", "40, 41"},
       "Item 'Inv B' refers to an Account that the user database lacks"},
      {"expense account 0", 3, {"INV-A", "NI-A", "SV-B"}, {"40,42,43", "40, 41", ""},
       "ItemService 'Svc B' refers to an Account"},
      {"default item gone", 3, {"INV-A", "NI-GONE", "SV-A"}, {"40,42,43", "", "40, 41"},
       "ItemNonInventory ListID(NI-GONE) is not in the company database"},
      {"no defaults: first in ListID order", 3, {"", "", ""}, {"40,42,43", "40, 41", "40, 41"}, nullptr},
      {"company without items", 4, {"", "", ""}, {"", "", ""}, nullptr},
  };
  AddCompany(4, mEmptyCompany, "", "", "");
  // The seven cases on the company with items take the ids 10 to 16, clear of company 4.
  int32_t nextCompany = 10;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own QBCompany row on the same company file.
    const int32_t company = c.company == 3 ? nextCompany++ : c.company;
    if (c.company == 3) AddCompany(company, mCompany, c.defaults[0], c.defaults[1], c.defaults[2]);

    QX_Status status;
    QX_Ref<QX_Recordset> rs;
    QX_Record* made = NewUserConfig(rs, company, "anne");
    ASSERT_NE(nullptr, made);
    QX_Record& record = *made;
    // An item without usable accounts must empty its field, and the old text makes a field that
    // was merely left alone show up.
    for (int32_t field : {412, 413, 414}) record.FieldById(field, true)->SetString("stale");

    // Begun after the preparations, so that only lines logged by the call are counted.
    LogCapture log;
    SetupDefaultItemAccounts(status, mAdmin, record);
    // Missing items and accounts are logged and leave their own field empty, but they do not fail
    // the call or disturb the other two fields.
    EXPECT_TRUE(status.Ok()) << status.Description().c_str();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(c.texts[i], std::string(record.FieldById(412 + i)->GetString().c_str())) << i;
    if (c.logged) {
      EXPECT_EQ(1u, log.Lines().size());
      EXPECT_TRUE(log.Contains(c.logged));
    } else {
      EXPECT_EQ(0u, log.Lines().size());
    }
    // Drops the new record, so the user database gains no UserConfig record from any case.
    rs->CancelNew(status);
  }
}

// Company 9 and user "bob" are each paired with a known partner, so each row fails for one reason
// only. Unlike a missing item, this makes the status fail.
TEST_F(DefaultItemAccountsInPrivateProgram, UnknownCompanyOrUserFailsWithoutWriting) {
  AddCompany(3, mCompany, "", "", "");
  const struct {
    int32_t company;
    const char* user;
  } cases[] = {{9, "anne"}, {3, "bob"}};
  for (const auto& c : cases) {
    QX_Status status;
    QX_Ref<QX_Recordset> rs;
    QX_Record* made = NewUserConfig(rs, c.company, c.user);
    ASSERT_NE(nullptr, made);
    QX_Record& record = *made;
    record.FieldById(412, true)->SetString("stale");
    LogCapture log;
    SetupDefaultItemAccounts(status, mAdmin, record);
    EXPECT_FALSE(status.Ok()) << c.user;
    // The old text must survive, as a failed call may not leave the record half changed.
    EXPECT_STREQ("stale", record.FieldById(412)->GetString().c_str());
    rs->CancelNew(status);
  }
}


}  // namespace

// The merge of a program that serves another folder's administration
// database: the one beside the program names the same company and user
// with other files, and is not read.
TEST_F(DefaultItemAccountsInPrivateProgram, TheGivenAdministrationDatabaseIsReadNotTheProgramFolders) {
  AddCompany(3, mCompany, "INV-A", "NI-B", "SV-A");
  const QX_Path besideProgram = PTH_MelvarAdminDbPath();
  // This path lies outside the scratch folder, so records left there by an earlier test have to go
  // first.
  QX_File(besideProgram, "").Remove();
  AddAppRecord(besideProgram, SvrSchema, 300,
               {{301, 5, nullptr}, {305, 0, "anne"}, {306, 0, mFolder.File("other-anne.krv").c_str()}});
  // Same company id, but the file without items and other defaults: if this row were read, no
  // accounts could be found for any of the three fields.
  AddAppRecord(besideProgram, SvrSchema, 700,
               {{701, 3, nullptr}, {705, 0, mEmptyCompany.c_str()}, {715, 0, ""}, {716, 0, "NI-A"}, {717, 0, ""}});

  QX_Status status;
  QX_Ref<QX_Recordset> rs;
  QX_Record* made = NewUserConfig(rs, 3, "anne");
  ASSERT_NE(nullptr, made);
  QX_Record& record = *made;
  SetupDefaultItemAccounts(status, mAdmin, record);
  EXPECT_TRUE(status.Ok()) << status.Description().c_str();
  // These follow from INV-A, NI-B and SV-A in the given database; the 44 comes from NI-B, where
  // the other database names NI-A.
  const char* expected[] = {"40,42,43", "44", "40, 41"};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(expected[i], std::string(record.FieldById(412 + i)->GetString().c_str())) << i;
  rs->CancelNew(status);
}
