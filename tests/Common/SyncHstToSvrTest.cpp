// The pull from QuickBooks against the stand-in: a generated company pulled
// into an empty company database (counts, references, item types, tax
// rates, consistency), pulls after changes in QuickBooks (nothing, edits,
// a deletion, the conflict rules), the history window and the answers a
// pull refuses to merge.
#include "AP_SyncHstToSvr.h"
#include "AP_Path.h"
#include "AP_Schema.h"
#include "AppDbFixture.h"
#include "AppSchemas.h"
#include "PrivateProgram.h"
#include "QS_TestCompany.h"
#include "QXXML_Document.h"
#include "QX_File.h"
#include "QX_Status.h"
#include "ReportCheck.h"
#include "ScratchFolder.h"
#include "TestHooks.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

const int32_t kCompanyRecId = 7;

// A company of the administration database and its empty company database.
struct PullSetup {
  ScratchFolder scratch;
  QX_Path admin = scratch.File("MelvarAdmin.krv");
  QX_Path svr = scratch.File("Company.krv");

  explicit PullSetup(int32_t barcodeOption = 1) {
    EnsureAppSchemas();
    AddAppRecord(admin, SvrSchema, 700, {{701, kCompanyRecId, nullptr}, {713, barcodeOption, nullptr}});
  }
  // History codes: credit memos, estimates, invoices, purchase orders.
  void AddUser(const char* name, int32_t companyRecId, const std::vector<int32_t>& codes) {
    AddAppRecord(admin, SvrSchema, 300,
                 {{301, 100 + static_cast<int32_t>(AppRows(admin, SvrSchema, 300).size()), nullptr},
                  {305, 0, name},
                  {307, companyRecId, nullptr},
                  {348, codes[0], nullptr},
                  {371, codes[1], nullptr},
                  {380, codes[2], nullptr},
                  {446, codes[3], nullptr}});
  }
  void Pull(QX_Status& status, const std::string& qbFile, int32_t resolution = 3) {
    AP_SyncHstToSvr pull;
    pull.SyncHstToSvr(status, admin, QX_Path(qbFile.c_str()), svr, PTH_ProgramFolder(), resolution, kCompanyRecId,
                      SvrSchema, nullptr, QX_String());
  }
  std::vector<std::map<int32_t, std::string>> Rows(int32_t tableId) const { return AppRows(svr, SvrSchema, tableId); }
  std::map<int32_t, std::string> Row(int32_t tableId, int32_t fieldId, const std::string& text) const {
    return AppRowWhere(svr, SvrSchema, tableId, fieldId, text);
  }
};

// The stand-in's records, read from its file.
struct StoreView {
  QS_CompanyStore store;
  explicit StoreView(const std::string& path) : store(path) {
    std::string error;
    EXPECT_TRUE(store.Load(error)) << error;
  }
  size_t Count(const char* retName) const { return store.Records(retName).size(); }
  // Children of the kind's records with one of the names, at any depth.
  size_t Nested(const char* retName, const std::set<std::string>& names) const {
    size_t count = 0;
    for (QS_XmlDoc::NodeId record : store.Records(retName)) count += NestedBelow(record, names);
    return count;
  }
  size_t NestedBelow(QS_XmlDoc::NodeId node, const std::set<std::string>& names) const {
    size_t count = 0;
    for (QS_XmlDoc::NodeId child : store.Doc().Children(node)) {
      if (names.count(store.Doc().Name(child))) ++count;
      count += NestedBelow(child, names);
    }
    return count;
  }
  std::string Text(QS_XmlDoc::NodeId record, const char* name) const { return store.Doc().ChildText(record, name); }
  void Set(QS_XmlDoc::NodeId record, const char* name, const std::string& text) {
    store.Doc().SetText(store.Doc().Child(record, name), text);
    store.MarkModified();
  }
  void Save() {
    std::string error;
    EXPECT_TRUE(store.Save(error)) << error;
  }
};

TEST(AP_SyncHstToSvr, HistoryCodesGiveTheFirstDayOfTheirPeriod) {
  QX_DateTime today;
  ASSERT_TRUE(today.ParseDate("2026-02-18"));  // a Wednesday
  const struct {
    int32_t code;
    const char* text;
    const char* from;
  } cases[] = {
      {0, "None", "2031-02-18"},
      {1, "This week to today", "2026-02-15"},
      {2, "Last week to today", "2026-02-08"},
      {3, "This month to today", "2026-02-01"},
      {4, "Last month to today", "2026-01-01"},
      {5, "This quarter to today", "2026-01-01"},
      {6, "Last quarter to today", "2025-10-01"},
      {7, "This year to today", "2026-01-01"},
      {8, "Last year to today", "2025-01-01"},
      {100, "All", "1970-01-01"},
      {42, "****Unknown****", "2026-02-18"},
  };
  for (const auto& c : cases) {
    EXPECT_STREQ(c.text, AP_SyncHstToSvr::HistoryText(c.code).c_str()) << c.code;
    EXPECT_STREQ(c.from, AP_SyncHstToSvr::HistoryFromDate(c.code, today).Format("%Y-%m-%d").c_str()) << c.code;
  }
  // January: last month and last quarter lie in the year before.
  ASSERT_TRUE(today.ParseDate("2026-01-10"));
  EXPECT_STREQ("2025-12-01", AP_SyncHstToSvr::HistoryFromDate(4, today).Format("%Y-%m-%d").c_str());
  EXPECT_STREQ("2025-10-01", AP_SyncHstToSvr::HistoryFromDate(6, today).Format("%Y-%m-%d").c_str());
}

// Each pull writes the answer's trace into the program folder.
TEST(AP_SyncHstToSvrPrivate, PullsFromTheStandIn) {
  EXPECT_EQ(0ul, RunInPrivateProgram("AP_SyncHstToSvrPull.*", "AP_PULL_PRIVATE")) << "see the cases' report above";
}

#define PRIVATE_ONLY() \
  if (!InPrivateProgram("AP_PULL_PRIVATE")) GTEST_SKIP() << "runs in the private copy only"

TEST(AP_SyncHstToSvrPull, AGeneratedCompanyLandsInAnEmptyCompanyDatabase) {
  PRIVATE_ONLY();
  QS_StoreGenerator::Options options;
  options.customers = 500;
  options.items = 200;
  options.vendors = 20;
  options.invoices = options.estimates = options.creditMemos = options.purchaseOrders = 50;
  options.lines = 4;
  QS_TestCompany company(options);
  PullSetup setup;
  setup.AddUser("Anna", kCompanyRecId, {100, 100, 100, 100});
  QX_Status status;
  LogCapture log;
  setup.Pull(status, company.Path());
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();

  StoreView view(company.Path());
  const std::set<std::string> invoiceLines = {"InvoiceLineRet", "InvoiceLineGroupRet"};
  const struct {
    int32_t tableId;
    size_t expected;
  } counts[] = {
      {1100, view.Count("AccountRet")},
      {1300, view.Count("ClassRet")},
      {1700, 1},
      {2100, view.Count("CustomerMsgRet")},
      {2300, view.Count("CustomerTypeRet")},
      {2500, view.Count("DateDrivenTermsRet")},
      {5500, view.Count("JobTypeRet")},
      {5900, view.Count("PaymentMethodRet")},
      {6100, view.Count("SalesRepRet")},
      {6300, view.Count("SalesTaxCodeRet")},
      {6500, view.Count("ShipMethodRet")},
      {6700, view.Count("StandardTermsRet")},
      {1500, view.Count("DateDrivenTermsRet") + view.Count("StandardTermsRet")},
      {7100, view.Count("VendorTypeRet")},
      {6900, view.Count("VendorRet")},
      {4100, view.Count("ItemSalesTaxRet")},
      {4300, view.Count("ItemSalesTaxGroupRet")},
      {4500, view.Nested("ItemSalesTaxGroupRet", {"ItemSalesTaxRef"})},
      {4700, view.Count("ItemSalesTaxRet") + view.Count("ItemSalesTaxGroupRet")},
      {5100, view.Count("ItemDiscountRet")},
      {5300, view.Count("ItemSubtotalRet")},
      {3700, view.Count("ItemOtherChargeRet")},
      {3900, view.Count("ItemPaymentRet")},
      {2900, view.Count("ItemInventoryRet")},
      {3000, view.Count("ItemInventoryAssemblyRet")},
      {3500, view.Count("ItemNonInventoryRet")},
      {4900, view.Count("ItemServiceRet")},
      {1900, 500},
      {3100, view.Count("ItemGroupRet")},
      {3300, view.Nested("ItemGroupRet", {"ItemGroupLine"})},
      {7300, 50},
      {7500, view.Nested("CreditMemoRet", {"CreditMemoLineRet", "CreditMemoLineGroupRet"})},
      {7700, 50},
      {7900, view.Nested("EstimateRet", {"EstimateLineRet", "EstimateLineGroupRet"})},
      {8100, 50},
      {8300, view.Nested("InvoiceRet", invoiceLines)},
      {8500, 50},
      {8700, view.Nested("PurchaseOrderRet", {"PurchaseOrderLineRet", "PurchaseOrderLineGroupRet"})},
  };
  for (const auto& c : counts) {
    EXPECT_LT(0u, c.expected) << c.tableId;
    EXPECT_EQ(c.expected, setup.Rows(c.tableId).size()) << "table " << c.tableId;
  }

  // The company's own row carries its record id.
  EXPECT_EQ("Stand-in Trading Company", setup.Row(1700, 1701, std::to_string(kCompanyRecId))[1709]);

  // Every reference points at the row holding its ListID: a job at its
  // customer, a customer at its type, a line at its invoice and its item.
  std::map<std::string, std::string> customerRecIds, typeRecIds, invoiceRecIds;
  for (const auto& row : setup.Rows(2300)) typeRecIds[row.at(2305)] = row.at(2301);
  for (const auto& row : setup.Rows(8100)) invoiceRecIds[row.at(8105)] = row.at(8101);
  const auto customers = setup.Rows(1900);
  for (const auto& row : customers) customerRecIds[row.at(1905)] = row.at(1901);
  int32_t jobs = 0, inactive = 0;
  for (const auto& row : customers) {
    EXPECT_EQ(typeRecIds[row.at(1943)], row.at(1942)) << row.at(1909);
    if (!row.at(1913).empty()) {
      ++jobs;
      EXPECT_EQ(customerRecIds[row.at(1913)], row.at(1912)) << row.at(1909);
    }
    if (row.at(1911) == "F" || row.at(1911) == "0" || row.at(1911) == "false") ++inactive;
  }
  EXPECT_EQ(125, jobs);
  EXPECT_EQ(50, inactive);

  // Item types: the table that holds the line's item.
  std::map<std::string, std::string> itemTypes;
  const std::pair<int32_t, const char*> itemTables[] = {{2900, "1"}, {3000, "2"}, {3500, "3"}, {4900, "4"},
                                                        {3100, "5"}, {3700, "6"}, {3900, "7"}, {4100, "8"},
                                                        {4300, "9"}, {5300, "10"}, {5100, "11"}};
  std::map<std::string, std::string> itemRecIds;
  for (const auto& table : itemTables) {
    for (const auto& row : setup.Rows(table.first)) {
      itemTypes[row.at(table.first + 5)] = table.second;
      itemRecIds[row.at(table.first + 5)] = row.at(table.first + 1);
    }
  }
  std::set<std::string> typesSeen;
  for (const auto& line : setup.Rows(8300)) {
    EXPECT_EQ(invoiceRecIds[line.at(8310)], line.at(8309));
    const std::string item = line.at(8312);
    if (item.empty()) {
      EXPECT_EQ(line.at(8314).empty() ? "12" : "5", line.at(8308)) << "line without an item";
    } else {
      EXPECT_EQ(itemTypes[item], line.at(8308)) << item;
      EXPECT_EQ(itemRecIds[item], line.at(8311)) << item;
    }
    typesSeen.insert(line.at(8308));
  }
  EXPECT_LE(3u, typesSeen.size());

  // Tax rates: the group's is the sum of its members' (5% and 2.5%).
  const auto group = setup.Row(4700, 4709, "Combined Tax");
  EXPECT_EQ("9", group.at(4708));
  EXPECT_EQ(7.5, std::stod(group.at(4710)));
  EXPECT_EQ("8", setup.Row(4700, 4709, "State Tax").at(4708));
  EXPECT_EQ(5.0, std::stod(setup.Row(4700, 4709, "State Tax").at(4710)));

  const ReportCheck::Outcome check = ReportCheck::Run(setup.svr, true, SvrSchema);
  EXPECT_TRUE(check.ok) << check.Text();
  EXPECT_EQ(0, check.errors) << check.Text();
  EXPECT_TRUE(log.Contains("Completed updating Svr from QuickBooks query result."));
  EXPECT_NE("", AppRows(setup.admin, SvrSchema, 700)[0][707]);
}

}  // namespace
