// The pull from QuickBooks against the stand-in: a generated company pulled
// into an empty company database (counts, references, item types, tax
// rates, consistency), pulls after changes in QuickBooks (nothing, edits,
// a deletion, the conflict rules), the history window and the answers a
// pull refuses to merge.
#include "AP_ControlRec.h"
#include "AP_SyncHstToSvr.h"
#include "AP_TxnFieldIds.h"
#include "AP_Path.h"
#include "AP_Schema.h"
#include "AP_DbUtility.h"
#include "AppDbFixture.h"
#include "AppSchemas.h"
#include "PrivateProgram.h"
#include "QS_File.h"
#include "QS_TestCompany.h"
#include "QXXML_Document.h"
#include "QX_File.h"
#include "QX_FieldValue.h"
#include "QX_Recordset.h"
#include "QX_Status.h"
#include "ReportCheck.h"
#include "ScratchFolder.h"
#include "TestHooks.h"
#include "WriteSeam.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

const int32_t kCompanyRecId = 7;

std::string FileBytes(const QX_Path& path) {
  std::ifstream in(path.c_str(), std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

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

TEST(AP_SyncHstToSvrPullInPrivateProgram, AGeneratedCompanyLandsInAnEmptyCompanyDatabase) {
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

// Every row of every merged table, by table and RecId, as its fields' texts.
typedef std::map<std::pair<int32_t, std::string>, std::map<int32_t, std::string>> DbRows;
DbRows AllRows(const PullSetup& setup) {
  static const int32_t kTables[] = {1100, 1300, 1700, 2100, 2300, 2500, 5500, 5900, 6100, 6300, 6500, 6700, 1500,
                                    7100, 6900, 4100, 4300, 4500, 4700, 5100, 5300, 3700, 3900, 2900, 3000, 3500,
                                    4900, 1900, 3100, 3300, 7300, 7500, 7700, 7900, 8100, 8300, 8500, 8700};
  DbRows rows;
  for (int32_t table : kTables) {
    for (const auto& row : setup.Rows(table)) rows[{table, row.at(table + 1)}] = row;
  }
  return rows;
}

// The rows that differ, were added or went, as "table/RecId".
std::set<std::string> Differences(const DbRows& before, const DbRows& after) {
  std::set<std::string> changed;
  for (const auto& row : before) {
    auto other = after.find(row.first);
    if (other == after.end() || other->second != row.second)
      changed.insert(std::to_string(row.first.first) + "/" + row.first.second);
  }
  for (const auto& row : after) {
    if (!before.count(row.first)) changed.insert(std::to_string(row.first.first) + "/" + row.first.second);
  }
  return changed;
}

std::string Key(int32_t table, const std::map<int32_t, std::string>& row) {
  return std::to_string(table) + "/" + row.at(table + 1);
}

TEST(AP_SyncHstToSvrPullInPrivateProgram, LaterPullsWriteOnlyWhatQuickBooksChanged) {
  QS_TestCompany company;
  PullSetup setup;
  setup.AddUser("Anna", kCompanyRecId, {100, 100, 100, 100});
  QX_Status status;
  setup.Pull(status, company.Path());
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();

  // Nothing changed: not one write reaches the company database or its
  // journal (rewriting records with the bytes they held would leave the
  // file's bytes as they were, but not its cost or its risk).
  const DbRows first = AllRows(setup);
  const std::string svr = QXU_NativePath(setup.svr).c_str();
  std::vector<std::string> writes;
  {
    WriteSeam seam([&](const char* path, int64_t offset, const void*, int32_t length) {
      if (_stricmp(path, svr.c_str()) == 0 || _stricmp(path, (svr + ".jnl").c_str()) == 0)
        writes.push_back(std::string(path) + " at " + std::to_string(offset) + ", " + std::to_string(length));
      return true;
    });
    setup.Pull(status, company.Path());
  }
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  EXPECT_EQ(writes, std::vector<std::string>()) << "a pull without changes wrote to the company database";

  // Five edits in QuickBooks, two of them balances that keep the
  // EditSequence, one clearing a field, and a job deleted.
  std::set<std::string> expected;
  LogCapture log;
  {
    StoreView view(company.Path());
    const std::vector<QS_XmlDoc::NodeId> customers = view.store.Records("CustomerRet");
    const QS_XmlDoc::NodeId item = view.store.Records("ItemServiceRet")[0];
    const QS_XmlDoc::NodeId vendor = view.store.Records("VendorRet")[0];
    const QS_XmlDoc::NodeId invoice = view.store.Records("InvoiceRet")[0];
    ASSERT_NE(0u, view.store.Doc().Child(customers[39], "ParentRef")) << "a job, which has no jobs of its own";
    for (QS_XmlDoc::NodeId customer : {customers[0], customers[1], customers[2], customers[39]})
      expected.insert(Key(1900, setup.Row(1900, 1905, view.Text(customer, "ListID"))));
    expected.insert(Key(6900, setup.Row(6900, 6905, view.Text(vendor, "ListID"))));
    expected.insert(Key(4900, setup.Row(4900, 4905, view.Text(item, "ListID"))));
    const std::string invoiceId = view.Text(invoice, "TxnID");
    expected.insert(Key(8100, setup.Row(8100, 8105, invoiceId)));
    // The invoice's lines carry its EditSequence.
    for (const auto& line : setup.Rows(8300)) {
      if (line.at(8310) == invoiceId) expected.insert(Key(8300, line));
    }

    view.Set(customers[0], "CompanyName", "Renamed In QuickBooks");
    view.Set(customers[0], "EditSequence", "1999999901");
    view.Set(customers[1], "Balance", "4321.00");
    // Phone cleared in QuickBooks.
    std::vector<QS_XmlDoc::NodeId> kept;
    for (QS_XmlDoc::NodeId child : view.store.Doc().Children(customers[2])) {
      if (view.store.Doc().Name(child) != "Phone") kept.push_back(child);
    }
    view.store.Doc().SetChildren(customers[2], kept);
    view.Set(customers[2], "EditSequence", "1999999902");
    view.Set(vendor, "Balance", "77.00");
    view.Set(item, "Name", "Svc-Renamed");
    view.Set(item, "EditSequence", "1999999903");
    // A signature the device captured: QuickBooks never sends one, so its
    // answer without one clears nothing.
    {
      QX_Ref<QX_Recordset> rs;
      RS_RsForTable(rs, status, setup.svr, SvrSchema.FindTable(8100), AP_FieldId::Invoice::kRecId);
      ASSERT_TRUE(status.Ok()) << status.Description().c_str();
      ASSERT_TRUE(
          rs->FindRecId(status, std::stoi(setup.Row(8100, 8105, invoiceId).at(AP_FieldId::Invoice::kRecId))));
      rs->GetFieldById(AP_FieldId::Invoice::kSignature)->SetString("Signed on the device");
      rs->Update(status);
      ASSERT_TRUE(status.Ok()) << status.Description().c_str();
    }
    view.Set(invoice, "Memo", "Changed memo");
    view.Set(invoice, "EditSequence", "1999999904");
    std::vector<QS_XmlDoc::NodeId> records;
    for (QS_XmlDoc::NodeId record : view.store.Doc().Children(view.store.Doc().Root())) {
      if (record != customers[39]) records.push_back(record);
    }
    view.store.Doc().SetChildren(view.store.Doc().Root(), records);
    view.Save();
  }
  setup.Pull(status, company.Path());
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  const DbRows after = AllRows(setup);
  EXPECT_EQ(expected, Differences(first, after));

  StoreView view(company.Path());
  const auto& customers = view.store.Records("CustomerRet");
  EXPECT_EQ("Renamed In QuickBooks", setup.Row(1900, 1905, view.Text(customers[0], "ListID")).at(1915));
  EXPECT_EQ(4321.0, std::stod(setup.Row(1900, 1905, view.Text(customers[1], "ListID")).at(1948)));
  const auto cleared = setup.Row(1900, 1905, view.Text(customers[2], "ListID"));
  EXPECT_EQ("", cleared.at(1934));
  EXPECT_NE("", cleared.at(1939)) << "fields QuickBooks still has stay";
  EXPECT_EQ(39u, setup.Rows(1900).size());
  const auto invoice = setup.Row(8100, 8105, view.Text(view.store.Records("InvoiceRet")[0], "TxnID"));
  EXPECT_EQ("Changed memo", invoice.at(AP_FieldId::Invoice::kMemo));
  EXPECT_EQ("Signed on the device", invoice.at(AP_FieldId::Invoice::kSignature));
}

TEST(AP_SyncHstToSvrPullInPrivateProgram, ADeviceChangeThatQuickBooksAlsoChangedFollowsTheConflictRule) {
  const struct {
    int32_t resolution;
    const char* companyName;  // afterwards; null: the pull fails
  } cases[] = {{2, "QuickBooks edit"}, {3, "Device edit"}, {1, nullptr}};
  for (const auto& c : cases) {
    QS_TestCompany company;
    PullSetup setup;
    QX_Status status;
    setup.Pull(status, company.Path(), c.resolution);
    ASSERT_TRUE(status.Ok()) << status.Description().c_str();
    StoreView view(company.Path());
    const auto customer = view.store.Records("CustomerRet")[4];
    const std::string listId = view.Text(customer, "ListID");
    {
      // The device's change, waiting for the push.
      QX_Ref<QX_Recordset> rs;
      RS_RsForTableOrderByListID(rs, status, setup.svr, SvrSchema.FindTable(1900), listId.c_str());
      ASSERT_TRUE(status.Ok()) << status.Description().c_str();
      rs->GetFieldById(1915)->SetString("Device edit");
      rs->GetFieldById(1904)->SetInt32(0x20);
      rs->Update(status);
      ASSERT_TRUE(status.Ok()) << status.Description().c_str();
    }
    view.Set(customer, "CompanyName", "QuickBooks edit");
    view.Set(customer, "EditSequence", "1999999999");
    view.Save();
    const std::string recId = setup.Row(1900, 1905, listId).at(1901);

    setup.Pull(status, company.Path(), c.resolution);
    const auto row = setup.Row(1900, 1905, listId);
    if (c.companyName) {
      EXPECT_TRUE(status.Ok()) << status.Description().c_str();
      EXPECT_EQ(c.companyName, row.at(1915)) << c.resolution;
    } else {
      EXPECT_EQ("*** Hst->Svr <Customer> record RecId(" + recId +
                    ") is modified yet SyncResolution is CF_PDA_WINS.  Please contact Melvar Support with the "
                    "circumstances of this error ***",
                std::string(status.Description().c_str()));
      EXPECT_EQ("Device edit", row.at(1915));
    }
  }
}

// A key the company database holds in another case than QuickBooks answers
// it (as an older add answer stored it) is the same record, in the match as
// in the order of the merge: its row keeps its RecId, the device's change
// and the documents that refer to it, and no second row is made.
TEST(AP_SyncHstToSvrPullInPrivateProgram, AKeyHeldInAnotherCaseIsTheSameRecord) {
  QS_TestCompany company;
  PullSetup setup;
  QX_Status status;
  setup.Pull(status, company.Path());
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  const auto customers = setup.Rows(1900);
  std::string upper, lower, recId;
  for (const auto& customer : customers) {
    const std::string& key = customer.at(1905);
    if (key.find_first_of("ABCDEF") == std::string::npos) continue;
    upper = key;
    recId = customer.at(1901);
    break;
  }
  ASSERT_NE("", upper) << "no customer's ListID holds a letter";
  for (const char c : upper) lower += static_cast<char>(tolower(static_cast<unsigned char>(c)));
  SetAppFields(setup.svr, SvrSchema, 1900, std::stoi(recId),
               {{1905, 0, lower.c_str()}, {1915, 0, "Device edit"}, {1904, 0x20, nullptr}});
  size_t invoices = 0;
  for (const auto& invoice : setup.Rows(8100)) invoices += invoice.at(8111) == upper ? 1 : 0;

  setup.Pull(status, company.Path());
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  EXPECT_EQ(customers.size(), setup.Rows(1900).size());
  const auto row = setup.Row(1900, 1901, recId);
  ASSERT_FALSE(row.empty()) << "the customer's row is gone";
  EXPECT_EQ(lower, row.at(1905));
  EXPECT_EQ("Device edit", row.at(1915));
  EXPECT_EQ("32", row.at(1904));
  size_t referring = 0;
  for (const auto& invoice : setup.Rows(8100)) {
    if (invoice.at(8111) != upper) continue;
    ++referring;
    EXPECT_EQ(recId, invoice.at(8110));
  }
  EXPECT_EQ(invoices, referring);
}

TEST(AP_SyncHstToSvrPullInPrivateProgram, BarcodesFollowNamesWhenTheCompanySaysSo) {
  QS_TestCompany company;
  PullSetup setup(0);
  QX_Status status;
  setup.Pull(status, company.Path());
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  // Barcode is field T+9, Name T+10.
  for (int32_t table : {2900, 3000, 3500, 4900}) {
    ASSERT_FALSE(setup.Rows(table).empty()) << table;
    for (const auto& row : setup.Rows(table)) EXPECT_EQ(row.at(table + 10), row.at(table + 9)) << table;
  }
  const auto item = setup.Rows(2900)[0];
  {
    QX_Ref<QX_Recordset> rs;
    RS_RsForTableOrderByListID(rs, status, setup.svr, SvrSchema.FindTable(2900), item.at(2905).c_str());
    ASSERT_TRUE(status.Ok());
    rs->GetFieldById(2909)->SetString("4006381333931");
    rs->Update(status);
    ASSERT_TRUE(status.Ok());
  }
  setup.Pull(status, company.Path());
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  const auto again = setup.Row(2900, 2905, item.at(2905));
  EXPECT_EQ(item.at(2910), again.at(2909));
}

TEST(AP_SyncHstToSvrPullInPrivateProgram, TheHistoryWindowIsTheEarliestOfTheCompanysUsers) {
  QS_TestCompany company;
  PullSetup setup;
  // Invoices: this month and this year; another company's user asks for
  // everything and does not count.
  // Purchase orders: everything, and a code this program does not know,
  // which selects from today on although it is the greater number.
  setup.AddUser("Anna", kCompanyRecId, {0, 2, 3, 100});
  setup.AddUser("Bea", kCompanyRecId, {0, 4, 7, 150});
  setup.AddUser("Carl", kCompanyRecId + 1, {100, 100, 100, 100});
  QX_Status status;
  LogCapture log;
  setup.Pull(status, company.Path());
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  EXPECT_TRUE(log.Contains("Max history settings: CreditMemo='None' User='All', Estimate='Last month to today' "
                           "User='Bea', Invoice='This year to today' User='Bea', PurchaseOrder='All' User='Anna'"));
  const std::string year = QXU_Today().Format("%Y").c_str();
  const std::string request = company.ReadFile(".log");
  EXPECT_NE(std::string::npos, request.find("<InvoiceQueryRq requestID=\"503\"><TxnDateRangeFilter><FromTxnDate>" +
                                            year + "-01-01</FromTxnDate>"));
}

TEST(AP_SyncHstToSvrPullInPrivateProgram, ACanadianCompanyIsPulledWithoutTheUsSalesTaxLists) {
  QS_TestCompany company(QS_TestCompany::SmallOptions(true));
  company.Control("versions: CA2.0 CA3.0\n");
  PullSetup setup;
  // A row of a list the Canadian edition lacks stays as it is.
  AddAppRecord(setup.svr, SvrSchema, 4100, {{"RecId", "900"}, {"ListID", "80000001-1100000001"}, {"Name", "Tax"}});
  QX_Status status;
  setup.Pull(status, company.Path());
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  EXPECT_EQ(40u, setup.Rows(1900).size());
  ASSERT_EQ(1u, setup.Rows(4100).size());
  EXPECT_EQ("900", setup.Rows(4100)[0].at(4101));
  const std::string log = company.ReadFile(".log");
  EXPECT_EQ(std::string::npos, log.find("SalesTaxCodeQueryRq"));
  EXPECT_EQ(std::string::npos, log.find("ItemSalesTaxQueryRq"));
  // Its tax codes are the company's sales tax codes, which its customers,
  // items and lines name.
  StoreView view(company.Path());
  const std::vector<QS_XmlDoc::NodeId> taxCodes = view.store.Records("TaxCodeRet");
  ASSERT_FALSE(taxCodes.empty());
  ASSERT_EQ(taxCodes.size(), setup.Rows(6300).size());
  for (QS_XmlDoc::NodeId taxCode : taxCodes) {
    const auto row = setup.Row(6300, 6305, view.Text(taxCode, "ListID"));
    ASSERT_FALSE(row.empty());
    EXPECT_EQ(view.Text(taxCode, "Name"), row.at(6309));
  }
}

TEST(AP_SyncHstToSvr, EveryQueryMessageSentMustBeAnswered) {
  const char* request =
      "<?xml version=\"1.0\"?><?qbxml version=\"3.0\"?><QBXML><QBXMLMsgsRq onError=\"stopOnError\" >"
      "<CompanyQueryRq requestID=\"100\"></CompanyQueryRq>"
      "<CustomerQueryRq requestID=\"312\"><ActiveStatus>All</ActiveStatus></CustomerQueryRq></QBXMLMsgsRq></QBXML>";
  const struct {
    const char* response;
    const char* error;  // null: accepted
  } cases[] = {
      {"<QBXML><QBXMLMsgsRs><CompanyQueryRs requestID=\"100\" statusCode=\"0\"/>"
       "<CustomerQueryRs requestID=\"312\" statusCode=\"1\"/></QBXMLMsgsRs></QBXML>",
       nullptr},
      {"<QBXML><QBXMLMsgsRs><CompanyQueryRs requestID=\"100\" statusCode=\"0\"/></QBXMLMsgsRs></QBXML>",
       "*** QuickBooks did not answer the request CustomerQueryRq requestID=\"312\"; nothing was changed ***"},
      {"<QBXML><QBXMLMsgsRs><CompanyQueryRs requestID=\"100\" statusCode=\"0\"/>"
       "<CustomerQueryRs requestID=\"313\" statusCode=\"0\"/></QBXMLMsgsRs></QBXML>",
       "*** QuickBooks did not answer the request CustomerQueryRq requestID=\"312\"; nothing was changed ***"},
      {"<QBXML><QBXMLMsgsRs><CompanyQueryRs requestID=\"100\" statusCode=\"0\"/>"
       "<VendorQueryRs requestID=\"312\" statusCode=\"0\"/></QBXMLMsgsRs></QBXML>",
       "*** QuickBooks did not answer the request CustomerQueryRq requestID=\"312\"; nothing was changed ***"},
      {"<QBXML><Other/></QBXML>", "*** The QuickBooks query response holds no QBXMLMsgsRs element ***"},
  };
  for (const auto& c : cases) {
    QXXML::Document document(c.response, static_cast<int32_t>(strlen(c.response)));
    QX_Status status;
    std::vector<std::string> sent;
    AP_SyncHstToSvr::CheckAnswers(status, request, document.Root(), sent);
    if (!c.error) {
      EXPECT_TRUE(status.Ok()) << status.Description().c_str();
      EXPECT_EQ((std::vector<std::string>{"CompanyQueryRq", "CustomerQueryRq"}), sent);
    } else {
      EXPECT_STREQ(c.error, status.Description().c_str()) << c.response;
    }
  }
}

// The answer is read as it is parsed; one that breaks off stores nothing of
// what came before the break, and its trace is still all that came.
TEST(AP_SyncHstToSvrPullInPrivateProgram, AnAnswerCutOffStoresNothingAndIsTracedAsItCame) {
  QS_TestCompany company;
  PullSetup setup;
  QX_Status status;
  setup.Pull(status, company.Path());
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  const QX_Path trace = PTH_ProgramFolder() + "QB_QueryResp.xml";
  std::string cut = FileBytes(trace);
  cut.resize(cut.size() / 2);
  // A record ahead of the break that QuickBooks changed since.
  const size_t edit = cut.find("<EditSequence>");
  ASSERT_NE(std::string::npos, edit);
  cut.insert(edit + strlen("<EditSequence>"), "9");
  std::string error;
  const std::string folder = company.Path().substr(0, company.Path().find_last_of("\\/") + 1);
  ASSERT_TRUE(QS_File::WriteAtomic(folder + "cut.xml", cut, error)) << error;
  company.Control("fault: ProcessRequest answer 1 cut.xml\n");
  std::map<int32_t, std::vector<std::map<int32_t, std::string>>> before;
  for (int32_t table : {1900, 2500, 6500, 7700, 7900}) before[table] = setup.Rows(table);

  setup.Pull(status, company.Path());
  EXPECT_EQ(0, strncmp(status.Description().c_str(), "XML Parser error on line ", 25)) << status.Description().c_str();
  for (const auto& table : before) EXPECT_EQ(table.second, setup.Rows(table.first)) << table.first;
  EXPECT_EQ(cut, FileBytes(trace));
}

// A pull's status that, once the merge of the table has begun, has the
// next write to the company database or its journal fail as a failing
// disk's would; the writes after it go through, as recovery needs.
// The pull fails from a table on: the first write to the company file or
// its journal is refused, or (stop) the administrator stops the pull while
// that table's progress shows.
class PullFailsFrom : public QX_Status {
 public:
  PullFailsFrom(const QX_Path& svr, int32_t tableId, bool stop)
      : mSvr(QXU_NativePath(svr).c_str()),
        mTable(std::string("'") + SvrSchema.FindTable(tableId)->Name().c_str() + "'"),
        mStop(stop) {}
  bool Progress(const char* text, int, int) override {
    if (!strstr(text, mTable.c_str())) return true;
    mArmed = true;
    if (!mStop) return true;
    mFailed = true;
    return false;
  }
  bool Failed() const { return mFailed; }

 private:
  std::string mSvr, mTable;
  bool mStop;
  bool mArmed = false, mFailed = false;
  WriteSeam mSeam{[this](const char* path, int64_t, const void*, int32_t) {
    if (!mArmed || mFailed) return true;
    if (_stricmp(path, mSvr.c_str()) != 0 && _stricmp(path, (mSvr + ".jnl").c_str()) != 0) return true;
    mFailed = true;
    return false;
  }};
};

// The answer is one change of the company database: a write that fails in
// the first table, a middle one or the last, or the administrator's stop
// part-way, leaves the database byte for byte as the pull found it, in a
// first pull into an empty database and in a later one with changes of
// several tables to store; the next pull then stores the whole answer.
TEST(AP_SyncHstToSvrPullInPrivateProgram, AWriteThatFailsInAnyTableStoresNothingOfTheAnswer) {
  QS_TestCompany company;
  const struct {
    bool later;
    int32_t failingTable;
    bool stop;
  } cases[] = {{false, 1100, false}, {false, 1900, false}, {false, 8700, false}, {true, 1900, false},
               {true, 8700, false},  {false, 1900, true},  {true, 8700, true}};
  int32_t edits = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.later ? "a later pull" : "a first pull") +
                 (c.stop ? ", stopped at table " : ", failing from table ") + std::to_string(c.failingTable));
    PullSetup setup;
    setup.AddUser("Anna", kCompanyRecId, {100, 100, 100, 100});
    QX_Status status;
    if (c.later) {
      setup.Pull(status, company.Path());
      ASSERT_TRUE(status.Ok()) << status.Description().c_str();
      // QuickBooks changed an account, a customer, an invoice and a purchase
      // order (the documents' lines with them): the first table merged and
      // both sides of each failing one.
      StoreView view(company.Path());
      for (const char* ret : {"AccountRet", "CustomerRet", "InvoiceRet", "PurchaseOrderRet"})
        view.Set(view.store.Records(ret)[0], "EditSequence", std::to_string(1999990000 + ++edits));
      view.Save();
    } else {
      AP_ControlRec(SvrSchema).Open(status, setup.svr);
      ASSERT_TRUE(status.Ok()) << status.Description().c_str();
    }
    const std::string before = FileBytes(setup.svr);

    PullFailsFrom failing(setup.svr, c.failingTable, c.stop);
    std::vector<std::string> logged;
    {
      LogCapture log;
      setup.Pull(failing, company.Path());
      logged = log.Lines();
    }
    EXPECT_TRUE(failing.Failed()) << "neither a write was refused nor the pull stopped";
    EXPECT_FALSE(failing.Ok());
    EXPECT_TRUE(before == FileBytes(setup.svr)) << "the company database changed: " << failing.Description().c_str();
    EXPECT_FALSE(QXU_FileExists(QX_DbJournal::PathFor(setup.svr)));
    // The counts logged for the tables merged before the failure tell of
    // changes that are gone: the log's last word says so.
    ASSERT_FALSE(logged.empty());
    EXPECT_NE(std::string::npos, logged.back().find("the changes logged above were rolled back")) << logged.back();

    LogCapture log;
    setup.Pull(status, company.Path());
    ASSERT_TRUE(status.Ok()) << status.Description().c_str();
    EXPECT_FALSE(before == FileBytes(setup.svr));
    EXPECT_FALSE(log.Contains("rolled back"));
  }
}

TEST(AP_SyncHstToSvrPullInPrivateProgram, WhatQuickBooksLacksIsRemovedOrMadeUp) {
  QS_TestCompany company;
  std::string badTypeCustomer;
  {
    // No company record, no classes, and a customer whose type is gone.
    StoreView view(company.Path());
    QS_XmlDoc& doc = view.store.Doc();
    const QS_XmlDoc::NodeId customer = view.store.Records("CustomerRet")[5];
    badTypeCustomer = view.Text(customer, "ListID");
    doc.SetText(doc.Child(doc.Child(customer, "CustomerTypeRef"), "ListID"), "80FFFFFF-1999999999");
    std::vector<QS_XmlDoc::NodeId> records;
    for (QS_XmlDoc::NodeId record : doc.Children(doc.Root())) {
      if (doc.Name(record) != "CompanyRet" && doc.Name(record) != "ClassRet") records.push_back(record);
    }
    doc.SetChildren(doc.Root(), records);
    view.store.MarkModified();
    view.Save();
  }
  PullSetup setup;
  // A class made on a device, not in QuickBooks yet, and one QuickBooks
  // no longer has.
  AddAppRecord(setup.svr, SvrSchema, 1300, {{1301, 900, nullptr}, {1309, 0, "Device class"}});
  AddAppRecord(setup.svr, SvrSchema, 1300, {{1301, 901, nullptr}, {1305, 0, "80000003-1100000003"}, {1309, 0, "Gone"}});
  QX_Status status;
  LogCapture log;
  setup.Pull(status, company.Path());
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();

  const auto classes = setup.Rows(1300);
  ASSERT_EQ(1u, classes.size());
  EXPECT_EQ("Device class", classes[0].at(1309));
  const auto companyRows = setup.Rows(1700);
  ASSERT_EQ(1u, companyRows.size());
  EXPECT_EQ("No CompanyName exported from QuickBooks", companyRows[0].at(1709));
  EXPECT_EQ(std::to_string(kCompanyRecId), companyRows[0].at(1701));

  const auto customer = setup.Row(1900, 1905, badTypeCustomer);
  EXPECT_EQ("", customer.at(1943));
  EXPECT_EQ("0", customer.at(1942));
  EXPECT_TRUE(log.Contains("********DataIntegrity error - probably QuickBooks2002 upgrade error\n    "
                           "Customer->CustomerTypeRef_ListId referencing CustomerType using 80FFFFFF-1999999999"));
  // The answer's copy, for reading a failed pull.
  EXPECT_NE(std::string::npos, FileBytes(PTH_ProgramFolder() + "QB_QueryResp.xml").find("<CustomerQueryRs"));
}

}  // namespace
