#include "AP_SyncHstToSvr.h"

#include "AP_AccessQbXml.h"
#include "AP_CanadianElements.h"
#include "AP_ControlFieldIds.h"
#include "AP_DbUtility.h"
#include "AP_FieldNames.h"
#include "AP_ItemFieldIds.h"
#include "AP_ItemTypes.h"
#include "AP_ListFieldIds.h"
#include "AP_QbAnswerText.h"
#include "AP_QbAnswerValue.h"
#include "AP_QbTableCache.h"
#include "AP_QuickBooksXml.h"
#include "AP_SyncUtility.h"
#include "AP_TableIds.h"
#include "AP_TxnFieldIds.h"
#include "QXXML_Document.h"
#include "QXXML_Node.h"
#include "QX_DbCacheUse.h"
#include "QX_FieldValue.h"
#include "QX_File.h"
#include "QX_Log.h"
#include "QX_Recordset.h"
#include "QX_SchemaField.h"
#include "QX_SchemaKey.h"
#include "QX_XmlSchemaField.h"
#include "QX_XmlSchemaTable.h"

#include <algorithm>
#include <chrono>
#include <cctype>
#include <cstring>
#include <unordered_set>

using namespace AP_FieldId;

namespace {

const char kAppId[] = "Zell Technologies";
const char kAppName[] = "MelvarAdmin";
const char kStopped[] = "Action stopped by user.";

// The tables the pull merges, in schema order.
const int32_t kMergedTables[] = {1100, 1300, 1700, 2100, 2300, 2500, 5500, 5900, 6100, 6300,
                                 6500, 6700, 1500, 7100, 6900, 4100, 4300, 4500, 4700, 5100,
                                 5300, 3700, 3900, 2900, 3000, 3500, 4900, 1900, 3100, 3300,
                                 7300, 7500, 7700, 7900, 8100, 8300, 8500, 8700};

// The query whose answer fills each merged table (line tables: their
// header's; derived tables: their sources'). A table is merged only when
// every one of its queries was sent.
struct TableSource {
  int32_t tableId;
  int32_t sources[2];
};
const TableSource kTableSources[] = {
    {1500, {2500, 6700}}, {4700, {4100, 4300}}, {4500, {4300, 0}}, {3300, {3100, 0}},
    {7500, {7300, 0}},    {7900, {7700, 0}},    {8300, {8100, 0}}, {8700, {8500, 0}},
};

const TableSource* SourceOf(int32_t tableId) {
  for (const TableSource& source : kTableSources) {
    if (source.tableId == tableId) return &source;
  }
  return nullptr;
}

// Tables built from the records of both of their sources, which the answer
// holds instead.
bool IsDerivedTable(int32_t id) { return id == AP_TableId::kCombinedTerms || id == AP_TableId::kItemSalesTaxComb; }

// The derived table a table's records are also built into; 0 for none.
int32_t DerivedFrom(int32_t sourceId) {
  for (const TableSource& source : kTableSources) {
    if (IsDerivedTable(source.tableId) && (source.sources[0] == sourceId || source.sources[1] == sourceId))
      return source.tableId;
  }
  return 0;
}

// Fields whose difference counts as a change although QuickBooks keeps the
// EditSequence.
struct ChangeCheck {
  int32_t tableId;
  int32_t fieldIds[6];
};
const ChangeCheck kChangeChecks[] = {
    {AP_TableId::kCustomer, {Customer::kBalance, Customer::kTotalBalance}},
    {AP_TableId::kItem,
     {Item::kPurchaseCost, Item::kQuantityOnHand, Item::kAverageCost, Item::kQuantityOnOrder, Item::kTotalValue,
      Item::kInventoryDate}},
    {AP_TableId::kVendor, {Vendor::kBalance}},
};

bool IsBarcodeTable(int32_t id) { return id == 2900 || id == 3000 || id == 3500 || id == 4900; }
bool IsLineTable(int32_t id) { return id == 3300 || id == 7500 || id == 7900 || id == 8300 || id == 8700; }
bool IsDocumentTable(int32_t id) { return id == 7300 || id == 7700 || id == 8100 || id == 8500; }

// Fields the loader or the pull fills itself, and fields QuickBooks never
// sends: a response without them has not cleared them.
bool KeepsWhenAbsent(const QX_SchemaTable* table, const QX_SchemaField* field) {
  static const char* const kKept[] = {FLD_RecId,       FLD_SyncFlags,          FLD_Signature,    FLD_UserName,
                                      FLD_ItemType,    FLD_LineNo,             FLD_HeaderRef_ListId,
                                      FLD_CustomerName, FLD_JobName,           FLD_Subtotal,     FLD_RateOrPercent,
                                      FLD_PriceOrPercent, FLD_SalesOrAndPurchase, FLD_DiscountRateOrPercent,
                                      FLD_MarkupRateOrPercent, FLD_Barcode};
  const QX_String& name = field->Name();
  for (const char* kept : kKept) {
    if (strcmp(name.c_str(), kept) == 0) return true;
  }
  if (IsLineTable(table->Id()) && strcmp(name.c_str(), FLD_EditSequence) == 0) return true;
  // The markup kinds of estimate and purchase-order lines.
  if (field->Id() == EstimateLineItem::kMarkupRateOrPercent || field->Id() == PurchOrderLineItem::kRateOrPercent)
    return true;
  // Reference RecIds are made by the pull from the ListIDs.
  const QX_SchemaKey* key = table->FindKey(field->Id());
  return key && key->mHostKeyField != nullptr;
}

// where: "the list of <Customer>", or of a line, its document.
void RepeatedKey(QX_Status& status, const QX_SchemaField* keyField, const QX_String& key, const QX_String& where) {
  status.SetDesc(QXU_Format("*** QuickBooks answered the %s '%s' twice in %s; nothing of the answer was stored ***",
                            keyField->Name().c_str(), AP_QbAnswerValue::Shown(key).c_str(), where.c_str()));
}

QX_String ListOf(const QX_SchemaTable* table) { return QXU_Format("the list of <%s>", table->Name().c_str()); }

std::string Upper(const QX_String& text) {
  std::string upper(text.c_str());
  for (char& c : upper) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
  return upper;
}

QX_String TextOf(QX_Record& record, const QX_SchemaField* field) {
  const QX_FieldValue* value = field ? record.FieldBySchemaField(field) : nullptr;
  if (!value) return QX_String();
  QX_String text;
  value->GetAsString(text, true);
  return text;
}

// Two lines of one document under one TxnLineID would both be stored, and
// a change of either could not tell them apart.
void CheckLineIdsOnce(QX_Status& status, QX_XmlSchemaTable* table, const AP_QbTableCache& lines) {
  const QX_SchemaField* lineIdField = table->FindFieldByName(FLD_TxnLineID);
  if (!lineIdField) return;
  const QX_SchemaField* headerField = GetSyncKeyField(table);
  const std::vector<const QX_SchemaField*> only = {headerField, lineIdField};
  std::unordered_set<std::string> ids;
  QX_Record read;
  for (int32_t i = 0; i < lines.Count() && status.Ok(); ++i) {
    lines.Read(i, read, &only);
    const QX_String lineId = TextOf(read, lineIdField);
    if (lineId.IsEmpty()) continue;
    const QX_String header = TextOf(read, headerField);
    if (ids.insert(Upper(header) + '\n' + Upper(lineId)).second) continue;
    RepeatedKey(status, lineIdField, lineId,
                QXU_Format("the lines of the document '%s' in <%s>", AP_QbAnswerValue::Shown(header).c_str(),
                           table->Name().c_str()));
  }
}

// Every field of the record as text, in the table's order.
std::vector<QX_String> FieldTexts(QX_SchemaTable* table, QX_Record& record) {
  std::vector<QX_String> texts;
  for (QX_SchemaFieldIter it = table->FieldIter(); !it.Eof(); it.Next()) texts.push_back(TextOf(record, it.Current()));
  return texts;
}

int32_t Int32Of(QX_Record& record, const QX_SchemaField* field) {
  const QX_FieldValue* value = field ? record.FieldBySchemaField(field) : nullptr;
  return value ? value->GetInt32() : 0;
}

// Midnight of the day; months outside 1-12 count into the years around.
QX_DateTime Day(int64_t year, int64_t month, int64_t day) {
  struct tm tm = {};
  tm.tm_year = static_cast<int>(year - 1900);
  tm.tm_mon = static_cast<int>(month - 1);
  tm.tm_mday = static_cast<int>(day);
  QX_DateTime date;
  date.SetTm(tm);
  return date;
}

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

bool OnRecord(QX_Recordset& rs) { return !rs.Bof() && !rs.Eof(); }

// Ends a cache-use scope: a pull that failed (a stop, a record it could not
// read or place) rolls back what it stored of the answer; one that did not
// writes it, a failure to do so failing the status. A roll-back that failed
// too is said beside the pull's own failure.
void EndScope(QX_Status& status, QX_DbCacheUse& scope) {
  QX_Status ended;
  const bool failed = !status.Ok();
  if (failed)
    scope.Abandon(ended);
  else
    scope.End(ended);
  if (failed && !ended.Ok())
    status.SetDesc(status.Description() + " What the pull stored could not be rolled back yet: " + ended.Description());
  status.KeepFirstError(ended);
  // The tables' counts logged before tell of changes that are gone: a
  // write that failed rolled its file back, an abandon that failed did not.
  const bool rolledBack = failed ? ended.Ok() : !ended.Ok();
  if (rolledBack) QXU_Log("Hst->Svr. The pull failed: the changes logged above were rolled back.");
}

}  // namespace

AP_SyncHstToSvr::AP_SyncHstToSvr()
    : mCompanyRecId(0), mSyncResolution(0), mReservedNext(0), mReservedEnd(0), mSchema(nullptr) {}

AP_SyncHstToSvr::~AP_SyncHstToSvr() {}

QX_String AP_SyncHstToSvr::HistoryText(int32_t code) {
  switch (code) {
    case 0: return "None";
    case 1: return "This week to today";
    case 2: return "Last week to today";
    case 3: return "This month to today";
    case 4: return "Last month to today";
    case 5: return "This quarter to today";
    case 6: return "Last quarter to today";
    case 7: return "This year to today";
    case 8: return "Last year to today";
    case 100: return "All";
    default: return "****Unknown****";
  }
}

QX_DateTime AP_SyncHstToSvr::HistoryFromDate(int32_t code, const QX_DateTime& today) {
  const struct tm tm = today.GetTm();
  const int64_t year = tm.tm_year + 1900;
  const int64_t month = tm.tm_mon + 1;
  const int64_t quarterMonth = (month - 1) / 3 * 3 + 1;
  const int32_t day = 86400;
  switch (code) {
    case 0: return Day(year + 5, month, tm.tm_mday);
    case 1: return today - tm.tm_wday * day;
    case 2: return today - (tm.tm_wday + 7) * day;
    case 3: return Day(year, month, 1);
    // Month 0 is December of the year before.
    case 4: return Day(year, month - 1, 1);
    case 5: return Day(year, quarterMonth, 1);
    case 6: return Day(year, quarterMonth - 3, 1);
    case 7: return Day(year, 1, 1);
    case 8: return Day(year - 1, 1, 1);
    case 100: return QX_DateTime(0);
    default: return today;
  }
}

void AP_SyncHstToSvr::SyncHstToSvr(QX_Status& status, const QX_Path& adminDbPath, const QX_Path& qbFilePath,
                                   const QX_Path& svrDbPath, const QX_Path& programFolder, int32_t syncResolution,
                                   int32_t companyRecId, const QX_XmlSchema& schema, QX_Recordset*,
                                   const QX_String&) {
  if (qbFilePath.IsEmpty()) return;
  mAdminDbPath = adminDbPath;
  mQbFilePath = qbFilePath;
  mSvrDbPath = svrDbPath;
  mProgramFolder = programFolder;
  mCompanyRecId = companyRecId;
  mSyncResolution = syncResolution;
  mSchema = &schema;
  mControlRec = QX_NEW AP_ControlRec(schema);
  mControlRec->Open(status, mSvrDbPath);
  if (!status.Ok()) return;

  QX_DateTime fromDates[4];
  MaxHistory(status, fromDates);
  if (!status.Ok()) return;
  const bool barcode = NameAsBarcode(status);
  if (!status.Ok()) return;

  if (!status.Progress("Querying QuickBooks for data changes.", 1, 100)) {
    status.SetDesc(kStopped);
    return;
  }
  AP_QuickBooksXml loader;
  QueryQuickBooks(status, loader, fromDates);
  if (!status.Ok()) return;
  CheckKeysOnce(status, schema, loader);
  if (!status.Ok()) return;

  const int32_t total = static_cast<int32_t>(sizeof kMergedTables / sizeof kMergedTables[0]);
  QXU_Log("Hst->Svr. Begin updating Svr from QuickBooks query result.");
  // The writes of every table are one change of the company database, as
  // the answer is one: a failure in any table leaves the database as the
  // pull found it. Outside a scope every stored row would also be its own
  // flushed change.
  QX_DbCacheUse scope(QX_DbCacheUse::Kind::kDefer, status);
  int32_t n = 0;
  for (QX_XmlSchemaTableIter it = schema.TableIter(); it.Current() && status.Ok(); it.Next()) {
    QX_XmlSchemaTable* table = it.Current();
    const int32_t id = table->Id();
    if (std::find(std::begin(kMergedTables), std::end(kMergedTables), id) == std::end(kMergedTables)) continue;
    ++n;
    if (!status.Progress(QXU_Format("Writing QuickBooks '%s' records into Melvar.", table->Name().c_str()).c_str(), n,
                         total)) {
      status.SetDesc(kStopped);
      break;
    }
    // A table QuickBooks was not asked for (an edition or version without
    // it) is left as it is rather than emptied.
    bool asked = true;
    const TableSource* source = SourceOf(id);
    for (int32_t s = 0; s < 2; ++s) {
      const int32_t sourceId = source ? source->sources[s] : (s == 0 ? id : 0);
      if (!sourceId) continue;
      const std::string message = schema.FindTable(sourceId)->MessageName(QX_XML_QUERY_RQ).c_str();
      if (std::find(mSentMessages.begin(), mSentMessages.end(), message) == mSentMessages.end()) asked = false;
    }
    if (!asked) continue;

    // A table the answer holds no records of is merged as empty.
    AP_QbTableCache built(table);
    const AP_QbTableCache* records = &built;
    if (IsDerivedTable(id)) {
      for (int32_t sourceId : source->sources) BuildDerived(table, built, loader, sourceId);
    } else if (AP_QbTableCache* cached = loader.CachedRecords(id)) {
      records = cached;
    }
    MergeTable(status, table, *records, barcode);
    ReturnRecIds(status);
  }
  EndScope(status, scope);
  if (!status.Ok()) return;
  QXU_Log("Updating last sync date time.");
  StampLastRead(status);
  if (status.Ok()) QXU_Log("Completed updating Svr from QuickBooks query result.");
}

void AP_SyncHstToSvr::MaxHistory(QX_Status& status, QX_DateTime fromDates[4]) {
  static const int32_t kHistoryFields[4] = {UserConfig::kCreditMemoHistory, UserConfig::kEstimateHistory,
                                            UserConfig::kInvoiceHistory, UserConfig::kPOHistory};
  const QX_DateTime today = QXU_Today();
  int32_t codes[4];
  QX_String users[4];
  for (int32_t k = 0; k < 4; ++k) {
    codes[k] = 0;
    users[k] = "All";
    fromDates[k] = HistoryFromDate(0, today);
  }
  QX_SchemaTable* table = RS_SchemaTableForId(status, *mSchema, AP_TableId::kUserConfig);
  if (!status.Ok()) return;
  QX_Ref<QX_Recordset> rs;
  RS_RsForTable(rs, status, mAdminDbPath, table, table->FieldIter().Current()->Id());
  if (!status.Ok()) return;
  const QX_SchemaField* companyField = table->FindFieldByName(FLD_UserCompanyRef_RecId);
  const QX_SchemaField* nameField = table->FindFieldByName(FLD_UserName);
  // The earliest from-date wins: a greater code is not always a longer
  // period (last week against this month).
  for (rs->MoveFirst(status); status.Ok() && OnRecord(*rs); rs->MoveNext(status)) {
    QX_Record& row = *rs->GetRecord();
    if (Int32Of(row, companyField) != mCompanyRecId) continue;
    for (int32_t k = 0; k < 4; ++k) {
      const int32_t code = Int32Of(row, table->FindField(kHistoryFields[k]));
      const QX_DateTime from = HistoryFromDate(code, today);
      if (from.GetTime() >= fromDates[k].GetTime()) continue;
      codes[k] = code;
      users[k] = TextOf(row, nameField);
      fromDates[k] = from;
    }
  }
  if (!status.Ok()) return;
  QXU_Log("Max history settings: CreditMemo='%s' User='%s', Estimate='%s' User='%s', Invoice='%s' User='%s', "
          "PurchaseOrder='%s' User='%s'",
          HistoryText(codes[0]).c_str(), users[0].c_str(), HistoryText(codes[1]).c_str(), users[1].c_str(),
          HistoryText(codes[2]).c_str(), users[2].c_str(), HistoryText(codes[3]).c_str(), users[3].c_str());
}

bool AP_SyncHstToSvr::NameAsBarcode(QX_Status& status) {
  QX_SchemaTable* table = RS_SchemaTableForId(status, *mSchema, AP_TableId::kQBCompany);
  if (!status.Ok()) return false;
  QX_Ref<QX_Recordset> rs;
  RS_RsForTable(rs, status, mAdminDbPath, table, table->FieldIter().Current()->Id());
  if (!status.Ok()) return false;
  const bool found = rs->FindRecId(status, mCompanyRecId);
  if (!status.Ok()) return false;
  if (!found) {
    status.SetDesc(QXU_Format("Unable to find the company record RecId(%d) in '%s'.", mCompanyRecId,
                              mAdminDbPath.c_str()));
    return false;
  }
  return Int32Of(*rs->GetRecord(), table->FindField(QBCompany::kBarcode)) == 0;
}

void AP_SyncHstToSvr::QueryQuickBooks(QX_Status& status, AP_QuickBooksXml& loader, const QX_DateTime fromDates[4]) {
  const auto start = std::chrono::steady_clock::now();
  AP_AccessQbXml session(kAppId, kAppName, 2, mQbFilePath);
  const QX_String request = loader.BuildQuery(status, session, fromDates[0], fromDates[1], fromDates[2], fromDates[3]);
  if (!status.Ok()) return;
  const std::unique_ptr<AP_QbAnswerText> response = session.ProcessRequestText(status, request);
  if (!status.Ok()) return;
  // QuickBooks is asked nothing more: its session ends before the answer
  // is read, so that it lets go of the company while the records are
  // loaded.
  session.Close();
  QXU_Log("Hst->Svr. QuickBooks answered the query with %d bytes in %.2f s.", response->Length(), SecondsSince(start));
  const auto loadStart = std::chrono::steady_clock::now();
  // A copy for reading a failed pull, never read back: written as it came
  // (card numbers masked), piece by piece as the parser reads it, since an
  // indented copy of an answer of many megabytes would cost a second parse.
  QX_Status traced;
  QX_File trace;
  trace.Open(traced, mProgramFolder + "QB_QueryResp.xml", "w+b");
  if (traced.Ok()) {
    response->TraceTo(&trace);
  } else {
    QXU_Log("Unable to write the trace of the query response: %s", traced.Description().c_str());
  }

  // The answer is read as COM handed it over, and the loader takes each
  // record as it is parsed: the whole answer as a tree would be many times
  // its size, and the loader's checks run on what remains of it (the
  // messages).
  QXU_ThreadStatus().Reset();
  QXXML::Document document;
  loader.EmptyCache();
  document.Parse(*response, &loader);
  response->FinishTrace();
  trace.Close();
  if (QXU_TakeThreadStatus(status)) return;
  QXU_Log("Hst->Svr. The answer was parsed in %.2f s.", SecondsSince(loadStart));
  CheckAnswers(status, request, document.Root(), mSentMessages);
  if (!status.Ok()) return;
  loader.LoadResponse(status, document.Root());
  if (!status.Ok()) return;
  int64_t records = 0, bytes = 0;
  loader.CacheSize(records, bytes);
  QXU_Log("Hst->Svr. The answer was read in %.2f s: %d records in %.1f MB.", SecondsSince(loadStart),
          static_cast<int32_t>(records), bytes / (1024.0 * 1024.0));
}

void AP_SyncHstToSvr::CheckAnswers(QX_Status& status, const QX_String& request, QXXML::Node* root,
                                   std::vector<std::string>& sent) {
  sent.clear();
  QXXML::Node* messages = root ? root->FirstChild() : nullptr;
  if (!messages || messages->Name() != "QBXMLMsgsRs") {
    status.SetDesc("*** The QuickBooks query response holds no QBXMLMsgsRs element ***");
    return;
  }
  // Every message sent must be answered: a list missing from the answer
  // would empty its table.
  const char* at = request.c_str();
  while ((at = strstr(at, "QueryRq requestID=\"")) != nullptr) {
    const char* open = at;
    while (open > request.c_str() && open[-1] != '<') --open;
    const std::string name(open, at + 7 - open);
    const char* idStart = at + strlen("QueryRq requestID=\"");
    const char* idEnd = strchr(idStart, '"');
    const std::string requestId(idStart, idEnd ? idEnd - idStart : 0);
    at = idStart;
    const std::string answer = name.substr(0, name.size() - 2) + "Rs";
    bool answered = false;
    for (QXXML::Node* child = messages->FirstChild(); child && !answered; child = child->NextSibling()) {
      QX_String id;
      child->GetAttribute(id, "requestID", "");
      answered = child->Name() == answer.c_str() && id == requestId.c_str();
    }
    if (!answered) {
      status.SetDesc(QXU_Format("*** QuickBooks did not answer the request %s requestID=\"%s\"; nothing was changed ***",
                                name.c_str(), requestId.c_str()));
      return;
    }
    // A Canadian company's tax codes answer for the sales tax codes.
    const char* usName = AP_CanadianElements::UsName(name.c_str());
    sent.push_back(usName ? usName : name);
  }
}

void AP_SyncHstToSvr::BuildDerived(QX_XmlSchemaTable* derived, AP_QbTableCache& records, AP_QuickBooksXml& loader,
                                   int32_t sourceTableId) {
  AP_QbTableCache* source = loader.CachedRecords(sourceTableId);
  if (!source) return;
  QX_XmlSchemaTable* sourceTable = source->Table();
  QX_Record read;
  // The groups' rates: the sum of the rates of their sales-tax items.
  std::unordered_map<std::string, double> groupRates;
  if (sourceTableId == 4300) {
    // Sales-tax items by ListID, the first of one ListID counting.
    std::unordered_map<std::string, double> rates;
    if (AP_QbTableCache* taxes = loader.CachedRecords(4100)) {
      for (int32_t i = taxes->Count() - 1; i >= 0; --i) {
        taxes->Read(i, read);
        const QX_FieldValue* rate = read.FieldById(ItemSalesTax::kTaxRate);
        rates[Upper(TextOf(read, taxes->Table()->FindField(ItemSalesTax::kListId)))] = rate ? rate->GetDouble() : 0;
      }
    }
    if (AP_QbTableCache* groupLines = loader.CachedRecords(4500)) {
      for (int32_t l = 0; l < groupLines->Count(); ++l) {
        groupLines->Read(l, read);
        double& sum = groupRates[Upper(TextOf(read, groupLines->Table()->FindField(ItemSalesTaxGrpLnItm::kHeaderListId)))];
        auto found = rates.find(Upper(TextOf(read, groupLines->Table()->FindField(ItemSalesTaxGrpLnItm::kItemSalesTaxListId))));
        if (found != rates.end()) sum += found->second;
      }
    }
  }
  for (int32_t i = 0; i < source->Count(); ++i) {
    source->Read(i, read);
    QX_Record* record = records.Add(QX_NEW QX_Record());
    for (const char* name : {FLD_ListID, FLD_EditSequence, FLD_Name, FLD_IsActive}) {
      QX_XmlSchemaField* field = derived->FindFieldByName(name);
      QX_FieldValue* value = field ? record->FieldBySchemaField(field, true) : nullptr;
      const QX_FieldValue* sourceValue = read.FieldFind(name);
      if (value && sourceValue && sourceValue->Type() == value->Type()) value->Assign(*sourceValue);
    }
    if (derived->Id() == AP_TableId::kCombinedTerms) {
      record->FieldBySchemaField(derived->FindFieldByName(FLD_TermsType), true)
          ->SetInt32(sourceTableId == 6700 ? 21 : 22);
      continue;
    }
    record->FieldBySchemaField(derived->FindFieldByName(FLD_ItemSalesTaxType), true)
        ->SetInt32(sourceTableId == 4100 ? 8 : 9);
    QX_FieldValue* rate = record->FieldBySchemaField(derived->FindFieldByName(FLD_TaxRate), true);
    if (sourceTableId == 4100) {
      if (const QX_FieldValue* own = read.FieldById(ItemSalesTax::kTaxRate)) rate->SetDouble(own->GetDouble());
      continue;
    }
    auto group = groupRates.find(Upper(TextOf(read, sourceTable->FindField(ItemSalesTaxGroup::kListId))));
    rate->SetDouble(group == groupRates.end() ? 0 : group->second);
  }
  records.Seal();
}

void AP_SyncHstToSvr::CheckKeysOnce(QX_Status& status, const QX_XmlSchema& schema, AP_QuickBooksXml& loader) {
  QX_Record read;
  // A derived table holds the keys of both of its sources.
  std::map<int32_t, std::unordered_set<std::string>> derivedKeys;
  for (QX_XmlSchemaTableIter it = schema.TableIter(); it.Current() && status.Ok(); it.Next()) {
    QX_XmlSchemaTable* table = it.Current();
    AP_QbTableCache* cached = loader.CachedRecords(table->Id());
    if (!cached) continue;
    const int32_t kind = GetSyncKeyKind(table);
    if (kind == SYNC_KEY_SINGLE_ROW && cached->Count() > 1) {
      status.SetDesc(QXU_Format("*** QuickBooks answered %d records of <%s>, which holds one; nothing of the answer "
                                "was stored ***",
                                cached->Count(), table->Name().c_str()));
    }
    if (kind == SYNC_KEY_LINE) CheckLineIdsOnce(status, table, *cached);
    if (kind != SYNC_KEY_LIST && kind != SYNC_KEY_TRANSACTION) continue;
    const QX_SchemaField* keyField = GetSyncKeyField(table);
    const std::vector<const QX_SchemaField*> only = {keyField};
    const int32_t derivedId = DerivedFrom(table->Id());
    std::unordered_set<std::string> keys;
    for (int32_t i = 0; i < cached->Count() && status.Ok(); ++i) {
      cached->Read(i, read, &only);
      const QX_String key = TextOf(read, keyField);
      // QuickBooks gives every list and transaction record its key; the
      // merge would count the company's copy of one without it as gone from
      // QuickBooks and delete it.
      if (key.IsEmpty()) {
        status.SetDesc(QXU_Format("*** QuickBooks answered a record of <%s> without its %s; nothing of the answer was "
                                  "stored ***",
                                  table->Name().c_str(), keyField->Name().c_str()));
        break;
      }
      const std::string upper = Upper(key);
      if (!keys.insert(upper).second) {
        RepeatedKey(status, keyField, key, ListOf(table));
      } else if (derivedId != 0 && !derivedKeys[derivedId].insert(upper).second) {
        RepeatedKey(status, keyField, key, ListOf(schema.FindTable(derivedId)));
      }
    }
  }
}

void AP_SyncHstToSvr::SortHstRecords(QX_XmlSchemaTable* table, const QX_SchemaField* keyField,
                                     const AP_QbTableCache& hst, HstKeys& sorted) {
  const QX_SchemaField* lineNoField = table->FindFieldByName(FLD_LineNo);
  std::vector<const QX_SchemaField*> only = {keyField};
  if (lineNoField) only.push_back(lineNoField);
  sorted.clear();
  sorted.reserve(static_cast<size_t>(hst.Count()));
  QX_Record read;
  for (int32_t i = 0; i < hst.Count(); ++i) {
    hst.Read(i, read, &only);
    sorted.push_back({TextOf(read, keyField), Int32Of(read, lineNoField), i});
  }
  // The order of the key field's index: keys without regard to case, then
  // the line number.
  std::stable_sort(sorted.begin(), sorted.end(), [](const HstKey& a, const HstKey& b) {
    const int c = a.key.CompareNoCase(b.key);
    return c != 0 ? c < 0 : a.lineNo < b.lineNo;
  });
}

void AP_SyncHstToSvr::ReadCompanyRows(QX_Status& status, QX_XmlSchemaTable* table, const QX_SchemaField* keyField,
                                      std::vector<CompanyRow>& rows) {
  QX_Ref<QX_Recordset> rs;
  RS_RsForTable(rs, status, mSvrDbPath, table, -1);
  if (!status.Ok()) return;
  const QX_SchemaField* lineNoField = table->FindFieldByName(FLD_LineNo);
  const QX_SchemaField* recIdField = table->FieldIter().Current();
  const QX_SchemaField* editField = table->FindFieldByName(FLD_EditSequence);
  const QX_SchemaField* flagsField = table->FindFieldByName(FLD_SyncFlags);
  const QX_SchemaField* nameField = table->FindFieldByName(FLD_Name);
  const QX_SchemaField* barcodeField = table->FindFieldByName(FLD_Barcode);
  const ChangeCheck* checks = nullptr;
  for (const ChangeCheck& check : kChangeChecks) {
    if (check.tableId == table->Id()) checks = &check;
  }
  for (rs->MoveFirst(status); status.Ok() && OnRecord(*rs); rs->MoveNext(status)) {
    QX_Record& record = *rs->GetRecord();
    CompanyRow row;
    row.recId = Int32Of(record, recIdField);
    row.key = TextOf(record, keyField);
    row.lineNo = Int32Of(record, lineNoField);
    row.editSequence = TextOf(record, editField);
    row.syncFlags = Int32Of(record, flagsField);
    row.barcodeDiffers = nameField && barcodeField && TextOf(record, nameField) != TextOf(record, barcodeField);
    for (int32_t k = 0; checks && k < 6 && checks->fieldIds[k]; ++k) {
      QX_String text;
      record.FieldAsString(table->FindField(checks->fieldIds[k]), text);
      row.checked.push_back(text);
    }
    rows.push_back(row);
  }
  // Read in stored order, which is far quicker than following the key
  // index, and put in the key index's order here.
  std::stable_sort(rows.begin(), rows.end(), [](const CompanyRow& a, const CompanyRow& b) {
    const int c = a.key.CompareNoCase(b.key);
    return c != 0 ? c < 0 : a.lineNo < b.lineNo;
  });
}

bool AP_SyncHstToSvr::IsChanged(QX_XmlSchemaTable* table, QX_Record& hst, const CompanyRow& row, bool barcode) {
  if (TextOf(hst, Fields(table).editSequence) != row.editSequence) return true;
  if (barcode && row.barcodeDiffers) return true;
  for (const ChangeCheck& check : kChangeChecks) {
    if (check.tableId != table->Id()) continue;
    for (size_t k = 0; k < row.checked.size(); ++k) {
      QX_String text;
      hst.FieldAsString(table->FindField(check.fieldIds[k]), text);
      if (text != row.checked[k]) return true;
    }
  }
  return false;
}

void AP_SyncHstToSvr::MergeTable(QX_Status& status, QX_XmlSchemaTable* table, const AP_QbTableCache& hst,
                                 bool barcodeOption) {
  const int32_t id = table->Id();
  const auto start = std::chrono::steady_clock::now();
  const QX_SchemaField* keyField = GetSyncKeyField(table);
  HstKeys sorted;
  SortHstRecords(table, keyField, hst, sorted);
  // The answer's records are read one at a time, as the merge reaches them.
  QX_Record hstRecord;
  const bool barcode = barcodeOption && IsBarcodeTable(id);
  mKeyMaps.erase(id);
  mParentRecordsets.clear();

  std::vector<CompanyRow> rows;
  ReadCompanyRows(status, table, keyField, rows);
  if (!status.Ok()) return;
  QX_Ref<QX_Recordset> rs;
  RS_RsForTable(rs, status, mSvrDbPath, table, table->FieldIter().Current()->Id());
  if (!status.Ok()) return;
  std::vector<int32_t> changed;

  if (id == AP_TableId::kCompanyData) {
    if (sorted.empty()) {
      hstRecord.FieldBySchemaField(table->FindFieldByName(FLD_CompanyName), true)
          ->SetString("No CompanyName exported from QuickBooks");
    } else {
      hst.Read(sorted[0].index, hstRecord);
    }
    if (rows.empty()) {
      AddRow(status, *rs, table, hstRecord, false, mCompanyRecId, changed);
    } else {
      const bool found = rs->FindRecId(status, rows[0].recId);
      if (!status.Ok() || !found) return;
      // The company record carries no edit sequence to tell a change by:
      // it is written again only when a field's value changed.
      const std::vector<QX_String> before = FieldTexts(table, *rs->GetRecord());
      CopyHstToSvr(status, table, hstRecord, *rs->GetRecord(), false);
      if (status.Ok()) ResolveRefs(status, table, *rs->GetRecord(), false);
      if (status.Ok() && FieldTexts(table, *rs->GetRecord()) != before) rs->Update(status);
    }
    return;
  }

  // The company rows that stay, for the key map made at the end.
  std::vector<bool> deleted(rows.size(), false);
  std::vector<std::pair<QX_String, int32_t>> added;
  auto deleteRow = [&](size_t j) {
    const bool found = rs->FindRecId(status, rows[j].recId);
    if (status.Ok() && found) rs->Delete(status);
    deleted[j] = true;
  };
  // At most the records from i on are added.
  auto addRow = [&](size_t i) {
    const size_t before = changed.size();
    const int32_t recId = NextRecId(status, sorted.size() - i);
    if (status.Ok()) hst.Read(sorted[i].index, hstRecord);
    if (status.Ok()) AddRow(status, *rs, table, hstRecord, barcode, recId, changed);
    if (status.Ok() && changed.size() > before) added.push_back({sorted[i].key, changed.back()});
  };

  // A QuickBooks record without a key could never be matched again: each
  // pull would add it anew. A list or transaction record without one has
  // refused the answer already, and so has a line that came before its
  // document's key.
  size_t keyless = 0;
  while (keyless < sorted.size() && sorted[keyless].key.IsEmpty()) ++keyless;
  if (keyless > 0) {
    QXU_Log("*** Hst->Svr <%s>: %d QuickBooks records without %s left out ***", table->Name().c_str(),
            static_cast<int32_t>(keyless), keyField->Name().c_str());
  }
  // Keys compare as the key index orders them, without regard to case, in
  // the match as in the order: compared otherwise, a key in another case
  // than the company's copy would delete that copy and add the record anew.
  size_t i = keyless, j = 0;
  while (status.Ok() && i < sorted.size() && j < rows.size()) {
    const CompanyRow& row = rows[j];
    const QX_String& hstKey = sorted[i].key;
    const int order = row.key.CompareNoCase(hstKey);
    if (row.key.IsEmpty()) {
      // Made on a device; QuickBooks has not received it yet.
      ++j;
    } else if (order == 0) {
      hst.Read(sorted[i].index, hstRecord);
      if (IsChanged(table, hstRecord, row, barcode)) {
        if (row.syncFlags == 0 || mSyncResolution == kQuickBooksWins) {
          const bool found = rs->FindRecId(status, row.recId);
          if (status.Ok() && found) {
            QX_Record& record = *rs->GetRecord();
            CopyHstToSvr(status, table, hstRecord, record, barcode);
            if (status.Ok()) ResolveRefs(status, table, record, false);
            if (status.Ok()) rs->Update(status);
            if (status.Ok()) changed.push_back(row.recId);
          }
        } else if (mSyncResolution == kPdaWins) {
          const QX_String text = QXU_Format(
              "*** Hst->Svr <%s> record RecId(%d) is modified yet SyncResolution is CF_PDA_WINS.  Please contact "
              "Melvar Support with the circumstances of this error ***",
              table->Name().c_str(), row.recId);
          QXU_Log("%s", text.c_str());
          status.SetDesc(text);
          return;
        }
      }
      ++i;
      ++j;
    } else if (order < 0) {
      // QuickBooks no longer has it.
      deleteRow(j);
      ++j;
    } else {
      addRow(i);
      ++i;
    }
  }
  for (; status.Ok() && i < sorted.size(); ++i) addRow(i);
  for (; status.Ok() && j < rows.size(); ++j) {
    if (!rows[j].key.IsEmpty()) deleteRow(j);
  }
  if (!status.Ok()) return;

  if (GetSyncKeyKind(table) == SYNC_KEY_LIST || GetSyncKeyKind(table) == SYNC_KEY_TRANSACTION) {
    std::unordered_map<std::string, int32_t>& map = mKeyMaps[id];
    for (size_t r = 0; r < rows.size(); ++r) {
      if (!deleted[r] && !rows[r].key.IsEmpty()) map.emplace(Upper(rows[r].key), rows[r].recId);
    }
    for (const auto& entry : added) map.emplace(Upper(entry.first), entry.second);
  }
  ResolveListIdRefs(status, *rs, table, changed);
  if (!status.Ok()) return;
  const size_t removed = static_cast<size_t>(std::count(deleted.begin(), deleted.end(), true));
  QXU_Log("Hst->Svr. %s: %d from QuickBooks, %d added, %d changed, %d deleted in %.2f s.", table->Name().c_str(),
          static_cast<int32_t>(sorted.size()), static_cast<int32_t>(added.size()),
          static_cast<int32_t>(changed.size() - added.size()), static_cast<int32_t>(removed), SecondsSince(start));
}

void AP_SyncHstToSvr::AddRow(QX_Status& status, QX_Recordset& rs, QX_XmlSchemaTable* table, QX_Record& hst,
                             bool barcode, int32_t recId, std::vector<int32_t>& changed) {
  rs.AddNew(status);
  if (!status.Ok()) return;
  QX_Record& record = *rs.GetEditRecord();
  CopyHstToSvr(status, table, hst, record, barcode);
  if (!status.Ok()) return;
  record.FieldBySchemaField(table->FieldIter().Current(), true)->SetInt32(recId);
  ResolveRefs(status, table, record, false);
  if (status.Ok()) rs.Update(status);
  if (status.Ok()) changed.push_back(recId);
}

int32_t AP_SyncHstToSvr::NextRecId(QX_Status& status, size_t ahead) {
  if (mReservedNext == mReservedEnd) {
    const int32_t count = static_cast<int32_t>(std::min<size_t>(std::max<size_t>(ahead, 1), INT32_MAX / 2));
    mReservedNext = mControlRec->ReserveRecIds(status, count);
    if (!status.Ok()) {
      mReservedNext = mReservedEnd = 0;
      return -1;
    }
    mReservedEnd = mReservedNext + count;
  }
  return mReservedNext++;
}

void AP_SyncHstToSvr::ReturnRecIds(QX_Status& status) {
  QX_Status returned;
  mControlRec->ReturnRecIds(returned, mReservedNext, mReservedEnd);
  mReservedNext = mReservedEnd = 0;
  status.KeepFirstError(returned);
}

void AP_SyncHstToSvr::CopyHstToSvr(QX_Status& status, QX_XmlSchemaTable* table, QX_Record& hst, QX_Record& row,
                                   bool barcode) {
  for (const CopiedField& copied : CopiedFields(table)) {
    if (const QX_FieldValue* value = hst.FieldBySchemaField(copied.field)) {
      if (QX_FieldValue* target = row.FieldBySchemaField(copied.field, true)) target->Assign(*value);
      continue;
    }
    // What QuickBooks cleared comes back cleared.
    if (!copied.clearedWhenAbsent) continue;
    if (QX_FieldValue* target = row.FieldBySchemaField(copied.field)) target->Clear();
  }
  if (barcode) {
    QX_FieldValue* name = row.FieldFind(FLD_Name, true);
    if (QX_FieldValue* code = row.FieldFind(FLD_Barcode, true)) {
      if (name) code->Assign(*name);
    }
  }
  if (IsLineTable(table->Id())) {
    SetItemType(status, table, row);
    if (!status.Ok()) return;
  }
  if (IsDocumentTable(table->Id())) {
    const QX_SchemaField* field = Fields(table).subtotal;
    QX_FieldValue* subtotal = field ? row.FieldBySchemaField(field, true) : nullptr;
    if (subtotal && subtotal->IsEmpty()) subtotal->SetDouble(0);
  }
}

const AP_SyncHstToSvr::NamedFields& AP_SyncHstToSvr::Fields(QX_XmlSchemaTable* table) {
  auto known = mNamedFields.find(table->Id());
  if (known != mNamedFields.end()) return known->second;
  NamedFields fields;
  fields.editSequence = table->FindFieldByName(FLD_EditSequence);
  fields.subtotal = table->FindFieldByName(FLD_Subtotal);
  fields.itemType = table->FindFieldByName(FLD_ItemType);
  fields.itemListId = table->FindFieldByName(FLD_ItemRef_ListId);
  fields.itemGroupListId = table->FindFieldByName(FLD_ItemGroupRef_ListId);
  return mNamedFields.emplace(table->Id(), fields).first->second;
}

const std::vector<AP_SyncHstToSvr::CopiedField>& AP_SyncHstToSvr::CopiedFields(QX_XmlSchemaTable* table) {
  std::vector<CopiedField>& fields = mCopiedFields[table->Id()];
  if (!fields.empty()) return fields;
  for (QX_XmlSchemaFieldIter it = table->FieldIter(); it.Current(); it.Next()) {
    QX_XmlSchemaField* field = it.Current();
    if (field == table->FieldIter().Current()) continue;  // RecId
    fields.push_back({field, field->HasXmlRow() && !KeepsWhenAbsent(table, field)});
  }
  return fields;
}

void AP_SyncHstToSvr::SetItemType(QX_Status& status, QX_XmlSchemaTable* table, QX_Record& row) {
  const NamedFields& fields = Fields(table);
  QX_FieldValue* type = fields.itemType ? row.FieldBySchemaField(fields.itemType, true) : nullptr;
  if (!type) return;
  const QX_String itemId = TextOf(row, fields.itemListId);
  if (itemId.IsEmpty()) {
    const bool group = table->Id() != 3300 && !TextOf(row, fields.itemGroupListId).IsEmpty();
    type->SetInt32(group ? 5 : AP_ItemTypes::kNoItem);
    return;
  }
  // Looked for in every item table until found: the key is made once.
  const std::string key = Upper(itemId);
  for (const AP_ItemTypePair* pair = AP_ItemTypes::kPairs; pair->tableId != 0; ++pair) {
    const int32_t recId = RecIdOfUpperKey(status, pair->tableId, key);
    if (!status.Ok()) return;
    if (recId != 0) {
      type->SetInt32(pair->itemType);
      return;
    }
  }
  type->SetInt32(AP_ItemTypes::kNoItem);
}

bool AP_SyncHstToSvr::ResolveRefs(QX_Status& status, QX_XmlSchemaTable* table, QX_Record& row, bool ownTable) {
  bool changed = false;
  for (QX_SchemaKeyIter it = table->KeyIter(); it.Current() && status.Ok(); it.Next()) {
    const QX_SchemaKey& reference = *it.Current();
    if (!reference.mKeyField || !reference.mHostKeyField) continue;
    QX_SchemaKey derived;
    const QX_SchemaKey* parent = reference.mParentKey;
    if (!parent && GetDerivedRefParent(*mSchema, row, reference, derived)) parent = &derived;
    QX_SchemaTable* parentTable = parent ? parent->mSchemaTable : nullptr;
    if (!parentTable || !parent->mKeyField || (parentTable == table) != ownTable) continue;
    QX_FieldValue* recIdRef = row.FieldBySchemaField(reference.mKeyField, true);
    QX_FieldValue* listIdRef = row.FieldBySchemaField(reference.mHostKeyField, true);
    if (!recIdRef || !listIdRef) continue;
    const QX_String listId = listIdRef->GetString();
    QX_Ref<QX_FieldValue> before(QX_FieldValue::Create(reference.mKeyField));
    before->Assign(*recIdRef);
    if (listId.IsEmpty()) {
      recIdRef->Clear();
      if (recIdRef->Compare(*before) != 0) changed = true;
      continue;
    }
    const bool found = CopyParentValue(status, parentTable, parent->mKeyField, listId, *recIdRef);
    if (!status.Ok()) return changed;
    if (found) {
      if (recIdRef->Compare(*before) != 0) changed = true;
      continue;
    }
    changed = true;
    // A reference to a record that is gone names nothing, on neither side.
    if (reference.mHostKeyField->Id() != CreditMemo::kSalesRepListId) {
      QXU_Log("********DataIntegrity error - probably QuickBooks2002 upgrade error\n    %s->%s referencing %s using %s",
              table->Name().c_str(), reference.mHostKeyField->Name().c_str(), parentTable->Name().c_str(),
              listId.c_str());
    }
    listIdRef->Clear();
    recIdRef->Clear();
  }
  return changed;
}

bool AP_SyncHstToSvr::CopyParentValue(QX_Status& status, QX_SchemaTable* parentTable,
                                      const QX_SchemaField* parentField, const QX_String& listId,
                                      QX_FieldValue& target) {
  if (parentField == parentTable->FieldIter().Current()) {
    const int32_t recId = RecIdOfListId(status, parentTable->Id(), listId);
    if (recId != 0) target.SetInt32(recId);
    return recId != 0;
  }
  // A reference that holds another field of its parent (a purchase order's
  // vendor name): read from the parent row.
  QX_Ref<QX_Recordset>& rs = mParentRecordsets[parentTable->Id()];
  const QX_SchemaField* keyField = GetSyncKeyField(parentTable);
  if (!rs.IsSet()) RS_RsForTable(rs, status, mSvrDbPath, parentTable, keyField->Id());
  if (!status.Ok()) return false;
  QX_Ref<QX_FieldValue> key(QX_NEW QX_FieldValue(keyField, listId.c_str()));
  const bool found = rs->Find(status, key.Get());
  if (!status.Ok() || !found) return false;
  const QX_FieldValue* value = rs->GetRecord()->FieldBySchemaField(parentField);
  if (value && value->Type() == target.Type()) {
    target.Assign(*value);
  } else {
    target.Clear();
  }
  return true;
}

void AP_SyncHstToSvr::ResolveListIdRefs(QX_Status& status, QX_Recordset& rs, QX_XmlSchemaTable* table,
                                        const std::vector<int32_t>& changed) {
  // The references to other tables were resolved as each row was written;
  // those to the table itself can be now that all of its rows are stored.
  bool ownTable = false;
  for (QX_SchemaKeyIter it = table->KeyIter(); it.Current(); it.Next()) {
    if (it.Current()->mParentKey && it.Current()->mParentKey->mSchemaTable == table) ownTable = true;
  }
  if (!ownTable) return;
  for (int32_t recId : changed) {
    const bool found = rs.FindRecId(status, recId);
    if (!status.Ok()) return;
    if (!found) {
      status.SetDesc(QXU_Format("*** Hst->Svr <%s> record RecId(%d) just written is not found ***",
                                table->Name().c_str(), recId));
      return;
    }
    QX_Record& record = *rs.GetRecord();
    const bool resolved = ResolveRefs(status, table, record, true);
    if (status.Ok() && resolved) rs.Update(status);
    if (!status.Ok()) return;
  }
}

int32_t AP_SyncHstToSvr::RecIdOfListId(QX_Status& status, int32_t tableId, const QX_String& listId) {
  return RecIdOfUpperKey(status, tableId, Upper(listId));
}

int32_t AP_SyncHstToSvr::RecIdOfUpperKey(QX_Status& status, int32_t tableId, const std::string& upperKey) {
  auto known = mKeyMaps.find(tableId);
  if (known == mKeyMaps.end()) {
    ReadKeyMap(status, tableId);
    if (!status.Ok()) return 0;
    known = mKeyMaps.find(tableId);
  }
  auto found = known->second.find(upperKey);
  return found == known->second.end() ? 0 : found->second;
}

void AP_SyncHstToSvr::ReadKeyMap(QX_Status& status, int32_t tableId) {
  // A table this pull did not merge: read from the company database.
  QX_SchemaTable* table = RS_SchemaTableForId(status, *mSchema, tableId);
  if (!status.Ok()) return;
  const QX_SchemaField* keyField = GetSyncKeyField(table);
  QX_Ref<QX_Recordset> rs;
  RS_RsForTable(rs, status, mSvrDbPath, table, keyField->Id());
  if (!status.Ok()) return;
  std::unordered_map<std::string, int32_t> map;
  const QX_SchemaField* recIdField = table->FieldIter().Current();
  for (rs->MoveFirst(status); status.Ok() && OnRecord(*rs); rs->MoveNext(status)) {
    const QX_String key = TextOf(*rs->GetRecord(), keyField);
    if (!key.IsEmpty()) map.emplace(Upper(key), Int32Of(*rs->GetRecord(), recIdField));
  }
  if (status.Ok()) mKeyMaps[tableId].swap(map);
}

void AP_SyncHstToSvr::StampLastRead(QX_Status& status) {
  QX_SchemaTable* table = RS_SchemaTableForId(status, *mSchema, AP_TableId::kQBCompany);
  if (!status.Ok()) return;
  QX_Ref<QX_Recordset> rs;
  RS_RsForTable(rs, status, mAdminDbPath, table, table->FieldIter().Current()->Id());
  if (!status.Ok()) return;
  const bool found = rs->FindRecId(status, mCompanyRecId);
  if (!status.Ok()) return;
  if (!found) {
    status.SetDesc(QXU_Format("Unable to find the company record RecId(%d) in '%s'.", mCompanyRecId,
                              mAdminDbPath.c_str()));
    return;
  }
  rs->GetRecord()
      ->FieldBySchemaField(table->FindField(QBCompany::kLastReadDateTime), true)
      ->SetInt32(QXU_TimeNow().GetTime());
  rs->Update(status);
}
