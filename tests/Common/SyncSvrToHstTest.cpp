// The push to QuickBooks against the stand-in: what reaches QuickBooks and in
// which order, what the company database keeps of the answers, renames,
// outdated edits under each conflict rule, data extensions and rows that
// must wait.
#include "AP_AccessQbXml.h"
#include "AP_ControlFieldIds.h"
#include "AP_DbUtility.h"
#include "AP_Path.h"
#include "AP_RegistryKey.h"
#include "AP_SyncHstToSvr.h"
#include "AP_SyncStep.h"
#include "AP_SyncSvrToHst.h"
#include "AP_TableIds.h"
#include "AppDbFixture.h"
#include "AppSchemas.h"
#include "CrashImage.h"
#include "HarnessSize.h"
#include "PrivateProgram.h"
#include "QS_TestCompany.h"
#include "QX_Buffer.h"
#include "QX_DbCacheUse.h"
#include "QX_DbUtility.h"
#include "QX_FieldValue.h"
#include "QX_File.h"
#include "QX_Record.h"
#include "QX_Recordset.h"
#include "QX_Registry.h"
#include "QX_Status.h"
#include "QX_XmlSchema.h"
#include "TestHooks.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace AP_FieldId;

namespace {

// Maps a field name to its display text. In a map, [] on a missing name gives an empty text while
// at() throws, so a check that uses [] compares a missing field as empty and one that uses at()
// fails outright.
typedef std::map<std::string, std::string> Texts;

// Each case writes trace files into the program folder and the program's
// registry key.

class SyncSvrToHstPushInPrivateProgram : public ::testing::Test {
 protected:
  // Runs before each case. DataExtEnabled is removed because the registry key outlives a case: a
  // "0" left behind would switch the data-extension values off for the cases that count on them.
  void SetUp() override {
    EnsureAppSchemas();
    QX_Status status;
    QX_Registry(AP_REGISTRY_KEY).DeleteValue(status, "DataExtEnabled");
    ASSERT_TRUE(status.Ok()) << status.Description().c_str();
    mSvrDb = mFolder.File("Company.krv");
    mAdminDb = mFolder.File("Admin.krv");
  }

  // Writes one row into the company database; the texts are keyed by field name. In SyncFlags, 16
  // marks a row new on the device and 32 a changed one, as the error texts expected further down
  // show.
  void Add(int32_t tableId, const Texts& texts) { AddAppRecord(mSvrDb, SvrSchema, tableId, texts); }

  // The resolution 0 is neither kPdaWins nor kQuickBooksWins: an outdated change is then filed as
  // a conflict and not settled. Cases that don't test the rule push with it.
  QX_Status Push(int32_t syncResolution = 0) { return PushTo(mSvrDb, syncResolution); }
  // Runs one whole push in this process for company 1, with a new AP_SyncSvrToHst each time, so
  // that nothing held in the object carries over from one push to the next. What a later push
  // knows comes from the databases and the company file.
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
  Texts Row(int32_t tableId, int32_t recId) { return RowIn(mSvrDb, tableId, recId); }
  // Finds the row by RecId, whose field id is the table id plus one: 1901 for table 1900, 8901 for
  // table 8900.
  Texts RowIn(const QX_Path& svrDb, int32_t tableId, int32_t recId) {
    return RowWhere(svrDb, tableId, tableId + 1, std::to_string(recId));
  }
  // Turns the field ids of the row found into names through the schema. With no fields found the
  // map stays empty, which is how the callers tell that a row is missing.
  static Texts RowWhere(const QX_Path& svrDb, int32_t tableId, int32_t fieldId, const std::string& value) {
    Texts named;
    QX_SchemaTable* table = SvrSchema.FindTable(tableId);
    for (const auto& field : AppRowWhere(svrDb, SvrSchema, tableId, fieldId, value))
      named[table->FindField(field.first)->Name().c_str()] = field.second;
    return named;
  }

  // The stand-in's records of a kind whose child has the text (every record
  // with a null child), each written as XML.
  std::vector<std::string> Stored(const char* retName, const char* child = nullptr, const char* text = "") {
    return StoredIn(mCompany, retName, child, text);
  }
  // Loads the company file afresh on each call, so a call after a push sees what that push left on
  // disk. The records come in the store's order, which the cases rely on when they take [0] or
  // [3]. It is static and takes the company, so that a case with a company of its own can use it
  // too.
  static std::vector<std::string> StoredIn(const QS_TestCompany& company, const char* retName,
                                           const char* child = nullptr, const char* text = "") {
    QS_CompanyStore store(company.Path());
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

  // Keeps the company file and database as they are now; Restart puts both
  // back, the database under a new name, which it returns.
  void Snapshot() {
    std::string text, error;
    ASSERT_TRUE(QS_File::Read(mCompany.Path(), text, error) && QS_File::WriteAtomic(CleanCompany(), text, error))
        << error;
    mCleanDb = CrashImage(mSvrDb, ".clean");
  }
  // The suffix is added to the database's file name, as in "Company.krv.run3", so each run works
  // on a file of its own. The administration database is not put back, and neither is the log;
  // requests are therefore counted as a difference.
  QX_Path Restart(const std::string& name) {
    std::string text, error;
    QS_File::Read(CleanCompany(), text, error);
    QS_File::WriteAtomic(mCompany.Path(), text, error);
    // A journal left by an interrupted run belongs to the company file just replaced and must not
    // be met by the next run. When there is none the call fails, which does not matter here.
    DeleteFileA((mCompany.Path() + ".journal").c_str());
    // Takes back the control text of the run before, so that its faults don't strike the next
    // push.
    mCompany.Control("");
    const QX_Path svrDb(QX_String(mSvrDb.c_str()) + name.c_str());
    CopyFileA(mCleanDb.c_str(), svrDb.c_str(), FALSE);
    return svrDb;
  }
  // The CompanyName of the customer kept in a blob field of the first
  // conflict row, decoded with the company table.
  std::string ConflictCompanyName(int32_t blobField) {
    QX_Status status;
    QX_Ref<QX_Recordset> rs;
    RS_RsForTable(rs, status, mAdminDb, SvrSchema.FindTable(AP_TableId::kConflict), -1);
    if (status.Ok()) rs->MoveFirst(status);
    EXPECT_TRUE(status.Ok() && !rs->Eof()) << status.Description().c_str();
    if (!status.Ok() || rs->Eof()) return std::string();
    const QX_Buffer* blob = rs->GetFieldById(blobField)->PeekBlob();
    QX_Ref<QX_Record> record(QX_NEW QX_Record());
    EXPECT_TRUE(blob && QX_DbUtility::RecordFromBuffer(status, SvrSchema.FindTable(1900), record.Get(), *blob))
        << "field " << blobField;
    const QX_FieldValue* name = record->FieldFind("CompanyName");
    return name ? name->GetString().c_str() : std::string();
  }
  std::string CleanCompany() const { return mCompany.Path() + ".clean"; }
  // Counts the request marks in the log from its beginning. The log grows over several pushes, so
  // callers take the count before and after a push and subtract.
  size_t RequestsLogged() const { return CountOf(mCompany.ReadFile(".log"), "--- request"); }

  // The databases live in the scratch folder under the paths that SetUp gives them. mCleanDb stays
  // empty until Snapshot fills it, and Restart needs it.
  ScratchFolder mFolder;
  QX_Path mSvrDb, mAdminDb, mCleanDb;
  QS_TestCompany mCompany;
};

TEST_F(SyncSvrToHstPushInPrivateProgram, NewRecordsReachQuickBooksParentsFirstWithLinesAndDataExtensions) {
  // Ids that QuickBooks already holds. A line or an item that names one of them depends on no
  // other new row.
  const std::string item = Inner(Stored("ItemInventoryRet")[0], "ListID");
  const std::string income = Inner(Stored("AccountRet", "AccountType", "Income")[0], "ListID");
  const std::string expense = Inner(Stored("AccountRet", "AccountType", "CostOfGoodsSold")[0], "ListID");
  // The job comes before its parent in the table.
  Add(1900, {{"RecId", "10"}, {"SyncFlags", "16"}, {"Name", "Job A"}, {"ParentRef_RecId", "11"}, {"IsActive", "1"}});
  Add(1900, {{"RecId", "11"}, {"SyncFlags", "16"}, {"Name", "Parent Co"}, {"IsActive", "1"}});
  // The invoice names its customer by RecId alone, and that customer is itself new. Signature and
  // UserName travel as data-extension values; the angle brackets in the signature show that the
  // text is escaped on its way.
  Add(8100, {{"RecId", "20"}, {"SyncFlags", "16"}, {"CustomerRef_RecId", "10"}, {"RefNumber", "PUSH-1"},
             {"Signature", "sig <data>"}, {"UserName", "alice"}});
  for (int line = 1; line <= 3; ++line) {
    Add(8300, {{"RecId", std::to_string(20 + line)}, {"SyncFlags", "16"}, {"HeaderRef_RecId", "20"},
               {"LineNo", std::to_string(line)}, {"ItemType", "1"}, {"ItemRef_ListId", item},
               {"ItemRef_RecId", "0"}, {"Quantity", std::to_string(line)}, {"Rate", "1.5"}});
  }
  Add(6900, {{"RecId", "30"}, {"SyncFlags", "16"}, {"Name", "Vendor P"}, {"IsActive", "1"},
             {"IsVendorEligibleFor1099", "1"}});
  // Holds both a price and a percentage. PriceOrPercent is 1, so the 5 percent must go and the
  // price of 4 must stay out of the request.
  Add(4900, {{"RecId", "40"}, {"SyncFlags", "16"}, {"Name", "Service P"}, {"IsActive", "1"}, {"Price", "4"},
             {"PricePercent", "5"}, {"PriceOrPercent", "1"}, {"AccountRef_ListId", income}});
  // Filled for both the single form and the sales-and-purchase form. SalesOrAndPurchase is 1, so
  // the second one must be sent, with its own descriptions and accounts.
  Add(3500, {{"RecId", "41"}, {"SyncFlags", "16"}, {"Name", "NonInv P"}, {"IsActive", "1"}, {"Desc", "Plain"},
             {"Price", "4"}, {"AccountRef_ListId", income}, {"SalesDesc", "Sold"}, {"SalesPrice", "6"},
             {"IncomeAccountRef_ListId", income}, {"PurchaseDesc", "Bought"}, {"PurchaseCost", "3"},
             {"ExpenseAccountRef_ListId", expense}, {"SalesOrAndPurchase", "1"}});
  // Has to exist before the push, or the line about the completed invoice looked for below would
  // not be captured.
  LogCapture log;
  QX_Status status = Push();
  ASSERT_TRUE(status.Ok()) << status.Description().c_str() << "\n" << LogTail();

  // Parents first: the job went with its parent's new ListID.
  const std::string parentId = StoredId("CustomerRet", "Name", "Parent Co");
  const std::string jobId = StoredId("CustomerRet", "Name", "Job A");
  const std::string requests = mCompany.ReadFile(".log");
  // Compares where the two names first occur in the log. A parent that was not sent would give
  // npos and fail; a job that was not sent is caught by StoredId above.
  EXPECT_LT(requests.find("<Name>Parent Co</Name>"), requests.find("<Name>Job A</Name>"));
  EXPECT_EQ(parentId, Inner(Inner(Stored("CustomerRet", "Name", "Job A")[0], "ParentRef"), "ListID"));
  EXPECT_EQ(parentId, Row(1900, 11)["ListID"]);
  EXPECT_EQ(jobId, Row(1900, 10)["ListID"]);
  // The push also wrote the parent's new ListID into the job's reference, which held only a RecId
  // before.
  EXPECT_EQ(parentId, Row(1900, 10)["ParentRef_ListId"]);

  // The invoice, for the job, with its three lines and both values.
  const std::vector<std::string> invoices = Stored("InvoiceRet", "RefNumber", "PUSH-1");
  ASSERT_EQ(1u, invoices.size());
  const std::string txnId = Inner(invoices[0], "TxnID");
  EXPECT_EQ(jobId, Inner(Inner(invoices[0], "CustomerRef"), "ListID"));
  // Three lines in QuickBooks show that the lines went inside the invoice's add. Below, each
  // line's row is to hold the invoice's TxnID in HeaderRef_ListId and to have its flags cleared.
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
  // The expected line is built from the TxnID stored in QuickBooks and the EditSequence in the
  // traced answer, so it proves that the log reports the values answered.
  EXPECT_TRUE(log.Contains("Svr->Hst <Invoice> completed for record RecId(20) ListID/TxnID(" + txnId +
                           "), EditSequence(" + Inner(answer, "EditSequence") + ")."))
      << answer;

  // Every record accepted, booleans and the chosen price forms with them.
  for (const auto& row : std::vector<std::pair<int32_t, int32_t>>{
           {1900, 10}, {1900, 11}, {8100, 20}, {6900, 30}, {4900, 40}, {3500, 41}}) {
    // Cleared flags are what keeps the next push from sending a row again.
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

// Three changed customers, each pushed under another rule. The checks cover what QuickBooks ends
// with, whether the row still waits and how many conflicts are filed.
TEST_F(SyncSvrToHstPushInPrivateProgram, AnOutdatedChangeIsSettledByTheConflictRule) {
  // A null sentName means that QuickBooks keeps its own CompanyName. The flag 0x20 is the 32 the
  // row was added with: with no rule to settle it, the change stays pending. The conflict count is
  // the total in the administration database after the case, not the number added by it.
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
    // Each case takes another customer, so that a name changed in one does not affect the next.
    // The index also gives the text and the row: the third case sends "Changed 2" from RecId 52.
    const std::string customer = Stored("CustomerRet")[index];
    const std::string listId = Inner(customer, "ListID");
    const std::string companyName = Inner(customer, "CompanyName");
    const std::string changed = "Changed " + std::to_string(index);
    // The index is raised here, after its last use in the pass; moved up, it would put the
    // customer and the changed text out of step.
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
  EXPECT_EQ("0", conflicts[0].at(507));  // a company's conflict, of no user
  // Both sides are kept: the device's change and what QuickBooks holds.
  EXPECT_EQ("Changed 2", ConflictCompanyName(Conflict::kSvrRecord));
  EXPECT_EQ(Inner(Stored("CustomerRet")[2], "CompanyName"), ConflictCompanyName(Conflict::kHstRecord));
}

// A refused name is counted up and sent again until it is free, and the row takes over the name
// accepted. The second row asks for a name that is free before the push and is taken by the first
// row during it, so a look at QuickBooks' names before the push would not be enough.
TEST_F(SyncSvrToHstPushInPrivateProgram, ANameInUseIsSentAgainWithASuffix) {
  const std::string taken = Inner(Stored("CustomerRet")[0], "Name");
  Add(1900, {{"RecId", "60"}, {"SyncFlags", "16"}, {"Name", taken}});
  Add(1900, {{"RecId", "61"}, {"SyncFlags", "16"}, {"Name", taken + "_01"}});
  ASSERT_TRUE(Push().Ok()) << LogTail();
  // The first took "_01", so the second goes on to "_02".
  EXPECT_EQ(taken + "_01", Row(1900, 60)["Name"]);
  EXPECT_EQ(taken + "_02", Row(1900, 61)["Name"]);
  // The new name and the new ListID must belong to the same record: the row points to the customer
  // that was stored under "_02".
  EXPECT_EQ(Row(1900, 61)["ListID"], StoredId("CustomerRet", "Name", (taken + "_02").c_str()));
}

TEST_F(SyncSvrToHstPushInPrivateProgram, DataExtensionsAreDefinedOnceAndOnlyWhenWanted) {
  // Counts opening tags that begin with the message. The closing bracket is left out of the
  // search, so a tag with attributes counts too, and the short form "DataExt" counts every element
  // whose name starts with it.
  auto requests = [&](const char* message) { return CountOf(mCompany.ReadFile(".log"), std::string("<") + message); };
  // The database has no rows yet: the definitions are made by the push itself and not by the first
  // record that has a value.
  ASSERT_TRUE(Push().Ok()) << LogTail();
  EXPECT_EQ(2u, requests("DataExtDefAddRq"));
  const size_t queries = requests("DataExtDefQueryRq");
  const size_t assigned = requests("DataExtDefModRq");
  // Defined and assigned to every kind already: one query per definition.
  ASSERT_TRUE(Push().Ok()) << LogTail();
  // The log still holds the first push, so the second is judged by the increase: seven more
  // queries, and not one more add or assignment.
  EXPECT_EQ(queries + 7, requests("DataExtDefQueryRq"));
  EXPECT_EQ(assigned, requests("DataExtDefModRq"));
  EXPECT_EQ(2u, requests("DataExtDefAddRq"));

  // Switched off, or a QuickBooks without qbXML 2.0: none at all, and the
  // records still go, without values.
  QX_Status status;
  QX_Registry(AP_REGISTRY_KEY).SetString(status, "DataExtEnabled", "0");
  Add(8100, {{"RecId", "70"}, {"SyncFlags", "16"}, {"CustomerRef_ListId", Inner(Stored("CustomerRet")[0], "ListID")},
             {"RefNumber", "OFF-1"}, {"UserName", "bob"}});
  // A line of this type has a description and an amount and names no item, so the invoice depends
  // on nothing but its customer.
  Add(8300, {{"RecId", "170"}, {"SyncFlags", "16"}, {"HeaderRef_RecId", "70"}, {"ItemType", "12"}, {"Desc", "Note"},
             {"Amount", "2"}});
  const size_t before = requests("DataExt");
  ASSERT_TRUE(Push().Ok()) << LogTail();
  // The switch goes back before the old versions are set, so that the second invoice tests the
  // version by itself and not both reasons together.
  QX_Registry(AP_REGISTRY_KEY).DeleteValue(status, "DataExtEnabled");
  mCompany.Control("versions: 1.0 1.1\n");
  Add(8100, {{"RecId", "71"}, {"SyncFlags", "16"}, {"CustomerRef_ListId", Inner(Stored("CustomerRet")[0], "ListID")},
             {"RefNumber", "OLD-1"}, {"UserName", "bob"}});
  Add(8300, {{"RecId", "171"}, {"SyncFlags", "16"}, {"HeaderRef_RecId", "71"}, {"ItemType", "12"}, {"Desc", "Note"},
             {"Amount", "2"}});
  ASSERT_TRUE(Push().Ok()) << LogTail();
  // The count was taken before the two pushes. If it is unchanged, neither push sent a definition,
  // a query or a value.
  EXPECT_EQ(before, requests("DataExt"));
  for (const char* number : {"OFF-1", "OLD-1"}) {
    const std::vector<std::string> invoices = Stored("InvoiceRet", "RefNumber", number);
    ASSERT_EQ(1u, invoices.size()) << number;
    EXPECT_EQ(std::string::npos, invoices[0].find("DataExtRet")) << invoices[0];
  }
}

// Repeats the same push from the same start and fails it at each request in turn. A record that
// QuickBooks has added while the company database lacks the answer must be found again by the next
// push and not added a second time.
TEST_F(SyncSvrToHstPushInPrivateProgram, AnInterruptionAfterAnyRequestNeverAddsARecordTwice) {
  const std::string item = Inner(Stored("ItemInventoryRet")[0], "ListID");
  // A customer with an invoice and a vendor with a purchase order, all of them new, so that an
  // interruption can fall between a record and the one it refers to, and between the add of a
  // document and what follows it.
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
  Snapshot();
  // How many requests a whole push makes.
  const QX_Path whole = Restart(".whole");
  const size_t logged = RequestsLogged();
  ASSERT_TRUE(PushTo(whole).Ok()) << LogTail();
  const size_t requests = RequestsLogged() - logged;
  ASSERT_GT(requests, 10u);

  for (size_t k = 0; k < requests; ++k) {
    SCOPED_TRACE(k);
    const QX_Path svrDb = Restart(".run" + std::to_string(k));
    // The k-th request fails after the ones before went through; the batch
    // runs in a scope that defers writes, and the process dies then.
    mCompany.Control("pass: ProcessRequest " + std::to_string(k) + "\nfault: ProcessRequest 0x80040408 1\n");
    QX_Path crashed;
    {
      QX_Status status;
      QX_Ref<QX_DbDbTable> keepOpen = OpenAppTable(status, SvrSchema, 1900, svrDb);
      QX_DbCacheUse scope(QX_DbCacheUse::Kind::kNoWriteThrough);
      EXPECT_FALSE(PushTo(svrDb).Ok());
      // The image is taken before the scope ends. Taken afterwards, it could hold writes that a
      // process dying at this moment would not have brought to disk, and the case would test an
      // easier start.
      crashed = CrashImage(svrDb, ".crashed");
      scope.End(status);
    }
    // Goes on from the image and the company file as the failed push left them. This second push
    // has to complete what is missing and recognize what is already there.
    ASSERT_TRUE(PushTo(crashed).Ok()) << LogTail();
    EXPECT_EQ(1u, Stored("CustomerRet", "Name", "Once Co").size());
    EXPECT_EQ(1u, Stored("VendorRet", "Name", "Once Vendor").size());
    EXPECT_EQ(1u, Stored("InvoiceRet", "RefNumber", "ONCE-IN").size());
    EXPECT_EQ(1u, Stored("PurchaseOrderRet", "RefNumber", "ONCE-PO").size());
    for (const auto& row : AppRows(crashed, SvrSchema, 8100)) EXPECT_EQ("0", row.at(8104));
  }
}

// A round trip: the push makes the records in a Canadian company, then a pull into an empty
// database must give the same values as the rows the device started from. It runs once for a
// company with CA2.0 alone and once with CA3.0 as well.
TEST_F(SyncSvrToHstPushInPrivateProgram, ACanadianCompanyTakesTheDeviceRecordsAndThePullReadsThemBackAlike) {
  for (const char* versions : {"CA2.0", "CA2.0 CA3.0"}) {
    SCOPED_TRACE(versions);
    QS_TestCompany canadian(QS_TestCompany::SmallOptions(true));
    canadian.Control(std::string("versions: ") + versions + "\n");
    const std::string taxCode = Inner(StoredIn(canadian, "TaxCodeRet")[0], "ListID");
    const std::string item = Inner(StoredIn(canadian, "ItemInventoryRet")[0], "ListID");
    ScratchFolder folder;
    // Has databases of its own for each version, since the rows and ids of the first pass must not
    // be met by the second.
    const QX_Path svrDb = folder.File("Company.krv"), adminDb = folder.File("Admin.krv");
    // The US-only references hold values the Canadian grammar would refuse.
    AddAppRecord(svrDb, SvrSchema, 1900,
                 {{"RecId", "10"}, {"SyncFlags", "16"}, {"Name", "Maple Co"}, {"BillAddress_City", "Ottawa"},
                  {"BillAddress_State", "ON"}, {"SalesTaxCodeRef_ListId", taxCode},
                  {"ItemSalesTaxRef_ListId", "80000001-1100000001"}});
    AddAppRecord(svrDb, SvrSchema, 8100,
                 {{"RecId", "20"}, {"SyncFlags", "16"}, {"CustomerRef_RecId", "10"}, {"RefNumber", "CA-1"},
                  {"BillAddress_State", "ON"}, {"CustomerSalesTaxCodeRef_ListId", taxCode},
                  {"ItemSalesTaxRef_ListId", "80000001-1100000001"}, {"Signature", "sig"}, {"UserName", "marie"}});
    AddAppRecord(svrDb, SvrSchema, 8300,
                 {{"RecId", "21"}, {"SyncFlags", "16"}, {"HeaderRef_RecId", "20"}, {"LineNo", "1"}, {"ItemType", "1"},
                  {"ItemRef_ListId", item}, {"Quantity", "2"}, {"Rate", "7"}, {"SalesTaxCodeRef_ListId", taxCode}});
    // An item with a tax code, which the Canadian grammar of the push's
    // version has no element for in an item.
    const std::string income = Inner(StoredIn(canadian, "AccountRet", "AccountType", "Income")[0], "ListID");
    AddAppRecord(svrDb, SvrSchema, 4900,
                 {{"RecId", "30"}, {"SyncFlags", "16"}, {"Name", "Maple Labour"}, {"Price", "9"},
                  {"AccountRef_ListId", income}, {"SalesTaxCodeRef_ListId", taxCode}});
    QX_Status status;
    AP_SyncSvrToHst push;
    push.SyncSvrToHst(status, adminDb, svrDb, QX_Path(canadian.Path().c_str()), PTH_ProgramFolder(), 0, 1, SvrSchema);
    const std::string log = canadian.ReadFile(".log");
    ASSERT_TRUE(status.Ok()) << status.Description().c_str() << "\n" << log.substr(log.size() - std::min<size_t>(log.size(), 1500));
    // The push can end well even though QuickBooks refused single records, so the status alone
    // proves too little; the count must be 0 as well.
    EXPECT_EQ(0, push.Refused());
    EXPECT_EQ(std::string::npos, log.find("0x80040400")) << log;
    // The item must be stored without its tax code. One reference that cannot be sent must not
    // hold back the whole item.
    const std::vector<std::string> services = StoredIn(canadian, "ItemServiceRet", "Name", "Maple Labour");
    ASSERT_EQ(1u, services.size());
    EXPECT_EQ(std::string::npos, services[0].find("TaxCode")) << services[0];
    EXPECT_EQ(Inner(services[0], "ListID"), RowIn(svrDb, 4900, 30).at("ListID"));
    EXPECT_EQ("0", RowIn(svrDb, 4900, 30).at("SyncFlags"));

    // Pulled back into an empty company database: what the device made.
    AddAppRecord(adminDb, SvrSchema, 700, {{701, 1, nullptr}, {713, 1, nullptr}});
    // A user of the company who keeps every invoice.
    AddAppRecord(adminDb, SvrSchema, 300, {{301, 100, nullptr}, {305, 0, "marie"}, {307, 1, nullptr},
                                           {348, 0, nullptr}, {371, 0, nullptr}, {380, 100, nullptr},
                                           {446, 0, nullptr}});
    const QX_Path pulled = folder.File("Pulled.krv");
    AP_SyncHstToSvr().SyncHstToSvr(status, adminDb, QX_Path(canadian.Path().c_str()), pulled, PTH_ProgramFolder(), 3,
                                   1, SvrSchema, nullptr, QX_String());
    ASSERT_TRUE(status.Ok()) << status.Description().c_str();
    // The pull gives the rows RecIds of its own, so they are looked up by what both sides share:
    // the name, the document number or the QuickBooks id.
    const Texts customer = RowWhere(pulled, 1900, 1909, "Maple Co");
    ASSERT_FALSE(customer.empty());
    EXPECT_EQ(RowIn(svrDb, 1900, 10).at("ListID"), customer.at("ListID"));
    for (const char* field : {"BillAddress_City", "BillAddress_State", "SalesTaxCodeRef_ListId"})
      EXPECT_EQ(RowIn(svrDb, 1900, 10).at(field), customer.at(field)) << field;
    // The tax code the customer names is a row of the pulled company.
    const Texts pulledTaxCode = RowWhere(pulled, 6300, 6305, taxCode);
    ASSERT_FALSE(pulledTaxCode.empty());
    // The pull must translate the ListID of the tax code into the RecId that the code has in the
    // pulled database. The device's RecIds would mean nothing there.
    EXPECT_EQ(pulledTaxCode.at("RecId"), customer.at("SalesTaxCodeRef_RecId"));
    const Texts invoice = RowWhere(pulled, 8100, 8119, "CA-1");
    ASSERT_FALSE(invoice.empty());
    for (const char* field : {"TxnID", "CustomerRef_ListId", "BillAddress_State", "Signature", "UserName"})
      EXPECT_EQ(RowIn(svrDb, 8100, 20).at(field), invoice.at(field)) << field;
    // The line is found through its invoice: field 8310 of the line holds the TxnID of the header.
    const Texts line = RowWhere(pulled, 8300, 8310, invoice.at("TxnID"));
    ASSERT_FALSE(line.empty());
    for (const char* field : {"ItemRef_ListId", "Quantity", "Rate", "SalesTaxCodeRef_ListId"})
      EXPECT_EQ(RowIn(svrDb, 8300, 21).at(field), line.at(field)) << field;
    EXPECT_EQ(pulledTaxCode.at("RecId"), line.at("SalesTaxCodeRef_RecId"));
    const Texts service = RowWhere(pulled, 4900, 4910, "Maple Labour");
    ASSERT_FALSE(service.empty());
    for (const char* field : {"ListID", "Price", "AccountRef_ListId"})
      EXPECT_EQ(RowIn(svrDb, 4900, 30).at(field), service.at(field)) << field;
  }
}

// Two outcomes are told apart. A document that is not ready is logged and left for a later push,
// while the push itself succeeds; a state of the flags that must not occur ends the push with an
// error. In both the row keeps its flags.
TEST_F(SyncSvrToHstPushInPrivateProgram, RowsThatCannotGoAreKeptBackOrStopThePushWithTheirOwnText) {
  const std::string customer = Inner(Stored("CustomerRet")[0], "ListID");
  const std::string item = Inner(Stored("ItemInventoryRet")[0], "ListID");
  // Either failure or logged is set in each case below, and the other is null.
  const struct Case {
    const char* name;
    std::vector<std::pair<int32_t, Texts>> rows;
    const char* failure;  // the push's text, or null when it goes through
    const char* logged;   // a line of the log
    int32_t tableId, recId, flagsAfter;
  } cases[] = {
      {"a document without its customer",
       {{8100, {{"RecId", "20"}, {"SyncFlags", "16"}, {"RefNumber", "NOBODY"}}}},
       nullptr, "Svr->Hst <Invoice> RecId(20) names no customer and is kept back.", 8100, 20, 16},
      {"a line whose item is missing on one side",
       {{8100, {{"RecId", "20"}, {"SyncFlags", "16"}, {"CustomerRef_ListId", customer}, {"RefNumber", "HELD"}}},
        {8300, {{"RecId", "21"}, {"SyncFlags", "16"}, {"HeaderRef_RecId", "20"}, {"ItemType", "1"},
                {"ItemRef_RecId", "5"}, {"ItemRef_ListId", "\xFF"}, {"Quantity", "1"}}}},
       nullptr,
       "Svr->Hst <Invoice> RecId(20) is kept for a later push: line RecId(21): ItemRef_ListId names a record "
       "missing on the device or the desktop",
       8100, 20, 16},
      {"both flags",
       {{1900, {{"RecId", "30"}, {"SyncFlags", "48"}, {"Name", "Twice Co"}}}},
       "*** Svr->Hst for <Customer> encountered RecId(30) with both SF_PDA_NEW and SF_PDA_MOD flags set.  Please "
       "advise Melvar Support of the circumstances of this error ***",
       nullptr, 1900, 30, 48},
      {"a changed document",
       {{8100, {{"RecId", "40"}, {"SyncFlags", "32"}, {"CustomerRef_ListId", customer}, {"RefNumber", "MOD"}}}},
       "*** Svr->Hst for <Invoice> encountered RecId(40) with SF_PDA_MOD flag set.  Please advise Melvar Support "
       "of the circumstances of this error ***",
       nullptr, 8100, 40, 32},
  };
  int32_t n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new database for each case, because a row kept back would otherwise be met again by the
    // next push.
    const QX_Path svrDb = mFolder.File(("Case" + std::to_string(++n) + ".krv").c_str());
    for (const auto& row : c.rows) AddAppRecord(svrDb, SvrSchema, row.first, row.second);
    LogCapture log;
    const QX_Status status = PushTo(svrDb);
    if (c.failure) {
      EXPECT_STREQ(c.failure, status.Description().c_str());
    } else {
      EXPECT_TRUE(status.Ok()) << status.Description().c_str();
    }
    if (c.logged) { EXPECT_TRUE(log.Contains(c.logged)); }
    EXPECT_EQ(std::to_string(c.flagsAfter), RowIn(svrDb, c.tableId, c.recId).at("SyncFlags"));
  }

  // A card payment goes with the card in its memo, the card gone from the
  // row.
  AddAppRecord(mSvrDb, SvrSchema, 8900,
               std::vector<FieldSet>{{8901, 60, nullptr}, {8904, 16, nullptr}, {8910, 0, customer.c_str()},
                                     {8913, 0, "CARD-1"}, {8914, 0, "12.50"}, {8917, 0, "4111 1111 1111 1111"},
                                     {8918, 1110844800, nullptr}, {8919, 0, "Thanks"}, {8920, 0, "1"}});
  ASSERT_TRUE(Push().Ok()) << LogTail();
  const std::vector<std::string> payments = Stored("ReceivePaymentRet", "RefNumber", "CARD-1");
  ASSERT_EQ(1u, payments.size());
  EXPECT_EQ("Card No. 4111111111111111 Exp. Date 03/05 Thanks", Inner(payments[0], "Memo"));
  Texts payment = Row(8900, 60);
  EXPECT_EQ("", payment["CreditCardNumber"]);
  EXPECT_EQ("0", payment["SyncFlags"]);
  EXPECT_EQ(std::string::npos, mCompany.ReadFile(".log").find("4111 1111"));
}

// The push of a child process that is killed for real; the paths come in
// the environment.
const char kKillChildFlag[] = "AP_PUSH_KILL_CHILD";
// Skipped in a normal run. The killing case below starts this program again with the flag set and
// with a filter for this test, and the child inherits the paths through its environment.
TEST(SyncSvrToHstKillChild, Pushes) {
  if (!InChildProcess(kKillChildFlag)) GTEST_SKIP() << "runs in the killed child only";
  // The child is a new process and has to build the schemas itself; nothing set up in the parent's
  // memory reaches it.
  EnsureAppSchemas();
  QX_Status status;
  AP_SyncSvrToHst push;
  push.SyncSvrToHst(status, QX_Path(getenv("AP_PUSH_ADMIN_DB")), QX_Path(getenv("AP_PUSH_SVR_DB")),
                    QX_Path(getenv("AP_PUSH_COMPANY")), PTH_ProgramFolder(), 0, 1, SvrSchema);
  // Reached only when the push returned, which means that the kill did not happen. The failure
  // then shows up in the exit code that the parent checks.
  FAIL() << "the push was to be killed; it ended: " << status.Description().c_str();
}

// Like the interruption case, but the process really ends, so no destructor or error path of the
// push can tidy up. After the next push every record must exist once, carry its values and be
// linked to its row.
TEST_F(SyncSvrToHstPushInPrivateProgram, APushKilledAfterAnyCommittedRequestLeavesEveryRecordOnceAfterTheNext) {
  const std::string item = Inner(Stored("ItemInventoryRet")[0], "ListID");
  const std::string income = Inner(Stored("AccountRet", "AccountType", "Income")[0], "ListID");
  const std::string expense = Inner(Stored("AccountRet", "AccountType", "CostOfGoodsSold")[0], "ListID");
  const std::string asset = Inner(Stored("AccountRet", "AccountType", "OtherCurrentAsset")[0], "ListID");
  // The vendor, the items and the customer are new, and the documents below refer to them by these
  // RecIds.
  Add(6900, {{"RecId", "10"}, {"SyncFlags", "16"}, {"Name", "Kill Vendor"}});
  Add(2900, {{"RecId", "11"}, {"SyncFlags", "16"}, {"Name", "Kill Part"}, {"IncomeAccountRef_ListId", income},
             {"COGSAccount_ListId", expense}, {"AssetAccountRef_ListId", asset}});
  Add(3500, {{"RecId", "12"}, {"SyncFlags", "16"}, {"Name", "Kill Supply"}, {"Price", "4"},
             {"AccountRef_ListId", income}});
  Add(4900, {{"RecId", "13"}, {"SyncFlags", "16"}, {"Name", "Kill Labour"}, {"Price", "9"},
             {"AccountRef_ListId", income}});
  Add(1900, {{"RecId", "14"}, {"SyncFlags", "16"}, {"Name", "Kill Co"}});
  // Each document has a line of a new item and names the new customer or
  // vendor; the data-extension values go with them.
  const struct {
    int32_t tableId, lineTableId, recId, itemRecId;
    const char *party, *number;
    bool signature;
  } documents[] = {
      {8100, 8300, 20, 11, "CustomerRef_RecId", "K-IN", true},  {7300, 7500, 30, 12, "CustomerRef_RecId", "K-CM", false},
      {7700, 7900, 40, 13, "CustomerRef_RecId", "K-ES", true},  {8500, 8700, 50, 11, "VendorRef_RecId", "K-PO", false},
  };
  for (const auto& d : documents) {
    // The first letter of the party field picks the row: "VendorRef_RecId" gives vendor 10,
    // "CustomerRef_RecId" gives customer 14.
    Texts header = {{"RecId", std::to_string(d.recId)}, {"SyncFlags", "16"}, {d.party, d.party[0] == 'V' ? "10" : "14"},
                    {"RefNumber", d.number}, {"UserName", "kim"}};
    if (d.signature) header["Signature"] = "sig " + std::string(d.number);
    Add(d.tableId, header);
    // Two lines for each document, numbered after the header: 21 and 22 for header 20. The first
    // names a new item by RecId and must wait for its ListID; the second names one that QuickBooks
    // already has.
    Add(d.lineTableId, {{"RecId", std::to_string(d.recId + 1)}, {"SyncFlags", "16"},
                        {"HeaderRef_RecId", std::to_string(d.recId)}, {"LineNo", "1"}, {"ItemType", "1"},
                        {"ItemRef_RecId", std::to_string(d.itemRecId)}, {"Quantity", "2"}, {"Rate", "3"}});
    Add(d.lineTableId, {{"RecId", std::to_string(d.recId + 2)}, {"SyncFlags", "16"},
                        {"HeaderRef_RecId", std::to_string(d.recId)}, {"LineNo", "2"}, {"ItemType", "1"},
                        {"ItemRef_ListId", item}, {"Quantity", "1"}});
  }
  Add(8900, {{"RecId", "60"}, {"SyncFlags", "16"}, {"CustomerRef_RecId", "14"}, {"RefNumber", "K-RP"},
             {"TotalAmount", "5"}, {"IsAutoApply", "1"}, {"UserName", "kim"}});
  Snapshot();

  // How many requests a whole push makes.
  const QX_Path whole = Restart(".whole");
  size_t logged = RequestsLogged();
  ASSERT_TRUE(PushTo(whole).Ok()) << LogTail();
  const size_t requests = RequestsLogged() - logged;
  // The limit makes sure that the push is long enough for the kills to fall into many different
  // places.
  ASSERT_GT(requests, 20u);

  // What must be there after each run. UserName counts as one value and Signature as a second, so
  // the invoice and the estimate have 2, the other transactions 1 and the list records 0.
  const struct {
    const char *retName, *child, *text;
    int32_t tableId, recId;
    size_t values;  // data-extension values it carries
  } records[] = {
      {"VendorRet", "Name", "Kill Vendor", 6900, 10, 0},          {"ItemInventoryRet", "Name", "Kill Part", 2900, 11, 0},
      {"ItemNonInventoryRet", "Name", "Kill Supply", 3500, 12, 0}, {"ItemServiceRet", "Name", "Kill Labour", 4900, 13, 0},
      {"CustomerRet", "Name", "Kill Co", 1900, 14, 0},             {"InvoiceRet", "RefNumber", "K-IN", 8100, 20, 2},
      {"CreditMemoRet", "RefNumber", "K-CM", 7300, 30, 1},         {"EstimateRet", "RefNumber", "K-ES", 7700, 40, 2},
      {"PurchaseOrderRet", "RefNumber", "K-PO", 8500, 50, 1},      {"ReceivePaymentRet", "RefNumber", "K-RP", 8900, 60, 1},
  };
  // These two paths are the same for every run; the path of the company database changes with each
  // kill and is set in the loop.
  SetEnvironmentVariableA("AP_PUSH_ADMIN_DB", mAdminDb.c_str());
  SetEnvironmentVariableA("AP_PUSH_COMPANY", mCompany.Path().c_str());
  // Each kill starts a process of its own: CI's size kills after every other
  // request and the last, spread over every table the push goes through;
  // the full size after each.
  const size_t every = HarnessSize(2, 1);
  for (size_t k = 1; k <= requests; ++k) {
    // With a step of 2 this keeps k = 1, 3, 5 and so on, and the second condition adds the last
    // request when its number is even.
    if ((k - 1) % every != 0 && k != requests) continue;
    SCOPED_TRACE("killed after request " + std::to_string(k));
    const QX_Path svrDb = Restart(".kill" + std::to_string(k));
    // The first k - 1 requests pass and the k-th ends the process. For k = 1 nothing passes before
    // it.
    mCompany.Control("pass: ProcessRequest " + std::to_string(k - 1) + "\nfault: ProcessRequest exit 1\n");
    SetEnvironmentVariableA("AP_PUSH_SVR_DB", svrDb.c_str());
    logged = RequestsLogged();
    // The exit code tells the intended kill from a test that ran to its end, which returns 0 or 1.
    ASSERT_EQ(0x51ul, RunInChildProcess("SyncSvrToHstKillChild.*", kKillChildFlag)) << LogTail();
    // Exactly k logged requests prove that the child died at the place meant, and not before or
    // after it.
    ASSERT_EQ(k, RequestsLogged() - logged) << LogTail();
    // The next push runs in this process and must not be ended by the same control text.
    mCompany.Control("");

    ASSERT_TRUE(PushTo(svrDb).Ok()) << LogTail();
    for (const auto& r : records) {
      SCOPED_TRACE(r.text);
      const std::vector<std::string> stored = Stored(r.retName, r.child, r.text);
      ASSERT_EQ(1u, stored.size());
      EXPECT_EQ(r.values, CountOf(stored[0], "<DataExtRet>")) << stored[0];
      const Texts row = RowIn(svrDb, r.tableId, r.recId);
      // Transactions are known by a TxnID and list records by a ListID. In the table above each
      // transaction has at least one value, so the count of values picks the key.
      const char* key = r.values || r.tableId == 8900 ? "TxnID" : "ListID";
      EXPECT_EQ(Inner(stored[0], key), row.at(key));
      EXPECT_EQ("0", row.at("SyncFlags"));
    }
  }
  SetEnvironmentVariableA("AP_PUSH_SVR_DB", nullptr);
}

// Ten invoices, the fifth of which names a customer that QuickBooks does not have. The other nine
// must go in the same push, and the refused one must go by itself once the customer is back.
TEST_F(SyncSvrToHstPushInPrivateProgram, ARefusedRecordKeepsItsFlagsAndTheRestGoOn) {
  const std::vector<std::string> customers = Stored("CustomerRet");
  // A customer with a real ListID, so that the reference can be broken for the first push and
  // mended for the second without touching the invoice's row.
  const std::string missing = Inner(customers[3], "ListID");
  for (int32_t i = 0; i < 10; ++i) {
    const std::string recId = std::to_string(100 + 10 * i);
    Add(8100, {{"RecId", recId}, {"SyncFlags", "16"}, {"RefNumber", "R-" + std::to_string(i)},
               {"CustomerRef_ListId", i == 4 ? missing : Inner(customers[0], "ListID")}});
    Add(8300, {{"RecId", std::to_string(101 + 10 * i)}, {"SyncFlags", "16"}, {"HeaderRef_RecId", recId},
               {"ItemType", "12"}, {"Desc", "Note"}, {"Amount", "2"}});
  }
  // QuickBooks lacks the customer of R-4 for now.
  auto renameCustomer = [&](const std::string& from, const std::string& to) {
    QS_CompanyStore store(mCompany.Path());
    std::string error;
    ASSERT_TRUE(store.Load(error)) << error;
    for (QS_XmlDoc::NodeId record : store.Records("CustomerRet")) {
      QS_XmlDoc::NodeId id = store.Doc().Child(record, "ListID");
      if (store.Doc().Text(id) == from) store.Doc().SetText(id, to);
    }
    store.MarkModified();
    ASSERT_TRUE(store.Save(error)) << error;
  };
  renameCustomer(missing, "GONE-1");

  LogCapture log;
  // Runs the push through the step and not through the push object, so that the refusal count
  // handed on by the step is tested as well.
  AP_SyncStep step;
  step.kind = AP_SyncStep::kSvrToHst;
  step.adminDbPath = mAdminDb;
  step.svrDbPath = mSvrDb;
  step.qbFilePath = QX_Path(mCompany.Path().c_str());
  step.companyRecId = 1;
  QX_Status status;
  step.Run(status, SvrSchema, UsrSchema, nullptr);
  ASSERT_TRUE(status.Ok()) << status.Description().c_str() << "\n" << LogTail();
  // A refused record is counted but does not make the step fail: the status above is a success.
  EXPECT_EQ(1, step.refused);
  for (int32_t i = 0; i < 10; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(i == 4 ? 0u : 1u, Stored("InvoiceRet", "RefNumber", ("R-" + std::to_string(i)).c_str()).size());
    // Invoice i has RecId 100 + 10 * i, so the refused one, with i = 4, is row 140. It keeps its
    // 16 and so remains marked as new.
    EXPECT_EQ(i == 4 ? "16" : "0", Row(8100, 100 + 10 * i)["SyncFlags"]);
  }
  EXPECT_TRUE(log.Contains("Svr->Hst <Invoice> RecId(140) refused by QuickBooks with statusCode(3140): There is an "
                           "invalid reference to QuickBooks Customer"));

  // Once QuickBooks has the customer, the next push sends the invoice.
  renameCustomer("GONE-1", missing);
  QX_Status again;
  // The same step runs again, so refused must start anew at 0 and not add to the 1 of the first
  // run. The nine accepted invoices have no flags left, and only R-4 is still to be sent.
  step.Run(again, SvrSchema, UsrSchema, nullptr);
  ASSERT_TRUE(again.Ok()) << again.Description().c_str() << "\n" << LogTail();
  EXPECT_EQ(0, step.refused);
  EXPECT_EQ(1u, Stored("InvoiceRet", "RefNumber", "R-4").size());
  EXPECT_EQ("0", Row(8100, 140)["SyncFlags"]);
}

// How the next name is formed. An underscore with two characters at the end is taken as a counter
// when they read as a number above zero, and is raised by one; otherwise "_01" is added. "Acme_99"
// goes on to "Acme_100", whose three digits no longer count as a counter, so "Acme_100_01"
// follows. "Acme_1x" reads as 1 and becomes "Acme_02", while "Acme_x1" and "Acme_00" read as zero
// and get a new suffix.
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
