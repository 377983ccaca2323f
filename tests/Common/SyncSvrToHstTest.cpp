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
#include "CrashImage.h"
#include "PrivateProgram.h"
#include "QS_TestCompany.h"
#include "QX_Buffer.h"
#include "QX_DbCacheUse.h"
#include "QX_DbUtility.h"
#include "QX_FieldValue.h"
#include "QX_File.h"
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

class SyncSvrToHstPushInPrivateProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureAppSchemas();
    QX_Status status;
    QX_Registry(AP_REGISTRY_KEY).DeleteValue(status, "DataExtEnabled");
    ASSERT_TRUE(status.Ok()) << status.Description().c_str();
    mSvrDb = mFolder.File("Company.krv");
    mAdminDb = mFolder.File("Admin.krv");
  }

  void Add(int32_t tableId, const Texts& texts) { AddAppRecord(mSvrDb, SvrSchema, tableId, texts); }

  QX_Status Push(int32_t syncResolution = 0) { return PushTo(mSvrDb, syncResolution); }
  QX_Status PushTo(const QX_Path& svrDb, int32_t syncResolution = 0) {
    QX_Status status;
    AP_SyncSvrToHst push;
    push.SyncSvrToHst(status, mAdminDb, svrDb, QX_Path(mCompany.Path().c_str()), PTH_ProgramFolder(),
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

TEST_F(SyncSvrToHstPushInPrivateProgram, NewRecordsReachQuickBooksParentsFirstWithLinesAndDataExtensions) {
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

TEST_F(SyncSvrToHstPushInPrivateProgram, AnOutdatedChangeIsSettledByTheConflictRule) {
  const struct {
    int32_t resolution;
    const char* sentName;  // the CompanyName QuickBooks ends with: the change's or its own
    int32_t flagsAfter;
    size_t conflicts;
  } cases[] = {
      {AP_SyncSvrToHst::kPdaWins, "Changed 0", 0, 0},
      {AP_SyncSvrToHst::kQuickBooksWins, nullptr, 0, 0},
      {0, nullptr, 0x20, 1},
  };
  int32_t index = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.resolution);
    const std::string customer = Stored("CustomerRet")[index];
    const std::string listId = Inner(customer, "ListID");
    const std::string companyName = Inner(customer, "CompanyName");
    const std::string changed = "Changed " + std::to_string(index);
    const int32_t recId = 50 + index++;
    // Read before QuickBooks' last change: an older EditSequence.
    Add(1900, {{"RecId", std::to_string(recId)}, {"SyncFlags", "32"}, {"ListID", listId}, {"EditSequence", "1"},
               {"Name", Inner(customer, "Name")}, {"CompanyName", changed}});
    QX_Status status = Push(c.resolution);
    ASSERT_TRUE(status.Ok()) << status.Description().c_str() << "\n" << LogTail();
    const std::string after = Stored("CustomerRet", "ListID", listId.c_str())[0];
    EXPECT_EQ(c.sentName ? std::string(c.sentName) : companyName, Inner(after, "CompanyName"));
    EXPECT_EQ(std::to_string(c.flagsAfter), Row(1900, recId)["SyncFlags"]);
    EXPECT_EQ(c.conflicts, AppRows(mAdminDb, SvrSchema, 500).size());
  }
  // The conflict waiting is filed once, however often the push meets it.
  ASSERT_TRUE(Push(0).Ok());
  const auto conflicts = AppRows(mAdminDb, SvrSchema, 500);
  ASSERT_EQ(1u, conflicts.size());
  EXPECT_EQ("6", conflicts[0].at(504));
  EXPECT_EQ("1900", conflicts[0].at(505));
  EXPECT_EQ("1", conflicts[0].at(506));
}

TEST_F(SyncSvrToHstPushInPrivateProgram, ANameInUseIsSentAgainWithASuffix) {
  const std::string taken = Inner(Stored("CustomerRet")[0], "Name");
  Add(1900, {{"RecId", "60"}, {"SyncFlags", "16"}, {"Name", taken}});
  Add(1900, {{"RecId", "61"}, {"SyncFlags", "16"}, {"Name", taken + "_01"}});
  ASSERT_TRUE(Push().Ok()) << LogTail();
  // The first took "_01", so the second goes on to "_02".
  EXPECT_EQ(taken + "_01", Row(1900, 60)["Name"]);
  EXPECT_EQ(taken + "_02", Row(1900, 61)["Name"]);
  EXPECT_EQ(Row(1900, 61)["ListID"], StoredId("CustomerRet", "Name", (taken + "_02").c_str()));
}

TEST_F(SyncSvrToHstPushInPrivateProgram, DataExtensionsAreDefinedOnceAndOnlyWhenWanted) {
  auto requests = [&](const char* message) { return CountOf(mCompany.ReadFile(".log"), std::string("<") + message); };
  ASSERT_TRUE(Push().Ok()) << LogTail();
  EXPECT_EQ(2u, requests("DataExtDefAddRq"));
  const size_t queries = requests("DataExtDefQueryRq");
  const size_t assigned = requests("DataExtDefModRq");
  // Defined and assigned to every kind already: one query per definition.
  ASSERT_TRUE(Push().Ok()) << LogTail();
  EXPECT_EQ(queries + 7, requests("DataExtDefQueryRq"));
  EXPECT_EQ(assigned, requests("DataExtDefModRq"));
  EXPECT_EQ(2u, requests("DataExtDefAddRq"));

  // Switched off, or a QuickBooks without qbXML 2.0: none at all, and the
  // records still go, without values.
  QX_Status status;
  QX_Registry(AP_REGISTRY_KEY).SetString(status, "DataExtEnabled", "0");
  Add(8100, {{"RecId", "70"}, {"SyncFlags", "16"}, {"CustomerRef_ListId", Inner(Stored("CustomerRet")[0], "ListID")},
             {"RefNumber", "OFF-1"}, {"UserName", "bob"}});
  Add(8300, {{"RecId", "170"}, {"SyncFlags", "16"}, {"HeaderRef_RecId", "70"}, {"ItemType", "12"}, {"Desc", "Note"},
             {"Amount", "2"}});
  const size_t before = requests("DataExt");
  ASSERT_TRUE(Push().Ok()) << LogTail();
  QX_Registry(AP_REGISTRY_KEY).DeleteValue(status, "DataExtEnabled");
  mCompany.Control("versions: 1.0 1.1\n");
  Add(8100, {{"RecId", "71"}, {"SyncFlags", "16"}, {"CustomerRef_ListId", Inner(Stored("CustomerRet")[0], "ListID")},
             {"RefNumber", "OLD-1"}, {"UserName", "bob"}});
  Add(8300, {{"RecId", "171"}, {"SyncFlags", "16"}, {"HeaderRef_RecId", "71"}, {"ItemType", "12"}, {"Desc", "Note"},
             {"Amount", "2"}});
  ASSERT_TRUE(Push().Ok()) << LogTail();
  EXPECT_EQ(before, requests("DataExt"));
  for (const char* number : {"OFF-1", "OLD-1"}) {
    const std::vector<std::string> invoices = Stored("InvoiceRet", "RefNumber", number);
    ASSERT_EQ(1u, invoices.size()) << number;
    EXPECT_EQ(std::string::npos, invoices[0].find("DataExtRet")) << invoices[0];
  }
}

TEST_F(SyncSvrToHstPushInPrivateProgram, AnInterruptionAfterAnyRequestNeverAddsARecordTwice) {
  const std::string item = Inner(Stored("ItemInventoryRet")[0], "ListID");
  Add(1900, {{"RecId", "10"}, {"SyncFlags", "16"}, {"Name", "Once Co"}});
  Add(6900, {{"RecId", "11"}, {"SyncFlags", "16"}, {"Name", "Once Vendor"}});
  Add(8100, {{"RecId", "20"}, {"SyncFlags", "16"}, {"CustomerRef_RecId", "10"}, {"RefNumber", "ONCE-IN"},
             {"Signature", "sig"}, {"UserName", "alice"}});
  Add(8300, {{"RecId", "21"}, {"SyncFlags", "16"}, {"HeaderRef_RecId", "20"}, {"ItemType", "1"},
             {"ItemRef_ListId", item}, {"Quantity", "1"}});
  Add(8300, {{"RecId", "22"}, {"SyncFlags", "16"}, {"HeaderRef_RecId", "20"}, {"ItemType", "1"},
             {"ItemRef_ListId", item}, {"Quantity", "2"}});
  Add(8500, {{"RecId", "30"}, {"SyncFlags", "16"}, {"VendorRef_RecId", "11"}, {"RefNumber", "ONCE-PO"},
             {"UserName", "alice"}});
  Add(8700, {{"RecId", "31"}, {"SyncFlags", "16"}, {"HeaderRef_RecId", "30"}, {"ItemType", "1"},
             {"ItemRef_ListId", item}, {"Quantity", "3"}});
  const std::string company = mCompany.Path() + ".clean";
  {
    std::string text, error;
    ASSERT_TRUE(QS_File::Read(mCompany.Path(), text, error) && QS_File::WriteAtomic(company, text, error)) << error;
  }
  const QX_Path clean = CrashImage(mSvrDb, ".clean");
  auto restart = [&](const char* name) {
    std::string text, error;
    QS_File::Read(company, text, error);
    QS_File::WriteAtomic(mCompany.Path(), text, error);
    mCompany.Control("");
    const QX_Path svrDb(QX_String(mSvrDb.c_str()) + name);
    CopyFileA(clean.c_str(), svrDb.c_str(), FALSE);
    return svrDb;
  };

  // How many requests a whole push makes.
  const QX_Path whole = restart(".whole");
  const size_t logged = CountOf(mCompany.ReadFile(".log"), "--- request");
  ASSERT_TRUE(PushTo(whole).Ok()) << LogTail();
  const size_t requests = CountOf(mCompany.ReadFile(".log"), "--- request") - logged;
  ASSERT_GT(requests, 10u);

  for (size_t k = 0; k < requests; ++k) {
    SCOPED_TRACE(k);
    const QX_Path svrDb = restart((".run" + std::to_string(k)).c_str());
    // The k-th request fails after the ones before went through; the batch
    // runs in a scope that defers writes, and the process dies then.
    mCompany.Control("pass: ProcessRequest " + std::to_string(k) + "\nfault: ProcessRequest 0x80040408 1\n");
    QX_Path crashed;
    {
      QX_Status status;
      QX_Ref<QX_DbDbTable> keepOpen = OpenAppTable(status, SvrSchema, 1900, svrDb);
      QX_DbCacheUse scope(2);
      EXPECT_FALSE(PushTo(svrDb).Ok());
      crashed = CrashImage(svrDb, ".crashed");
      scope.End(status);
    }
    ASSERT_TRUE(PushTo(crashed).Ok()) << LogTail();
    EXPECT_EQ(1u, Stored("CustomerRet", "Name", "Once Co").size());
    EXPECT_EQ(1u, Stored("VendorRet", "Name", "Once Vendor").size());
    EXPECT_EQ(1u, Stored("InvoiceRet", "RefNumber", "ONCE-IN").size());
    EXPECT_EQ(1u, Stored("PurchaseOrderRet", "RefNumber", "ONCE-PO").size());
    for (const auto& row : AppRows(crashed, SvrSchema, 8100)) EXPECT_EQ("0", row.at(8104));
  }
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
