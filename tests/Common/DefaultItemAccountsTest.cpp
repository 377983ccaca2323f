// The default items' accounts as user-database record ids: all three of an
// inventory item, income and expense or the one account of the others, the
// first item in ListID order when no default is set, and an empty text (no
// failure) for a default item that is gone or an account without a copy.
#include <gtest/gtest.h>

#include <string>

#include "AP_DbUtility.h"
#include "AP_DefaultItemAccounts.h"
#include "AP_Path.h"
#include "AppDbFixture.h"
#include "AppSchemas.h"
#include "PrivateProgram.h"
#include "QX_DbCacheUse.h"
#include "QX_FieldValue.h"
#include "QX_File.h"
#include "QX_Record.h"
#include "QX_Recordset.h"
#include "UserDbRecords.h"

namespace {

const char* const kFlag = "AP_DEFAULT_ITEMS_PRIVATE";

class DefaultItemAccountsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!InPrivateProgram(kFlag)) GTEST_SKIP() << "runs in the private copy of DefaultItemAccounts.Cases only";
    EnsureAppSchemas();
    const QX_Path admin = PTH_MelvarAdminDbPath();
    QX_File(admin, "").Remove();
    AddRecord(SvrSchema, admin, 700, {{{701, 3}}, {{705, mCompany.c_str()}}, {}});
    AddRecord(SvrSchema, admin, 700, {{{701, 4}}, {{705, mEmptyCompany.c_str()}}, {}});
    AddRecord(SvrSchema, admin, 300, {{{301, 5}}, {{305, "anne"}, {306, mUsr.c_str()}}, {}});
    // Company accounts 12, 15, 16 have user copies 40, 41, 43; 99 has none.
    for (const auto& account : {std::pair<int32_t, int32_t>{40, 12}, {41, 15}, {43, 16}})
      AddRecord(UsrSchema, mUsr, 1100, {{{1101, account.first}, {1103, account.second}}, {}, {}});
    AddItem(2900, "INV-FULL", {{2922, 12}, {2926, 15}, {2930, 16}});
    AddItem(2900, "INV-NOASSET", {{2922, 12}, {2926, 15}, {2930, 99}});
    AddItem(3500, "NI-ONE", {{3525, 16}});
    AddItem(3500, "NI-NONE", {});
    AddItem(3500, "NI-TWO", {{3529, 12}, {3533, 15}});
    AddItem(4900, "SV-B", {{4929, 15}, {4933, 12}});
    AddItem(4900, "SV-A", {{4929, 12}, {4933, 15}});
  }

  void AddItem(int32_t table, const char* listId, std::vector<std::pair<int32_t, int32_t>> accounts) {
    AddRecord(SvrSchema, mCompany, table, {accounts, {{table + 5, listId}, {table + 11, listId}}, {}});
  }

  // The three texts for a company row with those defaults.
  std::vector<std::string> Texts(int32_t company, const char* inventory, const char* nonInventory,
                                 const char* service) {
    QX_Status status;
    QX_Ref<QX_Recordset> row;
    RS_AdmRsForQBCompany(row, status, company);
    EXPECT_TRUE(status.Ok()) << status.Description().c_str();
    if (!status.Ok()) return {};
    row->GetFieldById(715)->SetString(inventory);
    row->GetFieldById(716)->SetString(nonInventory);
    row->GetFieldById(717)->SetString(service);
    row->Update(status);
    row = nullptr;
    QX_Ref<QX_Record> settings(QX_NEW QX_Record());
    settings->FieldBySchemaField(UsrSchema.FindTable(300)->FindField(307), true)->SetInt32(company);
    settings->FieldBySchemaField(UsrSchema.FindTable(300)->FindField(316), true)->SetString("anne");
    SetupDefaultItemAccounts(status, *settings);
    EXPECT_TRUE(status.Ok()) << status.Description().c_str();
    std::vector<std::string> texts;
    for (int32_t field : {412, 413, 414}) {
      const QX_FieldValue* value = settings->FieldById(field);
      texts.push_back(value ? value->GetString().c_str() : "<unset>");
    }
    return texts;
  }

  ScratchFolder mFolder;
  QX_Path mCompany = mFolder.File("Co3.krv");
  QX_Path mEmptyCompany = mFolder.File("Co4.krv");
  QX_Path mUsr = mFolder.File("anne.krv");
};

TEST_F(DefaultItemAccountsTest, EachKindGivesItsAccountsOrAnEmptyText) {
  const struct {
    int32_t company;
    const char *inventory, *nonInventory, *service;
    std::vector<std::string> expected;
  } cases[] = {
      {3, "INV-FULL", "NI-ONE", "SV-B", {"40,41,43", "43", "41, 40"}},
      // No default service: the first service item in ListID order.
      {3, "INV-NOASSET", "NI-NONE", "", {"", "", "40, 41"}},
      {3, "GONE", "NI-TWO", "ALSO-GONE", {"", "40, 41", ""}},
      {4, "", "", "", {"", "", ""}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.expected, Texts(c.company, c.inventory, c.nonInventory, c.service))
        << c.company << " " << c.inventory << " " << c.nonInventory << " " << c.service;
}

TEST(DefaultItemAccounts, Cases) {
  EXPECT_EQ(0ul, RunInPrivateProgram("DefaultItemAccountsTest.*", kFlag)) << "see the cases' report above";
}

}  // namespace
