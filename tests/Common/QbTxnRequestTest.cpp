// Add and modify requests built from company records: which fields go for
// which SyncFlags, aggregates, lines, booleans, either-or pairs, and what the
// stand-in makes of them.
#include "AP_AccessQbXml.h"
#include "AP_QbTxnRequest.h"
#include "AP_SyncSvrHstHelper.h"
#include "AppDbFixture.h"
#include "AppSchemas.h"
#include "PrivateProgram.h"
#include "QS_TestCompany.h"
#include "QXXML_Document.h"
#include "QX_Buffer.h"
#include "QX_DateTime.h"
#include "QX_DbDbTable.h"
#include "QX_FieldValue.h"
#include "QX_Record.h"
#include "QX_Status.h"
#include "QX_XmlSchema.h"
#include "TestHooks.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// A record of the company table holding every field (as records read from
// the database do), the given ones set from text.
QX_Ref<QX_Record> CompanyRecord(QX_DbTable* table, const std::map<std::string, std::string>& values) {
  QX_Ref<QX_Record> record(QX_NEW QX_Record(table));
  // Passing true makes the record hold each schema field even where the caller gives no value. The
  // tests rely on this when they call FieldFind("SyncFlags")->SetInt32 and the like without a null
  // check.
  for (auto it = table->SchemaTable()->FieldIter(); it.Current(); it.Next()) record->FieldBySchemaField(it.Current(), true);
  for (const auto& value : values) {
    QX_FieldValue* field = record->FieldFind(value.first.c_str());
    // A name the table does not have fails the test here but does not stop the helper, because
    // gtest's ASSERT macros need a void function and this one returns the record. The check below
    // then keeps the null field from being used.
    EXPECT_NE(nullptr, field) << value.first;
    if (field) {
      EXPECT_TRUE(field->SetAsString(value.second.c_str(), true)) << value.first;
    }
  }
  return record;
}

// Stores line rows made on a device (SyncFlags 0x10).
template <size_t N>
void InsertNewLines(QX_DbDbTable* lines, const std::map<std::string, std::string> (&rows)[N]) {
  for (const auto& row : rows) {
    QX_Ref<QX_Record> line = CompanyRecord(lines, row);
    // Set after the row's own values, so it replaces a SyncFlags the row might give.
    line->FieldFind("SyncFlags")->SetInt32(0x10);
    QX_Status status;
    lines->Insert(status, line.Get());
    // A failed ASSERT leaves only this helper: the later rows are not stored, but the calling test
    // goes on.
    ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  }
}

// Builds one request element without a session and without sending it. Table and kind give the
// element name through MessageAndElement, the name becomes the root of a new document, and
// BuildElement fills that root from the record. For table 1900, kind 0 gives CustomerAdd and kind
// 2 gives CustomerMod. The database path is needed because a document's lines are stored rows and
// not part of its record.
std::string Built(const QX_Path& dbPath, int32_t tableId, int32_t kind, QX_Record* record) {
  QX_XmlSchemaTable* table = SvrSchema.FindTable(tableId);
  QX_String elementName;
  table->MessageAndElement(kind, elementName);
  QXXML::Document document;
  document.SetRoot(new QXXML::Node(elementName.c_str()));
  QX_Status status;
  AP_QbTxnRequest::BuildElement(status, dbPath, document.Root(), table, record);
  EXPECT_TRUE(status.Ok()) << status.Description().c_str();
  QX_Buffer text;
  document.WriteText(text, false);
  // The length is passed along, so the result does not depend on a closing zero byte in the
  // buffer.
  return std::string(reinterpret_cast<const char*>(text.Data()), text.Length());
}

std::string ReadTrace(const char* name) {
  char module[MAX_PATH];
  GetModuleFileNameA(nullptr, module, MAX_PATH);
  std::string path(module);
  // Swaps the program's file name for the trace's: with C:\t\run.exe the last backslash is at 4,
  // so the first 5 characters, C:\t\, are kept. Without a backslash, npos + 1 wraps to 0 and the
  // bare name is used.
  path = path.substr(0, path.find_last_of('\\') + 1) + name;
  std::string text, error;
  // Neither the result nor the error text is looked at, so a trace that could not be read shows up
  // only in what the caller expects of the text.
  QS_File::Read(path, text, error);
  return text;
}

// Gives each test its own scratch folder and database path, so rows stored by one test are not
// seen by the next. The schemas are set up before anything is looked up in SvrSchema, and a table
// is opened only when a test asks for it through Table.
class TxnRequest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureAppSchemas();
    mPath = mFolder.File("Company.krv");
  }
  QX_Ref<QX_DbDbTable> Table(int32_t tableId) {
    QX_Status status;
    QX_Ref<QX_DbDbTable> table = OpenAppTable(status, SvrSchema, tableId, mPath);
    EXPECT_TRUE(status.Ok()) << status.Description().c_str();
    // The fixture keeps its own reference, so a table stays open for the whole test even if the
    // caller drops the one returned.
    mTables.push_back(table);
    return table;
  }
  ScratchFolder mFolder;
  QX_Path mPath;
  // Declared after mFolder because members are destroyed in reverse order: the table references go
  // first, then the path, and the folder last.
  std::vector<QX_Ref<QX_DbDbTable>> mTables;
};

TEST_F(TxnRequest, ACustomerIsSentWithTheFieldsOfItsRequestKind) {
  QX_Ref<QX_DbDbTable> customers = Table(1900);
  const std::map<std::string, std::string> values = {
      {"RecId", "7"},           {"ListID", "80000007-1"},     {"EditSequence", "1100000007"},
      {"Name", "A&B <Ltd>"},    {"IsActive", "1"},            {"CompanyName", "Acme"},
      {"BillAddress_City", "Oslo"}, {"Phone", "555"},          {"SalesTaxCodeRef_ListId", "TAX"},
      {"JobStatus", "4"},       {"Notes", "not sent"},
  };
  QX_Ref<QX_Record> record = CompanyRecord(customers.Get(), values);
  // 0x10 goes with kind 0 here, the add. ListID, EditSequence and Notes have values in the record
  // and still must not appear in the expected text.
  record->FieldFind("SyncFlags")->SetInt32(0x10);
  QX_DateTime start;
  start.ParseDate("2024-03-05");
  // The field holds a date as the number GetTime returns, so the text is parsed first. The request
  // has to turn that number back into 2024-03-05.
  record->FieldFind("JobStartDate")->SetInt32(start.GetTime());
  // An underscore in a field name becomes nesting: BillAddress_City goes as City inside
  // BillAddress. JobStatus 4 goes as the word InProgress, and fields left empty, such as
  // ParentRef, are not sent at all.
  EXPECT_EQ("<CustomerAdd><Name>A&amp;B &lt;Ltd&gt;</Name><IsActive>true</IsActive><CompanyName>Acme</CompanyName>"
            "<BillAddress><City>Oslo</City></BillAddress><Phone>555</Phone>"
            "<SalesTaxCodeRef><ListID>TAX</ListID></SalesTaxCodeRef><JobStatus>InProgress</JobStatus>"
            "<JobStartDate>2024-03-05</JobStartDate></CustomerAdd>",
            Built(mPath, 1900, 0, record.Get()));
  // The same record with 0x20 and kind 2 gives the change request. ListID and EditSequence now
  // lead, while IsActive, the tax code, the job status and the job start date drop out although
  // their values are unchanged.
  record->FieldFind("SyncFlags")->SetInt32(0x20);
  EXPECT_EQ("<CustomerMod><ListID>80000007-1</ListID><EditSequence>1100000007</EditSequence>"
            "<Name>A&amp;B &lt;Ltd&gt;</Name><CompanyName>Acme</CompanyName><BillAddress><City>Oslo</City></BillAddress>"
            "<Phone>555</Phone></CustomerMod>",
            Built(mPath, 1900, 2, record.Get()));
  // Any other SyncFlags value sends every field; job states outside 1-6 none.
  record->FieldFind("SyncFlags")->SetInt32(0x11);
  record->FieldFind("JobStatus")->SetInt32(7);
  const std::string all = Built(mPath, 1900, 0, record.Get());
  EXPECT_NE(std::string::npos, all.find("<Notes>not sent</Notes>")) << all;
  // With 0x11 even an empty reference goes out, as an element with an empty ListID; with 0x10 it
  // was left out.
  EXPECT_NE(std::string::npos, all.find("<ParentRef><ListID></ListID></ParentRef>")) << all;
  EXPECT_EQ(std::string::npos, all.find("<JobStatus>")) << all;
}

TEST_F(TxnRequest, AnInvoiceCarriesItsLinesAfterItsOwnFields) {
  QX_Ref<QX_DbDbTable> invoices = Table(8100);
  QX_Ref<QX_DbDbTable> lines = Table(8300);
  // SyncFlags is given as text and so in decimal: 16 is the 0x10 of a new record. IsFinanaceCharge
  // is set to 1 to show that it does not get into the add request.
  QX_Ref<QX_Record> invoice = CompanyRecord(invoices.Get(), {{"RecId", "20"}, {"SyncFlags", "16"},
                                                             {"CustomerRef_ListId", "C1"}, {"RefNumber", "1001"},
                                                             {"Memo", "Thanks"}, {"IsFinanaceCharge", "1"}});
  QX_DateTime date;
  date.ParseDate("2024-03-05");
  invoice->FieldFind("TxnDate")->SetInt32(date.GetTime());
  // Each row tries one rule. Row 21 has no RateOrPercent value and sends its Rate. Row 22, with
  // ItemType 10, sends only its ItemRef, so its Amount of 5 stays out. Row 23 has RateOrPercent 1
  // and sends RatePercent 10 in place of Rate 3. Row 24 belongs to header 99 and must not be
  // picked up for invoice 20.
  const std::map<std::string, std::string> rows[] = {
      {{"RecId", "21"}, {"HeaderRef_RecId", "20"}, {"ItemType", "1"}, {"ItemRef_ListId", "I1"},
       {"Desc", "Widget"}, {"Quantity", "2"}, {"Rate", "2.5"}, {"Amount", "5"}},
      {{"RecId", "22"}, {"HeaderRef_RecId", "20"}, {"ItemType", "10"}, {"ItemRef_ListId", "SUB"}, {"Amount", "5"}},
      {{"RecId", "23"}, {"HeaderRef_RecId", "20"}, {"ItemType", "1"}, {"ItemRef_ListId", "I2"},
       {"RateOrPercent", "1"}, {"Rate", "3"}, {"RatePercent", "10"}},
      {{"RecId", "24"}, {"HeaderRef_RecId", "99"}, {"ItemRef_ListId", "OTHER"}},
  };
  InsertNewLines(lines.Get(), rows);
  // Rate 2.5 and Amount 5 are filled up to two decimals, while Quantity 2 stays as it is.
  // IsPending and IsToBePrinted were given no value and still go, as false.
  EXPECT_EQ("<InvoiceAdd><CustomerRef><ListID>C1</ListID></CustomerRef><TxnDate>2024-03-05</TxnDate>"
            "<RefNumber>1001</RefNumber><IsPending>false</IsPending><Memo>Thanks</Memo>"
            "<IsToBePrinted>false</IsToBePrinted>"
            "<InvoiceLineAdd><ItemRef><ListID>I1</ListID></ItemRef><Desc>Widget</Desc><Quantity>2</Quantity>"
            "<Rate>2.50</Rate><Amount>5.00</Amount></InvoiceLineAdd>"
            "<InvoiceLineAdd><ItemRef><ListID>SUB</ListID></ItemRef></InvoiceLineAdd>"
            "<InvoiceLineAdd><ItemRef><ListID>I2</ListID></ItemRef><RatePercent>10</RatePercent></InvoiceLineAdd>"
            "</InvoiceAdd>",
            Built(mPath, 8100, 0, invoice.Get()));
}

TEST_F(TxnRequest, ADocumentWithoutLinesCarriesNoLineElement) {
  QX_Ref<QX_DbDbTable> invoices = Table(8100);
  // The lines table is opened but gets no rows, so looking for the lines of header 20 finds
  // nothing.
  QX_Ref<QX_DbDbTable> lines = Table(8300);
  QX_Ref<QX_Record> invoice =
      CompanyRecord(invoices.Get(), {{"RecId", "20"}, {"SyncFlags", "16"}, {"CustomerRef_ListId", "C1"}});
  const std::string built = Built(mPath, 8100, 0, invoice.Get());
  // The name is searched for without its angle bracket, so an empty or self-closing line element
  // would be caught too.
  EXPECT_EQ(std::string::npos, built.find("InvoiceLineAdd")) << built;
}

TEST_F(TxnRequest, NumbersCarryNoMoreDecimalsThanTheirElementTakes) {
  QX_Ref<QX_DbDbTable> items = Table(2900);
  // Item's TotalValue keeps five decimals but is an amount in qbXML; its
  // SalesPrice is a price, which takes five. SyncFlags 0x11 sends both.
  const struct {
    const char *totalValue, *salesPrice, *sentTotal, *sentPrice;
  } cases[] = {
      {"12.34567", "1.23456", "<TotalValue>12.35</TotalValue>", "<SalesPrice>1.23456</SalesPrice>"},
      {"-0.005", "2", "<TotalValue>-0.01</TotalValue>", "<SalesPrice>2.00</SalesPrice>"},
      {"2.00499", "0.5", "<TotalValue>2.00</TotalValue>", "<SalesPrice>0.50</SalesPrice>"},
      {"7.1", "3.1", "<TotalValue>7.10</TotalValue>", "<SalesPrice>3.10</SalesPrice>"},
  };
  for (const auto& c : cases) {
    QX_Ref<QX_Record> item = CompanyRecord(
        items.Get(), {{"RecId", "5"}, {"SyncFlags", "17"}, {"TotalValue", c.totalValue}, {"SalesPrice", c.salesPrice}});
    const std::string built = Built(mPath, 2900, 0, item.Get());
    EXPECT_NE(std::string::npos, built.find(c.sentTotal)) << c.totalValue << ": " << built;
    EXPECT_NE(std::string::npos, built.find(c.sentPrice)) << c.salesPrice << ": " << built;
  }
}

}  // namespace

namespace {

// Each writes its trace files into the program folder.

class TxnRequestSendInPrivateProgram : public TxnRequest {
 protected:
  void SetUp() override {
    TxnRequest::SetUp();
  }
  // Fills a request as a caller would and sends it. EditSequence and the two times start with
  // values that no real answer should give, so a test can tell whether Send replaced them. The key
  // starts as the record's own, and the record's RecId becomes the requestID seen in the trace.
  AP_QbTxnRequest Send(QX_Status& status, int32_t tableId, int32_t kind, QX_Record* record) {
    AP_QbTxnRequest request;
    request.mTableId = tableId;
    request.mKind = kind;
    request.mRequestId = GetRecIdOf(record);
    request.mKey = AP_SyncSvrHstHelper().GetKey(SvrSchema.FindTable(tableId), record);
    request.mEditSequence = "0";
    request.mTimeCreated = request.mTimeModified = "2000-01-01";
    request.Send(status, mSession, mPath, SvrSchema.FindTable(tableId), record);
    return request;
  }
  static int32_t GetRecIdOf(QX_Record* record) { return record->FieldFind("RecId")->GetInt32(); }

  QS_TestCompany mCompany;
  // Must stay below mCompany: members are initialised in the order they are declared, and this one
  // reads the company's path. It is also destroyed first, while the company still exists.
  AP_AccessQbXml mSession{"Zell Technologies", "MelvarAdmin", 2, QX_Path(mCompany.Path().c_str())};
};

TEST_F(TxnRequestSendInPrivateProgram, ANewCustomerIsAddedAndAStaleChangeIsReportedBack) {
  QX_Ref<QX_DbDbTable> customers = Table(1900);
  QX_Ref<QX_Record> record = CompanyRecord(
      customers.Get(), {{"RecId", "7"}, {"SyncFlags", "16"}, {"Name", "A&B <Ltd>"}, {"IsActive", "1"},
                        {"CompanyName", "Acme"}, {"BillAddress_City", "Oslo"}, {"JobStatus", "2"}});
  QX_Status status;
  LogCapture log;
  AP_QbTxnRequest added = Send(status, 1900, 0, record.Get());
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  // Two results are checked apart: status tells whether the exchange worked, mStatusCode what
  // QuickBooks answered to the request.
  EXPECT_EQ(0, added.mStatusCode) << added.mStatusMessage.c_str();
  EXPECT_NE("", std::string(added.mKey.c_str()));
  EXPECT_NE("0", std::string(added.mEditSequence.c_str()));
  EXPECT_NE("2000-01-01", std::string(added.mTimeCreated.c_str()));
  EXPECT_NE(std::string::npos, mCompany.ReadFile(".log").find("<Name>A&amp;B &lt;Ltd&gt;</Name>"));
  EXPECT_NE(std::string::npos, ReadTrace("QB_TxnReq.xml").find("<CustomerAddRq requestID=\"7\">"));
  EXPECT_NE(std::string::npos, ReadTrace("QB_TxnResp.xml").find("<CustomerRet>"));

  // A change made against an older EditSequence.
  record->FieldFind("SyncFlags")->SetInt32(0x20);
  // The change has to name the customer just added, so the key from the first answer is put into
  // the record. EditSequence 1 then differs from the one the company holds.
  record->FieldFind("ListID")->SetString(added.mKey);
  record->FieldFind("EditSequence")->SetString("1");
  AP_QbTxnRequest stale = Send(status, 1900, 2, record.Get());
  // A refused change is not a failed send: status stays Ok, the refusal is in mStatusCode and
  // mStatusMessage, and the key is still the one that was sent.
  EXPECT_TRUE(status.Ok()) << status.Description().c_str();
  EXPECT_EQ(3200, stale.mStatusCode);
  EXPECT_NE("", std::string(stale.mStatusMessage.c_str()));
  EXPECT_EQ(std::string(added.mKey.c_str()), stale.mKey.c_str());
  EXPECT_TRUE(log.Contains("TxnRequest failed on send to QuickBooks."));
}

// XML 1.0 allows no character below 0x20 except tab, line feed and carriage return, not even as an
// escape. The byte 1 therefore has to be dropped before sending, and the rest of the name, Bell,
// still goes through.
TEST_F(TxnRequestSendInPrivateProgram, AControlByteInAFieldNeverReachesQuickBooks) {
  QX_Ref<QX_DbDbTable> customers = Table(1900);
  QX_Ref<QX_Record> record =
      CompanyRecord(customers.Get(), {{"RecId", "8"}, {"SyncFlags", "16"}, {"Name", "Bell\x01"}});
  QX_Status status;
  AP_QbTxnRequest added = Send(status, 1900, 0, record.Get());
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  EXPECT_EQ(0, added.mStatusCode) << added.mStatusMessage.c_str();
  EXPECT_NE(std::string::npos, mCompany.ReadFile(".log").find("<Name>Bell</Name>"));
}

}  // namespace

namespace {

// The ListID of the first record of the kind whose child has the text.
std::string StoredListId(const QS_TestCompany& company, const char* retName, const char* child, const char* text) {
  QS_CompanyStore store(company.Path());
  std::string error;
  EXPECT_TRUE(store.Load(error)) << error;
  for (QS_XmlDoc::NodeId record : store.Records(retName)) {
    if (store.Doc().ChildText(record, child) == text) return store.Doc().ChildText(record, "ListID");
  }
  // No match fails the test here, where the kind and text looked for are known, and the caller
  // goes on with an empty ListID.
  ADD_FAILURE() << retName << " with " << child << " " << text;
  return std::string();
}

std::string FirstListId(const QS_TestCompany& company, const char* retName) {
  QS_CompanyStore store(company.Path());
  std::string error;
  EXPECT_TRUE(store.Load(error)) << error;
  // The check for an empty list is needed because front() on an empty vector is undefined. A kind
  // without records gives an empty string and no failure of its own.
  return store.Records(retName).empty() ? std::string() : store.Doc().ChildText(store.Records(retName).front(), "ListID");
}

TEST_F(TxnRequestSendInPrivateProgram, APurchaseOrderLineWithOnlyAPercentageGoesWithoutARate) {
  QX_Ref<QX_DbDbTable> orders = Table(8500);
  QX_Ref<QX_DbDbTable> lines = Table(8700);
  const std::string item = FirstListId(mCompany, "ItemInventoryRet");
  const std::map<std::string, std::string> rows[] = {
      {{"RecId", "51"}, {"HeaderRef_RecId", "50"}, {"LineNo", "1"}, {"ItemType", "1"}, {"ItemRef_ListId", item},
       {"Quantity", "2"}, {"RatePercent", "12.5"}},
      {{"RecId", "52"}, {"HeaderRef_RecId", "50"}, {"LineNo", "2"}, {"ItemType", "1"}, {"ItemRef_ListId", item},
       {"Quantity", "1"}, {"Rate", "3.25"}},
  };
  // Stored before the order is sent, since Send takes only the order's record and finds the lines
  // through HeaderRef_RecId 50.
  InsertNewLines(lines.Get(), rows);
  QX_Ref<QX_Record> order = CompanyRecord(
      orders.Get(), {{"RecId", "50"}, {"SyncFlags", "16"}, {"VendorRef_ListId", FirstListId(mCompany, "VendorRet")}});
  QX_Status status;
  LogCapture log;
  AP_QbTxnRequest added = Send(status, 8500, 0, order.Get());
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  EXPECT_EQ(0, added.mStatusCode) << added.mStatusMessage.c_str() << mCompany.ReadFile(".log");
  const std::string sent = ReadTrace("QB_TxnReq.xml");
  // Both lines must be there, which also proves that the trace was read; only then does the
  // missing RatePercent below mean anything.
  EXPECT_EQ(2u, CountOf(sent, "<PurchaseOrderLineAdd>")) << sent;
  EXPECT_EQ(std::string::npos, sent.find("RatePercent")) << sent;
  EXPECT_NE(std::string::npos, sent.find("<Rate>3.25</Rate>")) << sent;
  EXPECT_TRUE(log.Contains("Purchase order line RecId(51) goes to QuickBooks without its rate percentage 12.5"));
}

TEST_F(TxnRequestSendInPrivateProgram, EveryBooleanAndOneMemberOfEachChoiceIsAccepted) {
  QX_Ref<QX_DbDbTable> vendors = Table(6900);
  QX_Ref<QX_Record> vendor = CompanyRecord(vendors.Get(), {{"RecId", "31"}, {"SyncFlags", "16"}, {"Name", "Vendor Q"},
                                                           {"IsActive", "1"}, {"IsVendorEligibleFor1099", "0"}});
  QX_Status status;
  AP_QbTxnRequest added = Send(status, 6900, 0, vendor.Get());
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  EXPECT_EQ(0, added.mStatusCode) << added.mStatusMessage.c_str();
  EXPECT_NE(std::string::npos, mCompany.ReadFile(".log").find("<IsVendorEligibleFor1099>false</IsVendorEligibleFor1099>"));

  const std::string income = StoredListId(mCompany, "AccountRet", "AccountType", "Income");
  const std::string expense = StoredListId(mCompany, "AccountRet", "AccountType", "CostOfGoodsSold");
  QX_Ref<QX_DbDbTable> items = Table(3500);
  // Every item below carries the fields of both forms, a Price and a PricePercent, so only the two
  // kind fields can decide what goes. SalesOrAndPurchase 1 picks SalesAndPurchase; with 0,
  // PriceOrPercent 0 sends the price and 1 the percentage.
  const struct {
    const char *name, *salesAndPurchase, *priceOrPercent, *sent, *notSent;
  } cases[] = {
      {"Both forms A", "1", "0", "<SalesAndPurchase>", "<SalesOrPurchase>"},
      {"Both forms B", "0", "0", "<Price>4.00</Price>", "<SalesAndPurchase>"},
      {"Both forms C", "0", "1", "<PricePercent>5</PricePercent>", "<Price>"},
  };
  int32_t recId = 40;
  for (const auto& c : cases) {
    // The increment comes first, so the three items get RecId 41, 42 and 43.
    QX_Ref<QX_Record> item = CompanyRecord(
        items.Get(), {{"RecId", std::to_string(++recId)}, {"SyncFlags", "16"}, {"Name", c.name}, {"Desc", "Plain"},
                      {"Price", "4"}, {"PricePercent", "5"}, {"AccountRef_ListId", income}, {"SalesDesc", "Sold"},
                      {"SalesPrice", "6"}, {"IncomeAccountRef_ListId", income}, {"PurchaseDesc", "Bought"},
                      {"PurchaseCost", "3"}, {"ExpenseAccountRef_ListId", expense},
                      {"SalesOrAndPurchase", c.salesAndPurchase}, {"PriceOrPercent", c.priceOrPercent}});
    AP_QbTxnRequest request = Send(status, 3500, 0, item.Get());
    const std::string log = mCompany.ReadFile(".log");
    // Shows at most the last 900 characters of the log: with 5000 characters the cut is at 4100,
    // and with 300 the smaller size makes it 0 and the whole log is shown.
    ASSERT_TRUE(status.Ok()) << status.Description().c_str() << log.substr(log.size() - std::min<size_t>(log.size(), 900));
    EXPECT_EQ(0, request.mStatusCode) << c.name << ": " << request.mStatusMessage.c_str();
    // Read after each send, because the trace holds the latest request only: case A sends
    // SalesAndPurchase and case B expects it to be absent.
    const std::string sent = ReadTrace("QB_TxnReq.xml");
    EXPECT_NE(std::string::npos, sent.find(c.sent)) << sent;
    EXPECT_EQ(std::string::npos, sent.find(c.notSent)) << sent;
  }
}

}  // namespace
