// The push to QuickBooks against the stand-in: what reaches QuickBooks and in
// which order, what the company database keeps of the answers, renames,
// outdated edits under each conflict rule, data extensions and rows that
// must wait.
#include "AP_AccessQbXml.h"
#include "AP_Path.h"
#include "AP_RegistryKey.h"
#include "AP_SyncSvrToHst.h"
#include "AppDbFixture.h"
#include "AppSchemas.h"
#include "PrivateProgram.h"
#include "QS_TestCompany.h"
#include "QX_Buffer.h"
#include "QX_DbUtility.h"
#include "QX_FieldValue.h"
#include "QX_Record.h"
#include "QX_Registry.h"
#include "QX_Status.h"
#include "QX_XmlSchema.h"
#include "TestHooks.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

typedef std::map<std::string, std::string> Texts;

// Each case writes trace files into the program folder and the program's
// registry key.
TEST(SyncSvrToHstInRegistry, PushCases) {
  EXPECT_EQ(0ul, RunInPrivateProgram("SyncSvrToHstPush.*", "AP_PUSH_PRIVATE")) << "see the cases' report above";
}

class SyncSvrToHstPush : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!InPrivateProgram("AP_PUSH_PRIVATE")) GTEST_SKIP() << "runs in the private copy only";
    EnsureAppSchemas();
    QX_Status status;
    QX_Registry(AP_REGISTRY_KEY).DeleteValue(status, "DataExtEnabled");
    ASSERT_TRUE(status.Ok()) << status.Description().c_str();
    mSvrDb = mFolder.File("Company.krv");
    mAdminDb = mFolder.File("Admin.krv");
  }

  void Add(int32_t tableId, const Texts& texts) { AddAppRecord(mSvrDb, SvrSchema, tableId, texts); }

  // Pushes; a failure carries the end of the stand-in's request log.
  QX_Status Push(int32_t syncResolution = 0) {
    QX_Status status;
    AP_SyncSvrToHst push;
    push.SyncSvrToHst(status, mAdminDb, mSvrDb, QX_Path(mCompany.Path().c_str()), PTH_ProgramFolder(),
                      syncResolution, 1, SvrSchema);
    return status;
  }
  std::string LogTail() const {
    const std::string log = mCompany.ReadFile(".log");
    return log.substr(log.size() - std::min<size_t>(log.size(), 1500));
  }

  // The company row as field name -> display text.
  Texts Row(int32_t tableId, int32_t recId) {
    Texts named;
    QX_SchemaTable* table = SvrSchema.FindTable(tableId);
    for (const auto& field : AppRowWhere(mSvrDb, SvrSchema, tableId, tableId + 1, std::to_string(recId)))
      named[table->FindField(field.first)->Name().c_str()] = field.second;
    return named;
  }

  // The stand-in's records of a kind whose child has the text (every record
  // with a null child), each written as XML.
  std::vector<std::string> Stored(const char* retName, const char* child = nullptr, const char* text = "") {
    QS_CompanyStore store(mCompany.Path());
    std::string error;
    EXPECT_TRUE(store.Load(error)) << error;
    std::vector<std::string> found;
    for (QS_XmlDoc::NodeId record : store.Records(retName)) {
      if (child && store.Doc().ChildText(record, child) != text) continue;
      std::string xml;
      store.Doc().Write(record, xml);
      found.push_back(xml);
    }
    return found;
  }
  // The text of the first element of that name in the XML.
  static std::string Inner(const std::string& xml, const std::string& name) {
    const size_t start = xml.find("<" + name + ">");
    if (start == std::string::npos) return std::string();
    const size_t from = start + name.size() + 2;
    return xml.substr(from, xml.find("</" + name + ">", from) - from);
  }
  // The ListID of the one record of the kind whose child has the text.
  std::string StoredId(const char* retName, const char* child, const char* text) {
    const std::vector<std::string> records = Stored(retName, child, text);
    EXPECT_EQ(1u, records.size()) << retName << " " << text;
    return records.empty() ? std::string() : Inner(records[0], "ListID");
  }

  ScratchFolder mFolder;
  QX_Path mSvrDb, mAdminDb;
  QS_TestCompany mCompany;
};

TEST_F(SyncSvrToHstPush, NewRecordsReachQuickBooksParentsFirstWithLinesAndDataExtensions) {
  const std::string item = Inner(Stored("ItemInventoryRet")[0], "ListID");
  const std::string income = Inner(Stored("AccountRet", "AccountType", "Income")[0], "ListID");
  const std::string expense = Inner(Stored("AccountRet", "AccountType", "CostOfGoodsSold")[0], "ListID");
  // The job comes before its parent in the table.
  Add(1900, {{"RecId", "10"}, {"SyncFlags", "16"}, {"Name", "Job A"}, {"ParentRef_RecId", "11"}, {"IsActive", "1"}});
  Add(1900, {{"RecId", "11"}, {"SyncFlags", "16"}, {"Name", "Parent Co"}, {"IsActive", "1"}});
  Add(8100, {{"RecId", "20"}, {"SyncFlags", "16"}, {"CustomerRef_RecId", "10"}, {"RefNumber", "PUSH-1"},
             {"Signature", "sig <data>"}, {"UserName", "alice"}});
  for (int line = 1; line <= 3; ++line) {
    Add(8300, {{"RecId", std::to_string(20 + line)}, {"SyncFlags", "16"}, {"HeaderRef_RecId", "20"},
               {"LineNo", std::to_string(line)}, {"ItemType", "1"}, {"ItemRef_ListId", item},
               {"ItemRef_RecId", "0"}, {"Quantity", std::to_string(line)}, {"Rate", "1.5"}});
  }
  Add(6900, {{"RecId", "30"}, {"SyncFlags", "16"}, {"Name", "Vendor P"}, {"IsActive", "1"},
             {"IsVendorEligibleFor1099", "1"}});
  Add(4900, {{"RecId", "40"}, {"SyncFlags", "16"}, {"Name", "Service P"}, {"IsActive", "1"}, {"Price", "4"},
             {"PricePercent", "5"}, {"PriceOrPercent", "1"}, {"AccountRef_ListId", income}});
  Add(3500, {{"RecId", "41"}, {"SyncFlags", "16"}, {"Name", "NonInv P"}, {"IsActive", "1"}, {"Desc", "Plain"},
             {"Price", "4"}, {"AccountRef_ListId", income}, {"SalesDesc", "Sold"}, {"SalesPrice", "6"},
             {"IncomeAccountRef_ListId", income}, {"PurchaseDesc", "Bought"}, {"PurchaseCost", "3"},
             {"ExpenseAccountRef_ListId", expense}, {"SalesOrAndPurchase", "1"}});
  LogCapture log;
  QX_Status status = Push();
  ASSERT_TRUE(status.Ok()) << status.Description().c_str() << "\n" << LogTail();

  // Parents first: the job went with its parent's new ListID.
  const std::string parentId = StoredId("CustomerRet", "Name", "Parent Co");
  const std::string jobId = StoredId("CustomerRet", "Name", "Job A");
  const std::string requests = mCompany.ReadFile(".log");
  EXPECT_LT(requests.find("<Name>Parent Co</Name>"), requests.find("<Name>Job A</Name>"));
  EXPECT_EQ(parentId, Inner(Inner(Stored("CustomerRet", "Name", "Job A")[0], "ParentRef"), "ListID"));
  EXPECT_EQ(parentId, Row(1900, 11)["ListID"]);
  EXPECT_EQ(jobId, Row(1900, 10)["ListID"]);
  EXPECT_EQ(parentId, Row(1900, 10)["ParentRef_ListId"]);

  // The invoice, for the job, with its three lines and both values.
  const std::vector<std::string> invoices = Stored("InvoiceRet", "RefNumber", "PUSH-1");
  ASSERT_EQ(1u, invoices.size());
  const std::string txnId = Inner(invoices[0], "TxnID");
  EXPECT_EQ(jobId, Inner(Inner(invoices[0], "CustomerRef"), "ListID"));
  EXPECT_EQ(3u, CountOf(invoices[0], "<InvoiceLineRet>"));
  EXPECT_NE(std::string::npos, invoices[0].find("<DataExtValue>sig &lt;data&gt;</DataExtValue>")) << invoices[0];
  EXPECT_NE(std::string::npos, invoices[0].find("<DataExtValue>alice</DataExtValue>")) << invoices[0];
  const Texts invoice = Row(8100, 20);
  EXPECT_EQ(txnId, invoice.at("TxnID"));
  EXPECT_EQ(jobId, invoice.at("CustomerRef_ListId"));
  for (int line = 21; line <= 23; ++line) {
    EXPECT_EQ(txnId, Row(8300, line)["HeaderRef_ListId"]) << line;
    EXPECT_EQ("0", Row(8300, line)["SyncFlags"]) << line;
  }
  // The invoice went last: the answer traced is its add's.
  std::string answer, error;
  QS_File::Read((PTH_ProgramFolder() + "QB_TxnResp.xml").c_str(), answer, error);
  EXPECT_TRUE(log.Contains("Svr->Hst <Invoice> completed for record RecId(20) ListID/TxnID(" + txnId +
                           "), EditSequence(" + Inner(answer, "EditSequence") + ")."))
      << answer;

  // Every record accepted, booleans and the chosen price forms with them.
  for (const auto& row : std::vector<std::pair<int32_t, int32_t>>{
           {1900, 10}, {1900, 11}, {8100, 20}, {6900, 30}, {4900, 40}, {3500, 41}}) {
    EXPECT_EQ("0", Row(row.first, row.second)["SyncFlags"]) << row.second;
  }
  EXPECT_EQ(Row(6900, 30)["ListID"], StoredId("VendorRet", "Name", "Vendor P"));
  const std::string service = Stored("ItemServiceRet", "Name", "Service P")[0];
  EXPECT_EQ("5", Inner(service, "PricePercent")) << service;
  EXPECT_EQ(std::string::npos, service.find("<Price>")) << service;
  const std::string nonInventory = Stored("ItemNonInventoryRet", "Name", "NonInv P")[0];
  EXPECT_NE(std::string::npos, nonInventory.find("<SalesAndPurchase>")) << nonInventory;
  EXPECT_EQ(Row(3500, 41)["ListID"], Inner(nonInventory, "ListID"));
}

TEST(SyncSvrToHstNames, ARefusedNameIsCountedOn) {
  const struct {
    const char *name, *next;
  } cases[] = {
      {"Acme", "Acme_01"},      {"Acme_01", "Acme_02"}, {"Acme_08", "Acme_09"}, {"Acme_09", "Acme_10"},
      {"Acme_10", "Acme_11"},   {"Acme_99", "Acme_100"}, {"Acme_100", "Acme_100_01"}, {"Ab", "Ab_01"},
      {"_01", "_02"},           {"Acme_00", "Acme_00_01"}, {"Acme_x1", "Acme_x1_01"}, {"Acme_1x", "Acme_02"},
  };
  for (const auto& c : cases) EXPECT_STREQ(c.next, AP_SyncSvrToHst::NextName(c.name).c_str()) << c.name;
}

}  // namespace
