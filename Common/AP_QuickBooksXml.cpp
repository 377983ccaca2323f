/*
 * Asks QuickBooks for company data in qbXML and turns the answers into records, cached by table. A
 * request goes out through a session; its answer passes LoadDocument, then LoadResponse, which
 * finds the message elements, then LoadRecord, which reads a record with its lines, aggregates and
 * data extensions. Closed loads single records the same way, as their elements close. Members
 * carry the state of the document being read (key, EditSequence, line counter, last record), so
 * elements must be loaded in document order. The first refused value is kept in mRefusal and fails
 * the load.
 */
#include "AP_QuickBooksXml.h"

#include "AP_AccessQbXml.h"
#include "AP_CanadianElements.h"
#include "AP_DataExtOwners.h"
#include "AP_FieldNames.h"
#include "AP_ItemFieldIds.h"
#include "AP_Path.h"
#include "AP_QbAnswerStatus.h"
#include "AP_QbAnswerValue.h"
#include "AP_Schema.h"
#include "AP_SyncUtility.h"
#include "AP_TxnFieldIds.h"
#include "QXXML_Document.h"
#include "QXXML_Node.h"
#include "QX_Buffer.h"
#include "QX_FieldValue.h"
#include "QX_Log.h"
#include "QX_Msg.h"
#include "QX_Record.h"
#include "QX_XmlSchema.h"

#include <algorithm>
#include <cstring>

using namespace AP_FieldId;

namespace {

const char kAppId[] = "Zell Technologies";
const char kAppName[] = "MelvarAdmin";

// AccountType of Account and JobStatus of Customer, searched from the top.
const struct {
  const char* text;
  // The numbers of the two enumerations overlap (Bank and Awarded are both 3), so a value can be
  // read back only together with its field. The words differ, so one search by text serves both.
  int32_t value;
} kEnumeration[] = {
    {"AccountsPayable", 1},  {"AccountsReceivable", 2}, {"Bank", 3},
    {"CostOfGoodsSold", 4},  {"CreditCard", 5},         {"Equity", 6},
    {"Expense", 7},          {"FixedAsset", 8},         {"Income", 9},
    {"LongTermLiability", 10}, {"OtherAsset", 11},       {"OtherCurrentAsset", 12},
    {"OtherCurrentLiability", 13}, {"OtherExpense", 14}, {"OtherIncome", 15},
    {"NonPosting", 16},      {"None", 1},               {"Pending", 2},
    {"Awarded", 3},          {"InProgress", 4},         {"Closed", 5},
    {"NotAwarded", 6},
};
// The value of OtherAsset, stored by SetField for a word that is not in the table above, so that a
// new word does not fail the load.
const int32_t kUnknownEnumeration = 11;

// Elements inside an object that start a record of a line table; groupState
// -1 means "2 when it was 1, else 0".
const struct {
  int32_t parentId;
  const char* element;
  int32_t childId;
  // 1 marks a group line, 2 the first line inside a group, 0 any other line. LoadLine acts on 2,
  // to complete the group line before the inner line replaces it as the last record.
  int32_t groupState;
} kLineChildren[] = {
    {3100, "ItemGroupLine", 3300, 0},
    {4300, "ItemSalesTaxRef", 4500, 0},
    {8100, "InvoiceLineGroupRet", 8300, 1},
    {8100, "InvoiceLineRet", 8300, 0},
    {8300, "InvoiceLineRet", 8300, -1},
    {7700, "EstimateLineGroupRet", 7900, 1},
    {7700, "EstimateLineRet", 7900, 0},
    {7900, "EstimateLineRet", 7900, -1},
    {8500, "PurchaseOrderLineGroupRet", 8700, 1},
    {8500, "PurchaseOrderLineRet", 8700, 0},
    {8700, "PurchaseOrderLineRet", 8700, -1},
    {7300, "CreditMemoLineGroupRet", 7500, 1},
    {7300, "CreditMemoLineRet", 7500, 0},
    {7500, "CreditMemoLineRet", 7500, -1},
};

// Elements whose field carries another name: the tax item of a tax group
// line, and two fields named apart from QuickBooks' elements.
const struct {
  int32_t tableId;
  const char* element;
  int32_t fieldId;
} kFieldAliases[] = {
    {4500, "ListID", ItemSalesTaxGrpLnItm::kItemSalesTaxListId},
    {8100, "IsFinanceCharge", Invoice::kIsFinanceCharge},
    {3100, "ItemDesc", ItemGroup::kDesc},
};

// A table counts as a line table when it is the child in some row of kLineChildren. Some, such as
// 8300, are parents as well, because a group line and its inner lines share one table.
bool IsLineTable(int32_t tableId) {
  for (const auto& lineChild : kLineChildren) {
    if (lineChild.childId == tableId) return true;
  }
  return false;
}

// Tables whose CustomerRef name is split into customer and job. For purchase orders this is the
// line table 8700, not the document table 8500; the other three are documents.
bool HasCustomerAndJob(int32_t tableId) {
  return tableId == 8100 || tableId == 7700 || tableId == 8700 || tableId == 7300;
}

bool Is(const QX_String& name, const char* text) { return strcmp(name.c_str(), text) == 0; }

}  // namespace

AP_QuickBooksXml::AP_QuickBooksXml()
    : mSchema(&SvrSchema),
      mCache(true),
      mGroupState(0),
      mLastRecord(nullptr),
      mLastRecordTable(nullptr),
      mLineCounter(0),
      mLineMet(false),
      mMessageTable(nullptr),
      mTakenMessage(nullptr),
      mTakenTable(nullptr),
      mTakenRow(0),
      mTakingEnded(false) {}

AP_QuickBooksXml::~AP_QuickBooksXml() {}

// Drops the pointers into the cache together with the records, so nothing refers to a record that
// is gone. Clearing mRefusal matters too: a refusal left from an earlier load would make
// LoadRecord fail each record of the next one. The lookups in mFields and mRules depend on the
// schema alone and stay.
void AP_QuickBooksXml::EmptyCache() {
  mFilling.clear();
  mCache.RemoveAll();
  mTakenRecords.clear();
  mRefusal.Empty();
  mLastRecord = nullptr;
  mLastRecordTable = nullptr;
}

// Returns null when nothing of the table has been loaded since the cache was last emptied.
AP_QbTableCache* AP_QuickBooksXml::CachedRecords(int32_t tableId) const {
  for (int32_t i = 0; i < mCache.Count(); i++) {
    if (mCache.GetAt(i)->Table()->Id() == tableId) return mCache.GetAt(i);
  }
  return nullptr;
}

void AP_QuickBooksXml::CacheSize(int64_t& records, int64_t& bytes) const {
  records = bytes = 0;
  for (int32_t i = 0; i < mCache.Count(); i++) {
    records += mCache.GetAt(i)->Count();
    bytes += static_cast<int64_t>(mCache.GetAt(i)->Bytes());
  }
}

// Finds or creates the table's cache entry and notes it in mFilling, once however many records it
// gets, so that SealRecords seals just the entries touched since the last call.
AP_QbTableCache* AP_QuickBooksXml::Entry(QX_XmlSchemaTable* table) {
  AP_QbTableCache* entry = CachedRecords(table->Id());
  if (!entry) entry = mCache.Add(QX_NEW AP_QbTableCache(table));
  if (std::find(mFilling.begin(), mFilling.end(), entry) == mFilling.end()) mFilling.push_back(entry);
  return entry;
}

// Called after each record of a message, with its lines, has been read. The last record is
// forgotten here because its entry is sealed, so no later step may still write to it.
void AP_QuickBooksXml::SealRecords() {
  for (AP_QbTableCache* entry : mFilling) entry->Seal();
  mFilling.clear();
  mLastRecord = nullptr;
  mLastRecordTable = nullptr;
}

// Replaces whatever was cached with the company record, since the answer goes through
// LoadDocument. The session is local and ends with the call.
void AP_QuickBooksXml::CompanyQuery(QX_Status& status, const QX_Path& companyFile) {
  AP_AccessQbXml session(kAppId, kAppName, 2, companyFile);
  const QX_String prolog = session.IsVersionSupported(status);
  if (!status.Ok()) return;
  const QX_String request =
      prolog +
      "<QBXML><QBXMLMsgsRq onError=\"stopOnError\" ><CompanyQueryRq requestID=\"100\"></CompanyQueryRq>"
      "</QBXMLMsgsRq></QBXML>";
  QXU_Log("Sending Company query to QuickBooks.");
  const QX_String response = session.ProcessRequest(status, request);
  if (!status.Ok()) return;
  QXU_Log("Loading Company response from QuickBooks.");
  LoadDocument(status, response);
}

// The query is hung into a document local to this call, so the caller hands it over and must not
// use it afterwards. The prolog is put in front as plain text, since the document holds only the
// elements.
QX_String AP_QuickBooksXml::QueryRequest(const QX_String& prolog, QXXML::Node* query) {
  // Built as a document so that the texts reach QuickBooks escaped.
  QXXML::Node* root = new QXXML::Node("QBXML");
  QXXML::Node* messages = new QXXML::Node("QBXMLMsgsRq");
  messages->Attribute("onError") = "stopOnError";
  messages->AppendChild(query);
  root->AppendChild(messages);
  QXXML::Document document;
  document.SetRoot(root);
  QX_Buffer text;
  document.WriteText(text, false);
  return prolog + QX_String(reinterpret_cast<const char*>(text.Data()), text.Length());
}

// Loads through the shared cache, so records cached before the call are lost once the answer
// passes its checks. The record is emptied first, and a failure therefore leaves it without fields
// rather than with old values.
void AP_QuickBooksXml::QuerySingleObject(QX_Status& status, AP_AccessQbXml& session, QX_XmlSchemaTable* schemaTable,
                                         const QX_String& listId, QX_Record& record) {
  record.DeleteFields();
  const QX_String prolog = session.IsVersionSupported(status);
  if (!status.Ok()) return;
  const QX_String message = schemaTable->MessageName(QX_XML_QUERY_RQ);
  QXXML::Node* query = new QXXML::Node(message.c_str());
  query->Attribute("requestID") = "1";
  query->AppendChild(new QXXML::Node("ListID", listId.c_str()));
  const QX_String request = QueryRequest(prolog, query);

  const QX_String response = session.ProcessRequest(status, request);
  if (!status.Ok()) return;
  // Written before the answer is parsed, so the file also shows an answer that is then refused. If
  // the file cannot be written, the query fails.
  WriteQbXmlFile(status, response, PTH_ProgramFolder() + "QB_QuerySingleObject.xml");
  if (!status.Ok()) return;
  LoadDocument(status, response);
  if (!status.Ok()) return;

  AP_QbTableCache* loaded = CachedRecords(schemaTable->Id());
  // An answer can load without error and still bring no record of this table, so success of
  // LoadDocument is not enough.
  if (!loaded || loaded->Count() == 0) {
    status.SetDesc(QXU_Format("Unable to retrieve QuickBooks <%s> record for ListID(%s)", schemaTable->Name().c_str(),
                              listId.c_str()));
    return;
  }
  const QX_Ref<QX_Record> first = loaded->Record(0);
  for (QX_XmlSchemaFieldIter it = schemaTable->FieldIter(); it.Current(); it.Next()) {
    // The record gets a value for each field of the table, but only those present in the answer
    // are assigned. The answer's side is looked up without the second argument and may be null.
    QX_FieldValue* value = record.FieldBySchemaField(it.Current(), true);
    if (const QX_FieldValue* answer = first->FieldBySchemaField(it.Current())) value->Assign(*answer);
  }
}

// Builds one message set: the company, then the four document types from their start dates, then
// the lists. The request IDs are fixed, and 401, 402 and 412 are also tested below to leave out
// lists an edition or version does not know. Returns an empty string when a version check fails.
QX_String AP_QuickBooksXml::BuildQuery(QX_Status& status, AP_AccessQbXml& session, const QX_DateTime& creditMemosFrom,
                                       const QX_DateTime& estimatesFrom, const QX_DateTime& invoicesFrom,
                                       const QX_DateTime& purchaseOrdersFrom) const {
  // Doubles as the test for qbXML 2.0 further down: without it the OwnerID elements and the
  // assembly query are both left out.
  const bool dataExt = session.HasQbXmlVersion(status, "2.0", 0);
  // The Canadian edition has tax codes instead of sales tax codes and sales
  // tax items, and refuses a message set that asks for those.
  const bool canadian = status.Ok() && session.HasQbXmlVersion(status, nullptr, 2);
  // Each session call is made only while status is still good, so the first failure is the one the
  // caller sees.
  const QX_String prolog = status.Ok() ? session.IsVersionSupported(status) : QX_String();
  if (!status.Ok()) return QX_String();
  const QX_String userName = QXU_Format("<OwnerID>%s</OwnerID>", AP_DATAEXT_OWNER_USERNAME);
  const QX_String both = QXU_Format("<OwnerID>%s</OwnerID>", AP_DATAEXT_OWNER_SIGNATURE) + userName;
  const struct {
    const char* message;
    int32_t requestId;
    // Refers to the caller's parameter and is not a copy, which is fine because the array does not
    // outlive the call.
    const QX_DateTime& from;
    QX_String owners;
  } documents[] = {
      {"CreditMemoQueryRq", 501, creditMemosFrom, userName},
      {"EstimateQueryRq", 502, estimatesFrom, both},
      {"InvoiceQueryRq", 503, invoicesFrom, both},
      {"PurchaseOrderQueryRq", 504, purchaseOrdersFrom, userName},
  };
  static const struct {
    const char* message;
    int32_t requestId;
  } lists[] = {
      {"AccountQueryRq", 301},         {"ClassQueryRq", 302},          {"JobTypeQueryRq", 303},
      {"PaymentMethodQueryRq", 304},   {"SalesRepQueryRq", 305},       {"SalesTaxCodeQueryRq", 306},
      {"ShipMethodQueryRq", 307},      {"StandardTermsQueryRq", 308},  {"DateDrivenTermsQueryRq", 309},
      {"CustomerTypeQueryRq", 310},    {"CustomerMsgQueryRq", 311},    {"CustomerQueryRq", 312},
      {"VendorQueryRq", 313},          {"ItemSalesTaxQueryRq", 401},   {"ItemSalesTaxGroupQueryRq", 402},
      {"ItemDiscountQueryRq", 404},    {"ItemOtherChargeQueryRq", 405}, {"ItemPaymentQueryRq", 406},
      {"ItemSubtotalQueryRq", 407},    {"ItemGroupQueryRq", 403},      {"ItemInventoryQueryRq", 408},
      {"ItemServiceQueryRq", 409},     {"ItemNonInventoryQueryRq", 410}, {"VendorTypeQueryRq", 411},
      {"ItemInventoryAssemblyQueryRq", 412},
  };
  // With stopOnError QuickBooks does not go on to the requests after a failing one, so a single
  // message it does not know would cost the lists behind it.
  QX_String query = prolog + "<QBXML><QBXMLMsgsRq onError=\"stopOnError\" >"
                             "<CompanyQueryRq requestID=\"100\"></CompanyQueryRq>";
  for (const auto& document : documents) {
    // The start goes out as a day without a time: a start at 14:30 asks for documents from the
    // whole of that day, so some already loaded can come again.
    query += QXU_Format("<%s requestID=\"%d\"><TxnDateRangeFilter><FromTxnDate>%s</FromTxnDate></TxnDateRangeFilter>"
                        "<IncludeLineItems>true</IncludeLineItems>%s</%s>",
                        document.message, document.requestId, document.from.Format("%Y-%m-%d").c_str(),
                        dataExt ? document.owners.c_str() : "", document.message);
  }
  for (const auto& list : lists) {
    // Assemblies came with qbXML 2.0.
    if (list.requestId == 412 && !dataExt) continue;
    if (canadian && (list.requestId == 401 || list.requestId == 402)) continue;
    // The name is used for both the opening and the closing tag, so it is translated once, before
    // formatting.
    const QX_String message = canadian ? AP_CanadianElements::Canadian(list.message) : QX_String(list.message);
    query += QXU_Format("<%s requestID=\"%d\"><ActiveStatus>All</ActiveStatus></%s>", message.c_str(), list.requestId,
                        message.c_str());
  }
  return query + "</QBXMLMsgsRq></QBXML>";
}

// Parses and checks the answer before touching the cache, so a malformed or refused one leaves the
// earlier records in place. Once loading has begun they are gone, even if it then fails.
void AP_QuickBooksXml::LoadDocument(QX_Status& status, const QX_String& response) {
  // The parser reports through the thread's status; an error left there by earlier work would be
  // taken for one of this parse.
  QXU_ThreadStatus().Reset();
  QXXML::Document document;
  document.Parse(response.c_str(), response.Length());
  if (QXU_TakeThreadStatus(status)) return;
  AP_AccessQbXml::CheckResponseStatus(status, document.Root());
  if (!status.Ok()) return;
  EmptyCache();
  LoadResponse(status, document.Root());
}

// Loads the answer stored in the program folder, with the same order as LoadDocument: the cache is
// emptied only after the file has been parsed and its status accepted.
void AP_QuickBooksXml::LoadQueryResponse(QX_Status& status) {
  QXXML::Document document;
  document.Load(PTH_ProgramFolder() + "QB_QueryResp.xml");
  if (QXU_TakeThreadStatus(status)) return;
  if (!document.Root()) {
    status.SetDesc("*** QB_QueryResp.xml holds no XML element ***");
    return;
  }
  AP_AccessQbXml::CheckResponseStatus(status, document.Root());
  if (!status.Ok()) return;
  EmptyCache();
  LoadResponse(status, document.Root());
}

// The number of names given picks the lookup: one searches by field name, two by element and
// child, three by element, child and grandchild. A null tag ends the choice, whatever inner holds.
QX_XmlSchemaField* AP_QuickBooksXml::FindField(QX_XmlSchemaTable* table, const char* name, const char* tag,
                                                const char* inner) {
  return !tag ? table->FindFieldByName(name) : !inner ? table->FindFieldByTag(name, tag)
                                                      : table->FindFieldByTag3(name, tag, inner);
}

// Remembers each lookup, since the same few elements come with every record. The key holds the
// table's address, so the schema's tables must stay where they are while this object lives.
QX_XmlSchemaField* AP_QuickBooksXml::Field(QX_XmlSchemaTable* table, const char* name, const char* tag,
                                            const char* inner) {
  // The table's address and the names, apart by a byte no name holds.
  mFieldKey.assign(reinterpret_cast<const char*>(&table), sizeof table);
  for (const char* part : {name, tag, inner}) {
    if (!part) break;
    // The separator keeps different splits apart: without it "AB" with "C" and "A" with "BC" would
    // give the same key.
    mFieldKey += '\x01';
    mFieldKey += part;
  }
  auto known = mFields.find(mFieldKey);
  if (known != mFields.end()) return known->second;
  QX_XmlSchemaField* field = FindField(table, name, tag, inner);
  // A Canadian answer's province and tax codes fill the fields the push
  // writes them from.
  const char* usName = AP_CanadianElements::UsName(name);
  const char* usTag = AP_CanadianElements::UsName(tag);
  if (!field && (usName || usTag)) field = FindField(table, usName ? usName : name, usTag ? usTag : tag, inner);
  // A failed lookup is stored as null too, so an element without a field is searched for only
  // once.
  mFields.emplace(mFieldKey, field);
  return field;
}

// A name that the table of the current message also carries stays with that table; otherwise the
// schema decides. The result therefore depends on mMessageTable, which LoadResponse and Closed set
// when they enter a message.
QX_XmlSchemaTable* AP_QuickBooksXml::MessageTable(const char* name) const {
  // The Canadian tax codes fill the sales tax codes' table.
  if (const char* usName = AP_CanadianElements::UsName(name)) name = usName;
  return mMessageTable && mMessageTable->FindXmlName(name) >= 0 ? mMessageTable : mSchema->FindTableByMessage(name);
}

int32_t AP_QuickBooksXml::MessageRow(QX_XmlSchemaTable* table, const char* name) {
  const char* usName = AP_CanadianElements::UsName(name);
  return table->FindXmlName(usName ? usName : name);
}

// Takes a record as soon as its element closes. At depth 3 the ancestors are the root, the message
// set and the message, so the element is one record. True means it was loaded and counted. After
// the first one that cannot be taken, mTakingEnded turns away all later calls, so no record is
// taken past one that was not.
bool AP_QuickBooksXml::Closed(QXXML::Node* element, QXXML::Node* const* ancestors, int32_t depth) {
  if (depth != 3 || mTakingEnded) return false;
  QXXML::Node* message = ancestors[2];
  if (message != mTakenMessage) {
    // LoadResponse would walk into the two outer elements only when they
    // are no message of a table.
    mTakenMessage = message;
    mTakenTable = MessageTable(ancestors[0]->Name().c_str()) || MessageTable(ancestors[1]->Name().c_str())
                      ? nullptr
                      : MessageTable(message->Name().c_str());
    // Records are taken only from a message that says it found some.
    QX_Status refused;
    // At least one record is there, the one just closed, hence the count of 1.
    if (mTakenTable) AP_QbAnswerStatus::CheckQuery(refused, message, 1);
    if (!mTakenTable || !refused.Ok()) {
      mTakingEnded = true;
      return false;
    }
    mMessageTable = mTakenTable;
    mTakenRow = MessageRow(mTakenTable, message->Name().c_str());
  }
  // This status stays local: the caller learns of a failure only by the false result.
  QX_Status status;
  const bool loaded = LoadRecord(status, element, mTakenTable, mTakenRow, mTakenTable->XmlNameCount(mTakenRow));
  SealRecords();
  if (!loaded || !status.Ok()) {
    mTakingEnded = true;
    return false;
  }
  // LoadResponse adds this count to the children it still finds below the message.
  ++mTakenRecords[message];
  return true;
}

// Walks down until an element's name belongs to a table, then treats its children as records. The
// walk and the load both end at the first failure.
void AP_QuickBooksXml::LoadResponse(QX_Status& status, QXXML::Node* element) {
  const char* name = element->Name().c_str();
  QX_XmlSchemaTable* table = MessageTable(name);
  if (!table) {
    for (QXXML::Node* child = element->FirstChild(); child && status.Ok(); child = child->NextSibling())
      LoadResponse(status, child);
    return;
  }
  mMessageTable = table;
  // The records the parser handed over are no longer below the message.
  int32_t records = 0;
  auto taken = mTakenRecords.find(element);
  if (taken != mTakenRecords.end()) records = taken->second;
  for (QXXML::Node* child = element->FirstChild(); child; child = child->NextSibling()) ++records;
  AP_QbAnswerStatus::CheckQuery(status, element, records);
  if (!status.Ok()) return;
  const int32_t row = MessageRow(table, name);
  for (QXXML::Node* child = element->FirstChild(); child; child = child->NextSibling()) {
    const bool loaded = LoadRecord(status, child, table, row, table->XmlNameCount(row));
    // Sealed before the result is looked at, so an entry holding a record that failed halfway is
    // closed as well.
    SealRecords();
    if (!loaded) {
      QXU_Log("Failed to load table: %s", table->Name().c_str());
      return;
    }
  }
}

// Loads one element into a new record and, through LoadLine, its lines, so it calls itself for
// lines and again for the lines of a group. On false, status holds the reason.
bool AP_QuickBooksXml::LoadRecord(QX_Status& status, QXXML::Node* element, QX_XmlSchemaTable* table, int32_t row,
                                  int32_t nameCount) {
  QXXML::Node* named = element;
  // Name 0 of the row is the message or line element itself; the names after it are the path
  // expected below. With a count of 2 just this element is compared, with 3 its first child as
  // well, and with 1 nothing.
  for (int32_t i = 1; i < nameCount; i++) {
    const QX_String expect = table->XmlName(row, i);
    const char* usName = named ? AP_CanadianElements::UsName(named->Name().c_str()) : nullptr;
    if (!named || (named->Name() != expect && !(usName && expect == usName))) {
      QX_String text;
      QXU_MsgFormat(text, "ERR_XML_BAD_TAG", "expect", expect.c_str(), "got", element->Name().c_str(), nullptr);
      status.SetError(text, "ERR_XML_BAD_TAG");
      return false;
    }
    if (i + 1 < nameCount) named = named->FirstChild();
  }

  // The record is in the cache before its fields are read, so after a failure an incomplete one is
  // still there; callers must go by the result and not by the count.
  QX_Record* record = Entry(table)->Add(QX_NEW QX_Record());
  // Lines are loaded only inside their document (or group): every other
  // record starts a document of its own, and takes nothing of the one
  // before, whose key and EditSequence would mark its lines as another's.
  const bool document = !IsLineTable(table->Id());
  if (document) {
    mCurrentKey.Empty();
    mCurrentEditSequence.Empty();
    mLineCounter = 1;
    mGroupState = 0;
    mLineMet = false;
    // A line is named by its document's key.
    mRecordKey = "(none)";
    // Looked up ahead of the main loop so that a refusal can name the record even when the refused
    // element stands before the key.
    for (QXXML::Node* child = element->FirstChild(); child; child = child->NextSibling()) {
      if (Is(child->Name(), "ListID") || Is(child->Name(), "TxnID")) {
        mRecordKey = child->Name() + "(" + AP_QbAnswerValue::Shown(child->Text()) + ")";
        break;
      }
    }
  }
  // Loading a line moves this on to the line, so after the loop below it may point at the last
  // inner line instead of this record.
  mLastRecord = record;
  mLastRecordTable = table;
  // "2" means that no such element was met and nothing is stored; "0" stands for an amount and "1"
  // for a percentage.
  mRateKind = mPriceKind = mSalesKind = mMarkupKind = "2";

  for (QXXML::Node* child = element->FirstChild(); child; child = child->NextSibling()) {
    const QX_String& tag = child->Name();
    QX_XmlSchemaField* field = nullptr;
    bool aliased = false;
    for (const auto& alias : kFieldAliases) {
      if (alias.tableId == table->Id() && Is(tag, alias.element)) {
        field = table->FindField(alias.fieldId);
        // Set even if the field is not found, so an aliased element never falls back to the field
        // of its own name. The ListID in table 4500 must go to the tax item's field alone.
        aliased = true;
      }
    }
    if (!aliased) field = Field(table, tag.c_str());

    if (field) {
      SetField(record, table, field, child->Text());
      // The ListID of a sales tax group's line names its tax item.
      const bool key = document && (Is(tag, "ListID") || Is(tag, "TxnID"));
      const bool sequence = document && Is(tag, "EditSequence");
      // QuickBooks writes both before the lines, which take them.
      if ((key || sequence) && mLineMet) RefuseLine(table, tag.c_str());
      if (key) mCurrentKey = child->Text();
      if (sequence) mCurrentEditSequence = child->Text();
      if (Is(tag, "MarkupRatePercent")) {
        mMarkupKind = "1";
      } else if (Is(tag, "RatePercent") || Is(tag, "DiscountRatePercent")) {
        mRateKind = "1";
      } else if (Is(tag, "Rate") || Is(tag, "DiscountRate")) {
        mRateKind = "0";
      } else if (Is(tag, "MarkupRate")) {
        mMarkupKind = "0";
      }
      // An element with a field of its own is finished here and is not tried as a line or an
      // aggregate.
      continue;
    }
    if (Is(tag, "DataExtRet")) {
      LoadDataExt(child, table, record);
      continue;
    }
    bool line = false;
    for (const auto& lineChild : kLineChildren) {
      if (lineChild.parentId != table->Id() || !Is(tag, lineChild.element)) continue;
      line = true;
      if (document) {
        mLineMet = true;
        // Without a key the line could not be tied to its document, so it is not loaded. The rest
        // of the record is still read, and the refusal fails it at the end.
        if (mCurrentKey.IsEmpty()) {
          RefuseLine(table, GetSyncKeyField(table)->Name().c_str());
          break;
        }
      }
      // In a group, mGroupState is 1 when the first inner line comes, which gets 2. LoadLine
      // stores that 2, so the second inner line finds it and gets 0, as do those after it.
      const int32_t groupState = lineChild.groupState >= 0 ? lineChild.groupState : (mGroupState == 1 ? 2 : 0);
      LoadLine(status, child, mSchema->FindTable(lineChild.childId), groupState);
      if (!status.Ok()) return false;
      break;
    }
    // Elements that have no field, are no line and hold no children are passed over without an
    // error.
    if (!line && child->FirstChild()) {
      LoadAggregate(child, table, record);
    }
  }
  // The last record may be a line, yet it fits the table: those StoreKinds handles either have no
  // lines (4900, 3500, 3700, 5100) or have inner lines of the same table (7900, 8700).
  if (mLastRecord) StoreKinds(table);
  // Refusals are collected while the fields are read and turned into a failure here. For a line
  // this ends the document too, since LoadRecord stops when LoadLine has failed.
  if (!mRefusal.IsEmpty()) {
    status.SetDesc(mRefusal);
    return false;
  }
  return true;
}

void AP_QuickBooksXml::RefuseLine(QX_XmlSchemaTable* table, const char* element) {
  if (mRefusal.IsEmpty())
    mRefusal = QXU_Format("*** QuickBooks answered a line of <%s> %s before its %s; nothing of the answer was stored ***",
                          table->Name().c_str(), mRecordKey.c_str(), element);
}

void AP_QuickBooksXml::LoadLine(QX_Status& status, QXXML::Node* element, QX_XmlSchemaTable* lineTable,
                                int32_t groupState) {
  mGroupState = groupState;
  // The group line gets its number when its first inner line is met. A
  // header without an EditSequence gives its lines none: an empty one is
  // refused as none QuickBooks gives.
  const bool headerSequence = !mCurrentEditSequence.IsEmpty();
  // The last record is still the group line here; LoadRecord below replaces it with the inner
  // line, after which the group line can no longer be reached.
  if (mGroupState == 2 && mLastRecord) {
    SetFieldByName(mLastRecord, mLastRecordTable, FLD_HeaderRef_ListId, mCurrentKey);
    if (headerSequence) SetFieldByName(mLastRecord, mLastRecordTable, FLD_EditSequence, mCurrentEditSequence);
    // The test is needed although SetFieldByName skips missing fields: the counter would advance
    // even for a table without line numbers.
    if (Field(mLastRecordTable, FLD_LineNo))
      SetFieldByName(mLastRecord, mLastRecordTable, FLD_LineNo, QXU_Format("%d", mLineCounter++));
  }
  const int32_t row = lineTable->FindXmlName(element->Name().c_str());
  if (!LoadRecord(status, element, lineTable, row, lineTable->XmlNameCount(row))) return;
  // The line just loaded, or the last line inside a group.
  SetFieldByName(mLastRecord, mLastRecordTable, FLD_HeaderRef_ListId, mCurrentKey);
  // Kept apart from StoreKinds because it applies to lines of all tables; one without this field
  // ignores it.
  if (mRateKind != "2") SetFieldByName(mLastRecord, mLastRecordTable, FLD_RateOrPercent, mRateKind);
  if (headerSequence) SetFieldByName(mLastRecord, mLastRecordTable, FLD_EditSequence, mCurrentEditSequence);
  if (Field(mLastRecordTable, FLD_LineNo))
    SetFieldByName(mLastRecord, mLastRecordTable, FLD_LineNo, QXU_Format("%d", mLineCounter++));
}

// Reads an element whose values lie one or two levels down. The pair of names is tried first, such
// as CustomerRef with FullName; only when no field has that pair are the child's own children
// tried with three names.
void AP_QuickBooksXml::LoadAggregate(QXXML::Node* aggregate, QX_XmlSchemaTable* table, QX_Record* record) {
  const QX_String& name = aggregate->Name();
  for (QXXML::Node* child = aggregate->FirstChild(); child; child = child->NextSibling()) {
    const QX_String& tag = child->Name();
    if (Is(tag, "Price")) mPriceKind = "0";
    if (Is(tag, "PricePercent")) mPriceKind = "1";
    // An item with both a sales and a purchase side has no single price kind, so "2" is put back
    // and StoreKinds writes none.
    if (Is(name, "SalesAndPurchase")) {
      mSalesKind = "1";
      mPriceKind = "2";
    }
    if (Is(name, "SalesOrPurchase")) mSalesKind = "0";
    if (QX_XmlSchemaField* field = Field(table, name.c_str(), tag.c_str())) {
      SetField(record, table, field, child->Text());
      continue;
    }
    // Reached only if the table has no field for the full name itself. Colons part the levels:
    // "Garden:Shed:Roof" gives customer "Garden" and job "Roof", and the middle level is stored in
    // neither. Without a colon the whole name is the customer and no job is set.
    if (Is(name, "CustomerRef") && Is(tag, "FullName") && HasCustomerAndJob(table->Id()) && !child->Text().IsEmpty()) {
      const QX_String& fullName = child->Text();
      int32_t first = 0, last = 0;
      const bool hasJob = fullName.Find(':', &first);
      SetFieldByName(record, table, FLD_CustomerName, hasJob ? fullName.Left(first) : fullName);
      if (hasJob) {
        fullName.FindLast(':', &last);
        SetFieldByName(record, table, FLD_JobName, fullName.Mid(last + 1));
      }
    }
    for (QXXML::Node* inner = child->FirstChild(); inner; inner = inner->NextSibling()) {
      QX_XmlSchemaField* field = Field(table, name.c_str(), tag.c_str(), inner->Name().c_str());
      if (field) SetField(record, table, field, inner->Text());
    }
  }
}

// Reads all children before storing, because the owner decides which field the value belongs to.
// Extensions of other owners are ignored.
void AP_QuickBooksXml::LoadDataExt(QXXML::Node* dataExt, QX_XmlSchemaTable* table, QX_Record* record) {
  QX_String owner, value;
  for (QXXML::Node* child = dataExt->FirstChild(); child; child = child->NextSibling()) {
    if (Is(child->Name(), "OwnerID")) owner = child->Text();
    if (Is(child->Name(), "DataExtValue")) value = child->Text();
  }
  if (Is(owner, AP_DATAEXT_OWNER_SIGNATURE)) SetFieldByName(record, table, FLD_Signature, value);
  if (Is(owner, AP_DATAEXT_OWNER_USERNAME)) SetFieldByName(record, table, FLD_UserName, value);
}

// Writes the kinds gathered while the record was read, once all its elements have been seen. A
// field is left unset when its kind is still "2".
void AP_QuickBooksXml::StoreKinds(QX_XmlSchemaTable* table) {
  const int32_t id = table->Id();
  if (id == 4900 || id == 3500 || id == 3700 || id == 5100) {
    if (mPriceKind != "2") SetFieldByName(mLastRecord, table, FLD_PriceOrPercent, mPriceKind);
    if (mSalesKind != "2") SetFieldByName(mLastRecord, table, FLD_SalesOrAndPurchase, mSalesKind);
    if (mRateKind != "2") SetFieldByName(mLastRecord, table, FLD_DiscountRateOrPercent, mRateKind);
  }
  if (id == 7900 && mMarkupKind != "2")
    SetField(mLastRecord, table, table->FindField(EstimateLineItem::kMarkupRateOrPercent), mMarkupKind);
  if (id == 8700 && mMarkupKind != "2")
    SetField(mLastRecord, table, table->FindField(PurchOrderLineItem::kRateOrPercent), mMarkupKind);
}

// Does nothing when the table has no field of that name, which lets the callers treat different
// tables alike.
void AP_QuickBooksXml::SetFieldByName(QX_Record* record, QX_XmlSchemaTable* table, const char* name,
                                      const QX_String& text) {
  if (QX_XmlSchemaField* field = Field(table, name)) SetField(record, table, field, text);
}

// Works out the checks for a field on first use and keeps them, keyed by the field alone; the
// table passed must therefore be the field's own.
const AP_QuickBooksXml::ValueRule& AP_QuickBooksXml::Rule(QX_XmlSchemaTable* table, QX_XmlSchemaField* field) {
  auto known = mRules.find(field);
  if (known != mRules.end()) return known->second;
  ValueRule rule;
  // The two enumerations take words, and any word QuickBooks adds later.
  rule.enumerated = (table->Id() == 1100 && Is(field->Name(), FLD_AccountType)) ||
                    (table->Id() == 1900 && Is(field->Name(), FLD_JobStatus));
  // For a field inside an aggregate the inner element counts: with name CustomerRef and tag ListID
  // the checks are those of ListID.
  rule.element = field->Tag().IsEmpty() ? field->Name() : field->Tag();
  rule.form = AP_QbAnswerValue::FormOf(rule.element.c_str());
  rule.maxLength = AP_QbAnswerValue::MaxLength(rule.element.c_str());
  return mRules.emplace(field, rule).first->second;
}

// All element texts reach a record through here, so each is checked before it is stored. A refused
// text leaves the field untouched and does not stop the reading; LoadRecord reports it at its end.
// A null record or field is ignored.
void AP_QuickBooksXml::SetField(QX_Record* record, QX_XmlSchemaTable* table, QX_XmlSchemaField* field,
                                const QX_String& text) {
  if (!record || !field) return;
  const ValueRule& rule = Rule(table, field);
  // Enumerated fields skip the check because their text is a word, while the field stores a
  // number.
  const QX_String refusal = rule.enumerated ? QX_String() : AP_QbAnswerValue::Refusal(field, rule.form, rule.maxLength, text);
  if (!refusal.IsEmpty()) {
    // The first refusal is the one reported; nothing of the answer is used.
    if (mRefusal.IsEmpty())
      mRefusal = QXU_Format("*** QuickBooks answer refused: <%s> %s element '%s' holds '%s', %s; nothing of the "
                            "answer was stored ***",
                            table->Name().c_str(), mRecordKey.c_str(), rule.element.c_str(),
                            AP_QbAnswerValue::Shown(text).c_str(), refusal.c_str());
    return;
  }
  QX_FieldValue* value = record->FieldBySchemaField(field, true);
  if (!rule.enumerated) {
    value->SetAsString(text, true);
    return;
  }
  // The match is exact, including case; the first equal word ends the search.
  for (const auto& entry : kEnumeration) {
    if (Is(text, entry.text)) {
      value->SetInt32(entry.value);
      return;
    }
  }
  QXU_Log("*** Unknown AccountType '%s' ***", text.c_str());
  QXU_Log("*** Proceeding to set to 'OtherAsset' ***");
  value->SetInt32(kUnknownEnumeration);
}
