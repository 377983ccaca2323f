// The tables as their create functions make them: every table of every
// schema, opened in a fresh file, carries exactly its indexes in the order
// the tables store their rows, each of its kind. A missing, extra or
// reordered index makes every existing database file of that schema
// unreadable.
#include "AP_DbIndexActive.h"
#include "AP_DbIndexActiveFullName.h"
#include "AP_DbIndexActiveLookup.h"
#include "AP_TableCreate.h"
#include "AppDbFixture.h"
#include "AppSchemas.h"
#include "QX_DbDbTableCreate.h"
#include "QX_DbIndex.h"
#include "QX_File.h"
#include "QX_SchemaTable.h"
#include "QX_Status.h"
#include "ReportCheck.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

class TableCreateTest : public ::testing::Test {
 protected:
  // Runs before each test, because the tests walk the schemas and open tables from them straight
  // away.
  void SetUp() override { EnsureAppSchemas(); }
};

// i QX_DbIndexInt32, s QX_DbIndexSingle, l QX_DbIndexLookup, a
// AP_DbIndexActive, f AP_DbIndexActiveFullName, k AP_DbIndexActiveLookup.
std::string KindLetter(QX_DbIndex* index) {
  // The casts come before the type name because the active kinds answer GetType with their base's
  // name: 1909 would read s instead of a, and 1970 l instead of k. A cast also succeeds for a
  // derived class, so a class that derives from another one asked for here has to come ahead of
  // it.
  if (dynamic_cast<AP_DbIndexActiveFullName*>(index)) return "f";
  if (dynamic_cast<AP_DbIndexActive*>(index)) return "a";
  if (dynamic_cast<AP_DbIndexActiveLookup*>(index)) return "k";
  const std::string type = index->GetType().c_str();
  if (type == "QX_DbIndexInt32") return "i";
  if (type == "QX_DbIndexSingle") return "s";
  if (type == "QX_DbIndexLookup") return "l";
  // An unlisted kind keeps its type name behind a question mark, so the failure message shows
  // which class turned up.
  return "?" + type;
}

// Joins id and kind letter of each index, with one blank between entries and none at the ends, so
// table 100 gives "101i". The position order is kept and not sorted, since the order itself is
// under test.
std::string IndexList(QX_DbTable* table) {
  std::string list;
  for (int32_t i = 0; i < table->IndexColl().Count(); ++i) {
    QX_DbIndex* index = table->IndexColl().GetAt(i);
    if (!list.empty()) list += " ";
    list += std::to_string(index->GetIndexId()) + KindLetter(index);
  }
  return list;
}

// Walks the schemas and looks each table up in the list, so a table the list does not know stops
// the test. The count per schema catches the opposite, a listed table that a schema has lost.
TEST_F(TableCreateTest, EveryTableOpensWithItsIndexes) {
  struct Expected {
    int32_t table;
    const char* lists[3];  // device, user, company; empty: not in the schema
  };
  // The order within a text counts and need not be numeric: table 480 ends in 483i 482i for the
  // user. Row 1900 shows how the schemas differ: after 1901i the user list has 1902i and 1903i,
  // the company list has 1905s instead and none of the k indexes.
  const Expected expected[] = {
      {100, "101i", "101i", "101i"},  // Control
      {280, "281i", "281i", ""},  // TfrState
      {290, "291i", "291i", ""},  // TfrData
      {300, "301i", "301i 302i 303i", "301i 305s"},  // UserConfig
      {480, "481i 486s 485s", "481i 486s 485s 483i 482i", "481i 486s 485s"},  // PrintInfo
      {500, "", "", "501i 506i"},  // Conflict
      {600, "601i", "601i", ""},  // DbCheck
      {700, "", "", "701i"},  // QBCompany
      {900, "", "", "903s"},  // SyncWorker
      {1100, "1101i 1110f 1115a", "1101i 1102i 1103i 1109a 1110f 1115a", "1101i 1105s 1109a 1110f 1115a"},  // Account
      {1300, "1301i 1309a 1310f", "1301i 1302i 1303i 1309a 1310f", "1301i 1305s 1309a 1310f"},  // Class
      {1500, "1501i 1507i 1509a", "1501i 1502i 1503i 1507i 1509a", "1501i 1505s 1507i 1509a"},  // CombinedTerms
      {1700, "1701i", "1701i 1703i 1702i", "1701i 1705s"},  // CompanyData
      {1900, "1901i 1912i 1909a 1910f 1915a 1951a 1970k 1969k 1967k", "1901i 1902i 1903i 1912i 1909a 1910f 1915a 1951a 1970k 1969k 1967k", "1901i 1905s 1912i 1909a 1910f 1915a 1951a"},  // Customer
      {2100, "2101i 2109a", "2101i 2102i 2103i 2109a", "2101i 2105s 2109a"},  // CustomerMessage
      {2300, "2301i 2309a 2310f", "2301i 2302i 2303i 2309a 2310f", "2301i 2305s 2309a 2310f"},  // CustomerType
      {2500, "2501i 2509a", "2501i 2502i 2503i 2509a", "2501i 2505s 2509a"},  // DateDrivenTerms
      {5500, "5501i 5510f", "5501i 5502i 5503i 5510f", "5501i 5505s 5510f"},  // JobType
      {5900, "5901i 5909a", "5901i 5902i 5903i 5909a", "5901i 5905s 5909a"},  // PaymentMethod
      {6100, "6101i 6109a", "6101i 6102i 6103i 6109a", "6101i 6105s 6109a"},  // SalesRep
      {6300, "6301i 6309a", "6301i 6302i 6303i 6309a", "6301i 6305s 6309a"},  // SalesTaxCode
      {6500, "6501i 6509a", "6501i 6502i 6503i 6509a", "6501i 6505s 6509a"},  // ShipMethod
      {6700, "6701i 6709a", "6701i 6702i 6703i 6709a", "6701i 6705s 6709a"},  // StandardTerms
      {6900, "6901i 6909a 6911a 6915a 6913a 6941a 6947k 6944k", "6901i 6902i 6903i 6909a 6911a 6915a 6913a 6941a 6947k 6944k", "6901i 6905s 6909a 6911a 6915a 6913a 6941a"},  // Vendor
      {7100, "7101i 7109a 7110f", "7101i 7102i 7103i 7109a 7110f", "7101i 7105s 7109a 7110f"},  // VendorType
      {2900, "2901i 2913i 2910a 2911f 2909a 2939k 2940k 2938k", "2901i 2902i 2903i 2913i 2910a 2911f 2909a 2939k 2940k 2938k", "2901i 2905s 2913i 2914s 2910a 2911f 2909a"},  // Item
      {3000, "3001i 3013i 3010a 3011f 3009a 3039k 3040k 3038k", "3001i 3002i 3003i 3013i 3010a 3011f 3009a 3039k 3040k 3038k", "3001i 3005s 3013i 3014s 3010a 3011f 3009a"},  // ItemAssembly
      {3100, "3101i 3109a 3112k", "3101i 3102i 3103i 3109a 3112k", "3101i 3105s 3109a"},  // ItemGroup
      {3300, "3301i 3305i", "3301i 3302i 3303i 3305i", "3301i 3305i 3311s"},  // ItemGroupLine
      {3500, "3501i 3513i 3510a 3511f 3509a 3538k 3539k 3537k", "3501i 3502i 3503i 3513i 3510a 3511f 3509a 3538k 3539k 3537k", "3501i 3505s 3513i 3514s 3510a 3511f 3509a"},  // ItemNonInventory
      {3700, "3701i 3709a 3710f 3736k 3737k", "3701i 3702i 3703i 3709a 3710f 3736k 3737k", "3701i 3705s 3709a 3710f"},  // ItemOtherCharge
      {3900, "3901i 3909a", "3901i 3902i 3903i 3909a", "3901i 3905s 3909a"},  // ItemPayment
      {4100, "4101i 4109a", "4101i 4102i 4103i 4109a", "4101i 4105s 4109a"},  // ItemSalesTax
      {4300, "4301i 4309a", "4301i 4302i 4303i 4309a", "4301i 4305s 4309a"},  // ItemSalesTaxGroup
      {4500, "4501i 4505i", "4501i 4502i 4503i 4505i", "4501i 4505i 4506s"},  // ItemSalesTaxGrpLnItm
      {4700, "4701i 4707i 4709a", "4701i 4702i 4703i 4707i 4709a", "4701i 4705s 4707i 4709a"},  // ItemSalesTaxComb
      {4900, "4901i 4913i 4910a 4911f 4909a 4938k 4939k 4937k", "4901i 4902i 4903i 4913i 4910a 4911f 4909a 4938k 4939k 4937k", "4901i 4905s 4913i 4914s 4910a 4911f 4909a"},  // ItemService
      {5100, "5101i 5109a 5110f", "5101i 5102i 5103i 5109a 5110f", "5101i 5105s 5109a 5110f"},  // ItemDiscount
      {5300, "5301i 5309a", "5301i 5302i 5303i 5309a", "5301i 5305s 5309a"},  // ItemSubtotal
      {7150, "7151i 7163i", "7151i 7163i 7153i", "7151i 7163i"},  // InvAdjustment
      {7200, "7201i 7215s 7216s 7214s 7208s 7211i", "7201i 7202i 7203i 7215s 7216s 7214s 7208s 7211i", "7201i 7208s 7211i 7212s"},  // InvAdjustmentLine
      {7300, "7301i 7320s 7311i 7313s 7314s 7352s 7361l 7362l 7363l 7319i", "7301i 7302i 7303i 7320s 7311i 7313s 7314s 7352s 7361l 7362l 7363l 7319i", "7301i 7305s 7320s 7311i 7313s 7314s 7352s 7319i"},  // CreditMemo
      {7500, "7501i 7509i", "7501i 7502i 7503i 7509i", "7501i 7509i 7510s 7511i 7512s"},  // CreditMemoLineItem
      {7700, "7701i 7710i 7712s 7713s 7717s 7738s 7748l 7749l 7747l 7716i", "7701i 7702i 7703i 7710i 7712s 7713s 7717s 7738s 7748l 7749l 7747l 7716i", "7701i 7705s 7710i 7712s 7713s 7717s 7738s 7716i"},  // Estimate
      {7900, "7901i 7909i", "7901i 7902i 7903i 7909i", "7901i 7909i 7910s 7911i 7912s"},  // EstimateLineItem
      {8100, "8101i 8119s 8110i 8112s 8113s 8146s 8164l 8165l 8166l 8118i", "8101i 8102i 8103i 8119s 8110i 8112s 8113s 8146s 8164l 8165l 8166l 8118i", "8101i 8105s 8119s 8110i 8112s 8113s 8146s 8118i"},  // Invoice
      {8300, "8301i 8309i", "8301i 8302i 8303i 8309i", "8301i 8309i 8310s 8311i 8312s"},  // InvoiceLineItem
      {8500, "8501i 8510s 8540s 8518s 8511i 8547l 8546l 8517i", "8501i 8502i 8503i 8510s 8540s 8518s 8511i 8547l 8546l 8517i", "8501i 8505s 8510s 8540s 8518s 8511i 8517i"},  // PurchaseOrder
      {8700, "8701i 8709i", "8701i 8702i 8703i 8709i", "8701i 8709i 8710s 8711i 8712s"},  // PurchOrderLineItem
      {8900, "8901i 8913s 8909i 8911s 8912i", "8901i 8902i 8903i 8913s 8909i 8911s 8912i", "8901i 8905s 8913s 8909i 8911s 8912i"},  // ReceivePayment
  };
  // Points into expected, so it is valid only while that array is in scope. A table id listed
  // twice would leave just the later row.
  std::map<int32_t, const Expected*> by_id;
  for (const Expected& e : expected) by_id[e.table] = &e;
  // Position s ties together this array, files, made and the three texts of a row: 0 device, 1
  // user, 2 company. Reordering one means reordering all of them.
  const QX_Schema* const schemas[] = {&PdaSchema, &UsrSchema, &SvrSchema};
  // The device entry is a name that must not appear on disk; it shows that device tables do not
  // use the path they are given.
  const char* const files[] = {"ignored.krv", "User.krv", "Company.krv"};
  // Declared ahead of the table references, so it is destroyed after them.
  ScratchFolder folder;
  for (int s = 0; s < 3; ++s) {
    int tables = 0;
    for (QX_SchemaTableIter it = schemas[s]->TableIter(); !it.Eof(); it.Next()) {
      const int32_t id = it.Current()->Id();
      SCOPED_TRACE(testing::Message() << "schema " << s << " table " << id);
      // Must come before by_id[id] is used: for an unknown id, operator[] would insert a null
      // pointer and the comparison below would follow it.
      ASSERT_EQ(1u, by_id.count(id));
      QX_Status status;
      // The reference lives for one pass of the loop, so this test holds no table any more when
      // the consistency check opens the files.
      QX_Ref<QX_DbDbTable> table = OpenAppTable(status, *schemas[s], id, folder.File(files[s]));
      ASSERT_TRUE(status.Ok()) << status.Description().c_str();
      ASSERT_TRUE(table.IsSet());
      EXPECT_EQ(by_id[id]->lists[s], IndexList(table.Get()));
      ++tables;
    }
    // The list has 50 rows and each schema lacks three of them: 500, 700 and 900 for device and
    // user, 280, 290 and 600 for the company. A table added to a schema needs a row above and a
    // new count here.
    EXPECT_EQ(47, tables);
  }
  // Device tables all went to the device file of the current folder.
  EXPECT_TRUE(QXU_FileExists(folder.File("Melvar.krv")));
  EXPECT_FALSE(QXU_FileExists(folder.File("ignored.krv")));

  // The consistency check finds every fresh file sound.
  const char* const made[] = {"Melvar.krv", "User.krv", "Company.krv"};
  // Comes after the loop above so that each file already holds its full set of 47 tables. Each
  // file is checked against the schema that made it.
  for (int s = 0; s < 3; ++s) {
    SCOPED_TRACE(testing::Message() << "check of schema " << s);
    const ReportCheck::Outcome outcome = ReportCheck::Run(folder.File(made[s]), false, *schemas[s]);
    EXPECT_TRUE(outcome.ok) << outcome.Text();
    EXPECT_EQ(0, outcome.errors) << outcome.Text();
  }
}

// The active kinds answer to their library base's type name, which is what
// the index collection reads.
TEST_F(TableCreateTest, ActiveKindsKeepTheirBaseTypeNames) {
  // Table 1900 of the user schema has all three active kinds: 1909 is a, 1910 is f and 1970 is k.
  // The company schema would not do, as its 1900 has no k index.
  ScratchFolder folder;
  QX_Status status;
  QX_Ref<QX_DbDbTable> table = OpenAppTable(status, UsrSchema, 1900, folder.File("User.krv"));
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  EXPECT_STREQ("QX_DbIndexSingle", table->FindIndex(1909)->GetType().c_str());
  EXPECT_STREQ("QX_DbIndexSingle", table->FindIndex(1910)->GetType().c_str());
  EXPECT_STREQ("QX_DbIndexLookup", table->FindIndex(1970)->GetType().c_str());
}

TEST_F(TableCreateTest, SameTableOfSameFileIsSharedAndReopensWithItsIndexes) {
  ScratchFolder folder;
  const QX_Path path = folder.File("Company.krv");
  QX_Status status;
  QX_Ref<QX_DbDbTable> first = OpenAppTable(status, SvrSchema, 1900, path);
  // Opened while first is still held; the pointers compared below must be the same object, not
  // just equal tables.
  QX_Ref<QX_DbDbTable> second = OpenAppTable(status, SvrSchema, 1900, path);
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  EXPECT_EQ(first.Get(), second.Get());
  // Seven is the company list of table 1900: 1901i 1905s 1912i 1909a 1910f 1915a 1951a. Had the
  // second open added the indexes again, the count would be higher.
  EXPECT_EQ(7, first->IndexColl().Count());
  InsertNamed(first.Get(), 7, {{1909, "Smith"}, {1910, "Smith"}}, 1911);
  // Both references have to go before the next open. While either is held, opening returns the
  // shared table, and the stored rows would not be read back from the file.
  first = QX_Ref<QX_DbDbTable>();
  second = QX_Ref<QX_DbDbTable>();
  // Reopened from the file: the stored rows match the indexes made again.
  QX_Ref<QX_DbDbTable> reopened = OpenAppTable(status, SvrSchema, 1900, path);
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  // Compares the whole vector, so a lost entry and a doubled one both fail, as does a changed
  // text.
  EXPECT_EQ(std::vector<std::string>{"Smith"}, IndexTexts(reopened.Get(), 1909, 1909));
}

TEST_F(TableCreateTest, DeviceTableIgnoresTheGivenPath) {
  ScratchFolder folder;
  QX_Status status;
  // The path lies in the same scratch folder as the expected device file, so the two checks below
  // look in one place and differ only in the name.
  QX_Ref<QX_DbDbTable> table = OpenAppTable(status, PdaSchema, 300, folder.File("elsewhere.krv"));
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  // Checked while the table is still held, so the file has to exist from the open on and not only
  // once the table is released.
  EXPECT_TRUE(QXU_FileExists(folder.File("Melvar.krv")));
  EXPECT_FALSE(QXU_FileExists(folder.File("elsewhere.krv")));
}

}  // namespace
