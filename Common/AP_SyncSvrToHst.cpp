/*
 * Sends the company database's flagged rows to QuickBooks, one request per record, and keeps the
 * outcome in the row's sync flags. SyncSvrToHst has DefineDataExt settle the data extensions, then
 * hands each pushed table to PushTable, which calls PushRecord for rows whose references
 * Unresolved finds complete. StoreAccepted writes the key of an accepted row into it and its
 * dependents, commits, and then sends the data-extension values. SF_PUSH_SENT, committed before a
 * new record is sent, lets AdoptSent recognise that record on a later push. A failed status ends
 * the push; a record held back is only logged and counted.
 */
#include "AP_SyncSvrToHst.h"

#include "AP_AccessQbXml.h"
#include "AP_ConflictRow.h"
#include "AP_ControlFieldIds.h"
#include "AP_DataExtOwners.h"
#include "AP_DbUtility.h"
#include "AP_FieldNames.h"
#include "AP_ItemFieldIds.h"
#include "AP_ListFieldIds.h"
#include "AP_QbAnswerMessage.h"
#include "AP_QbAnswerStatus.h"
#include "AP_QbAnswerValue.h"
#include "AP_QbPushedLookup.h"
#include "AP_QbTxnRequest.h"
#include "AP_QuickBooksXml.h"
#include "AP_RegistryKey.h"
#include "AP_SyncSvrHstHelper.h"
#include "AP_SyncUtility.h"
#include "AP_TableIds.h"
#include "AP_TxnFieldIds.h"
#include "QXXML_Document.h"
#include "QXXML_Node.h"
#include "QX_Buffer.h"
#include "QX_DateTime.h"
#include "QX_Db.h"
#include "QX_FieldTypes.h"
#include "QX_FieldValue.h"
#include "QX_Log.h"
#include "QX_Msg.h"
#include "QX_Record.h"
#include "QX_Registry.h"
#include "QX_SchemaKey.h"
#include "QX_StringUtility.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

using namespace AP_FieldId;

namespace {

// The tables pushed, walked in the schema's order; lines go with their
// documents.
const int32_t kPushedTables[] = {6900, 2900, 3500, 4900, 1900, 7300, 7700, 8100, 8500, 8900};
// The tables whose records a device may change.
const int32_t kModifiableTables[] = {1900, 6900, 2900, 3500, 4900};

// Each definition names its extension on one kind of document.
const struct {
  // Rows that share a name and an owner share one definition in QuickBooks: the first of them adds
  // it if it is missing, and the following ones find it and have their own kind of document
  // assigned to it.
  int32_t tableId;
  const char* name;
  const char* type;
  const char* owner;
} kDataExtDefs[] = {
    {7300, "MelvarUserName", "STR255TYPE", AP_DATAEXT_OWNER_USERNAME},
    {7700, "MelvarUserName", "STR255TYPE", AP_DATAEXT_OWNER_USERNAME},
    {8100, "MelvarUserName", "STR255TYPE", AP_DATAEXT_OWNER_USERNAME},
    {8500, "MelvarUserName", "STR255TYPE", AP_DATAEXT_OWNER_USERNAME},
    {8900, "MelvarUserName", "STR255TYPE", AP_DATAEXT_OWNER_USERNAME},
    {7700, "MelvarSignature", "STR1024TYPE", AP_DATAEXT_OWNER_SIGNATURE},
    {8100, "MelvarSignature", "STR1024TYPE", AP_DATAEXT_OWNER_SIGNATURE},
};

// The values stored on a new document, in this order.
const struct {
  // A table may have several rows: an invoice (8100) sends its signature first and its user name
  // second. A pair of table and name used here needs its row in kDataExtDefs too, or this push
  // never sees to its definition.
  int32_t tableId, fieldId;
  const char* name;
  const char* owner;
} kDataExtValues[] = {
    {7300, CreditMemo::kUserName, "MelvarUserName", AP_DATAEXT_OWNER_USERNAME},
    {7700, Estimate::kSignature, "MelvarSignature", AP_DATAEXT_OWNER_SIGNATURE},
    {7700, Estimate::kUserName, "MelvarUserName", AP_DATAEXT_OWNER_USERNAME},
    {8100, Invoice::kSignature, "MelvarSignature", AP_DATAEXT_OWNER_SIGNATURE},
    {8100, Invoice::kUserName, "MelvarUserName", AP_DATAEXT_OWNER_USERNAME},
    {8500, PurchaseOrder::kUserName, "MelvarUserName", AP_DATAEXT_OWNER_USERNAME},
    {8900, ReceivePayment::kUserName, "MelvarUserName", AP_DATAEXT_OWNER_USERNAME},
};

// Rows whose reference to a record just added gets its new QuickBooks id;
// "clear" lines go to QuickBooks with their document, so their flags clear
// with it.
struct Dependent {
  // recIdField selects the rows by the company's RecId, and listIdField receives the QuickBooks
  // id. When customer 12 is added, every invoice whose customer RecId is 12 gets the customer's
  // new ListID.
  int32_t tableId, recIdField, listIdField;
  bool clear;
};
const Dependent kItemLines[] = {{7500, CreditMemoLineItem::kItemRecId, CreditMemoLineItem::kItemListId, false},
                                {7900, EstimateLineItem::kItemRecId, EstimateLineItem::kItemListId, false},
                                {8300, InvoiceLineItem::kItemRecId, InvoiceLineItem::kItemListId, false},
                                {8700, PurchOrderLineItem::kItemRecId, PurchOrderLineItem::kItemListId, false},
                                {7200, InvAdjustmentLine::kItemRecId, InvAdjustmentLine::kItemListId, false}};
// Each pushed table needs an entry, even an empty one like that of 8900, because
// AssignHeaderRefsToDependents fails the push for a table it does not find. itemLines adds the
// rows of kItemLines, which are the same for the three item tables.
const struct {
  int32_t tableId;
  std::vector<Dependent> dependents;
  bool itemLines;
} kDependents[] = {
    {2900, {{2900, Item::kParentRecId, Item::kParentListId, false}}, true},
    {3500, {{3500, ItemNonInventory::kParentRecId, ItemNonInventory::kParentListId, false}}, true},
    {4900, {{4900, ItemService::kParentRecId, ItemService::kParentListId, false}}, true},
    {1900,
     {{1900, Customer::kParentRecId, Customer::kParentListId, false},
      {7300, CreditMemo::kCustomerRecId, CreditMemo::kCustomerListId, false},
      {7700, Estimate::kCustomerRecId, Estimate::kCustomerListId, false},
      {8100, Invoice::kCustomerRecId, Invoice::kCustomerListId, false},
      {8900, ReceivePayment::kCustomerRecId, ReceivePayment::kCustomerListId, false}},
     false},
    {6900, {{8500, PurchaseOrder::kVendorRecId, PurchaseOrder::kVendorListId, false}}, false},
    {7300, {{7500, CreditMemoLineItem::kHeaderRecId, CreditMemoLineItem::kHeaderListId, true}}, false},
    {7700, {{7900, EstimateLineItem::kHeaderRecId, EstimateLineItem::kHeaderListId, true}}, false},
    {8100, {{8300, InvoiceLineItem::kHeaderRecId, InvoiceLineItem::kHeaderListId, true}}, false},
    {8500, {{8700, PurchOrderLineItem::kHeaderRecId, PurchOrderLineItem::kHeaderListId, true}}, false},
    {8900, {}, false},
};

// The customer or vendor every document needs, and a document's lines.
const struct {
  // PushTable keeps back a document that has neither reference filled. Unresolved uses lineTableId
  // to check the lines as well; 0 means that the document has none.
  int32_t tableId, refRecId, refListId, lineTableId;
} kDocuments[] = {
    {7300, CreditMemo::kCustomerRecId, CreditMemo::kCustomerListId, 7500},
    {7700, Estimate::kCustomerRecId, Estimate::kCustomerListId, 7900},
    {8100, Invoice::kCustomerRecId, Invoice::kCustomerListId, 8300},
    {8500, PurchaseOrder::kVendorRecId, PurchaseOrder::kVendorListId, 8700},
    {8900, ReceivePayment::kCustomerRecId, ReceivePayment::kCustomerListId, 0},
};

// A company key the user-to-company merge could not make: the referenced
// record is missing on one side.
const char kNoHostKey[] = "\xFF";

// Enough to take a plain name from "Bolt_01" to "Bolt_99"; one more refusal fails the push.
const int32_t kMaxRenames = 99;
// Counts the repeats after the first attempt, so a record is given up when QuickBooks answers 3200
// for the fourth time.
const int32_t kMaxResends = 3;

// Conflict rows: fields of table 500, and the push's sync step.
const int32_t kSvrHstStep = 6;

const char kDataExtRequestId[] = "389575";
const char kDataExtValueRequestId[] = "389576";

template <size_t N>
bool Contains(const int32_t (&ids)[N], int32_t id) {
  return std::find(std::begin(ids), std::end(ids), id) != std::end(ids);
}

// An element whose text the document layer escapes.
QX_String Element(const char* name, const QX_String& text) {
  // Values from the database may hold characters such as & or <, which would break a request that
  // is otherwise put together as plain text.
  QXXML::Document document;
  document.SetRoot(new QXXML::Node(name, text.c_str()));
  QX_Buffer buffer;
  document.WriteText(buffer, false);
  return QX_String(reinterpret_cast<const char*>(buffer.Data()), buffer.Length());
}

QX_String TextOf(QX_Record& record, int32_t fieldId) {
  const QX_FieldValue* value = record.FieldById(fieldId);
  return value ? value->GetString() : QX_String();
}

// An absent field and an empty one both give 0, which the callers take as no reference or no date.
int32_t Int32Of(QX_Record& record, int32_t fieldId) {
  const QX_FieldValue* value = record.FieldById(fieldId);
  return value && !value->IsEmpty() ? value->GetInt32() : 0;
}

QX_String NameOf(QX_Record& record) {
  const QX_FieldValue* name = record.FieldFind(FLD_Name);
  return name ? name->GetString() : QX_String();
}

// Positioned on a record: an empty table stands before its first record.
bool OnRecord(QX_Recordset& rs) { return !rs.Bof() && !rs.Eof(); }

// Used when Progress answers false. The failed status is what makes the callers unwind, so no
// further record is sent.
void FailAborted(QX_Status& status) {
  QX_String text;
  QXU_MsgFormat(text, "ERR_USER_ABORT", nullptr);
  status.SetError(text, "ERR_USER_ABORT");
}

// A definition may carry several AssignToObject children, one for each kind of document; a single
// match is enough.
bool IsAssigned(QXXML::Node* definition, const QX_String& object) {
  for (QXXML::Node* child = definition->FirstChild(); child; child = child->NextSibling()) {
    if (child->Name() == "AssignToObject" && child->Text() == object) return true;
  }
  return false;
}

// The one record of a data-extension add or modify that QuickBooks acted
// on: of that element and with that DataExtName; null, checked failed,
// otherwise.
QXXML::Node* TakenRecord(QX_Status& checked, const AP_QbAnswerMessage& answer, const char* element,
                         const char* name) {
  // Tested before the record is looked for, so that the refusal carries QuickBooks' own message
  // rather than a complaint about a missing record.
  if (answer.Refused()) {
    answer.Refuse(checked, QXU_Format("statusCode %d ('%s')", answer.Code(),
                                      AP_QbAnswerValue::Shown(AP_QbAnswerStatus::Message(answer.Message())).c_str()));
    return nullptr;
  }
  QXXML::Node* record = answer.OneRecord(checked, element);
  const QX_String named = record ? answer.Filled(checked, record, "DataExtName") : QX_String();
  if (!checked.Ok()) return nullptr;
  if (named.CompareNoCase(name) == 0) return record;
  answer.Refuse(checked, QXU_Format("the data extension '%s' where '%s' was due",
                                    AP_QbAnswerValue::Shown(named).c_str(), name));
  return nullptr;
}

// The definition of that name among the records a query of definitions
// answered; null when QuickBooks has none, or (checked failed) when the
// answer fails the checks.
QXXML::Node* DefinitionIn(QX_Status& checked, const AP_QbAnswerMessage& answer, const char* name) {
  AP_QbAnswerStatus::CheckQuery(checked, answer.Message(), answer.Records());
  QXXML::Node* definition = nullptr;
  // The walk goes on after a match so that a second definition of the same name is noticed. The
  // names are compared without regard to letter case.
  for (QXXML::Node* child = answer.Message()->FirstChild(); child && checked.Ok(); child = child->NextSibling()) {
    if (!answer.Holds(checked, child, "DataExtDefRet")) return nullptr;
    const QX_String named = answer.Filled(checked, child, "DataExtName");
    if (!checked.Ok() || named.CompareNoCase(name) != 0) continue;
    if (definition) answer.Refuse(checked, QXU_Format("the data extension '%s' defined twice", name));
    definition = child;
  }
  return checked.Ok() ? definition : nullptr;
}

}  // namespace

// Raises a two-digit suffix behind an underscore or appends a first one: "Bolt" gives "Bolt_01"
// and "Bolt_09" gives "Bolt_10". PushRecord passes in the name just refused, so repeated refusals
// count upwards.
QX_String AP_SyncSvrToHst::NextName(const QX_String& name) {
  const int32_t length = name.Length();
  const char* text = name.c_str();
  // The length test keeps the index from falling before the start of the text. "Bolt_99" becomes
  // "Bolt_100", whose third character from the end is '1', so the name after that is
  // "Bolt_100_01".
  if (length <= 2 || text[length - 3] != '_') return name + "_01";
  // The leading digits of the last two characters.
  int32_t n = 0;
  // Stops at the first character that is no digit: "A_5x" gives 5 and becomes "A_06", losing the x
  // with the old suffix. "A_xy" and "A_00" both give 0 and get a further suffix, as in "A_00_01".
  for (int32_t i = length - 2; i < length && text[i] >= '0' && text[i] <= '9'; ++i) n = n * 10 + (text[i] - '0');
  if (n == 0) return name + "_01";
  const QX_String stem = name.Left(length - 2);
  return n < 9 ? stem + QXU_Format("0%d", n + 1) : stem + QXU_Format("%d", n + 1);
}

void AP_SyncSvrToHst::SyncSvrToHst(QX_Status& status, const QX_Path& adminDbPath, const QX_Path& svrDbPath,
                                   const QX_Path& qbFilePath, const QX_Path& programFolder, int32_t syncResolution,
                                   int32_t companyRecId, const QX_XmlSchema& schema) {
  // Without a QuickBooks file there is nothing to push to. The status stays as it was, and the
  // rows keep their flags.
  if (qbFilePath.IsEmpty()) return;
  QXU_Log("Svr->Hst");
  mAdminDbPath = adminDbPath;
  mSvrDbPath = svrDbPath;
  mQbFilePath = qbFilePath;
  mProgramFolder = programFolder;
  mSyncResolution = syncResolution;
  mCompanyRecId = companyRecId;
  mSchema = &schema;
  // The counters, like mUndefined below, start afresh, so that a second push by the same object
  // reports only its own records.
  mRefused = mHeldBack = 0;
  if (!status.Progress("Sending changes to QuickBooks.", 1, 100)) return FailAborted(status);

  AP_AccessQbXml session("Zell Technologies", "MelvarAdmin", 2, qbFilePath);
  mUndefined.clear();
  for (const auto& def : kDataExtDefs) {
    // The definitions come before the tables, because StoreAccepted sends a document's values
    // right after the document. An empty text means that the definition is in place or that
    // extensions are not wanted.
    const QX_String refusal = DefineDataExt(status, session, def.tableId, def.name, def.type, def.owner, true);
    if (!status.Ok()) return;
    if (refusal.IsEmpty()) continue;
    // The documents go all the same; their values of it wait with them.
    QXU_Log("*** Svr->Hst: the data extension '%s' of <%s> waits for a later push: %s", def.name,
            schema.FindTable(def.tableId)->Name().c_str(), refusal.c_str());
    mUndefined.push_back({def.tableId, def.name});
  }
  for (QX_XmlSchemaTableIter it = schema.TableIter(); it.Current(); it.Next()) {
    QX_XmlSchemaTable* table = it.Current();
    if (!Contains(kPushedTables, table->Id())) continue;
    // Must come before PushTable reads the payments, so that their requests are built from the
    // changed memo.
    if (table->Id() == AP_TableId::kReceivePayment) MoveCardDataToMemo(status);
    if (status.Ok()) PushTable(status, session, table);
    if (!status.Ok()) return;
  }
  QX_String summary = "Svr->Hst completed";
  if (mRefused > 0) summary += "; QuickBooks refused " + QXU_CountOf(mRefused, "record", "records");
  if (mHeldBack > 0) summary += "; " + QXU_CountOf(mHeldBack, "record", "records") + " held back (see MelvarAdmin.log)";
  QXU_Log("%s%s.", mRefused > 0 || mHeldBack > 0 ? "*** " : "", summary.c_str());
}

// False with a good status means that extensions are switched off or that the qbXML version is too
// low; the caller then skips them silently. A failed read also gives false, so callers must test
// the status as well.
bool AP_SyncSvrToHst::DataExtWanted(QX_Status& status, AP_AccessQbXml& session) {
  // Without the setting data extensions are used.
  const QX_String enabled = QX_Registry(AP_REGISTRY_KEY).GetString(status, "DataExtEnabled", "1");
  if (!status.Ok()) return false;
  if (enabled == "0") {
    QXU_Log("Registry has DataExtEnabled flag set to '0'");
    return false;
  }
  return session.HasQbXmlVersion(status, "2.0", 0) && status.Ok();
}

// Two statuses are kept apart. The first fails for what ends the push, such as a request that
// cannot be processed; checked fails for an answer that does not hold what was asked, which the
// callers turn into a text before going on.
void AP_SyncSvrToHst::SendDataExt(QX_Status& status, QX_Status& checked, AP_AccessQbXml& session, const char* request,
                                  const char* requestId, const QX_String& body, AP_QbAnswerMessage& answer) {
  const QX_String prolog = session.IsVersionSupported(status);
  if (!status.Ok()) return;
  const QX_String text = prolog + "<QBXML><QBXMLMsgsRq onError=\"stopOnError\" >" +
                         QXU_Format("<%s requestID=\"%s\">", request, requestId) + body +
                         QXU_Format("</%s>", request) + "</QBXMLMsgsRq></QBXML>";
  // Traced before it is sent: a trace that fails here ends the push while QuickBooks has not yet
  // seen the request.
  WriteQbXmlFile(status, text, mProgramFolder + "QB_DataExtReq.xml");
  if (!status.Ok()) return;
  const QX_String response = session.ProcessRequest(status, text);
  if (!status.Ok()) return;
  // Once QuickBooks has acted, a trace that cannot be written only costs the
  // trace.
  QX_Status traced;
  WriteQbXmlFile(traced, response, mProgramFolder + "QB_DataExtResp.xml");
  if (!traced.Ok()) QXU_Log("QuickBooks' answer could not be traced: %s", traced.Description().c_str());
  // Only a query of definitions is due more than one record.
  answer.Read(checked, response, request, requestId, strcmp(request, "DataExtDefQueryRq") != 0);
}

// Asks for the owner's definitions, then adds the missing one or assigns an existing one to this
// kind of document. The result is empty on success and otherwise the reason. After an add the
// method calls itself once with mayRepeat false, so that a query confirms the new definition; if
// it still does not show, the result is a text and not a second add.
QX_String AP_SyncSvrToHst::DefineDataExt(QX_Status& status, AP_AccessQbXml& session, int32_t tableId,
                                         const char* name, const char* type, const char* owner, bool mayRepeat) {
  if (!DataExtWanted(status, session)) return QX_String();
  const QX_String object = mSchema->FindTable(tableId)->Name();
  const QX_String ownerId = QXU_Format("<OwnerID>%s</OwnerID>", owner);
  QX_Status checked;
  AP_QbAnswerMessage answer;
  SendDataExt(status, checked, session, "DataExtDefQueryRq", kDataExtRequestId, ownerId, answer);
  QXXML::Node* definition = status.Ok() && checked.Ok() ? DefinitionIn(checked, answer, name) : nullptr;
  // With a failed status the text returned may be empty, so the caller must test the status before
  // it takes an empty text for success.
  if (!status.Ok() || !checked.Ok()) return checked.Description();
  if (!definition) {
    // No definition under the owner id yet. qbXML's definition add takes
    // the object it is assigned to along.
    if (!mayRepeat)
      return QXU_Format("QuickBooks did not keep the data extension '%s' defined for <%s>.", name, object.c_str());
    AP_QbAnswerMessage added;
    SendDataExt(status, checked, session, "DataExtDefAddRq", kDataExtRequestId,
                "<DataExtDefAdd>" + ownerId +
                    QXU_Format("<DataExtName>%s</DataExtName><DataExtType>%s</DataExtType>", name, type) +
                    QXU_Format("<AssignToObject>%s</AssignToObject>", object.c_str()) + "</DataExtDefAdd>",
                added);
    if (status.Ok() && checked.Ok()) TakenRecord(checked, added, "DataExtDefRet", name);
    if (!status.Ok() || !checked.Ok()) return checked.Description();
    return DefineDataExt(status, session, tableId, name, type, owner, false);
  }
  // Reached when the definition exists. If it is not yet assigned to this kind of document, the
  // modify below assigns it, and the record in the answer must show that assignment or the
  // extension counts as not defined.
  if (IsAssigned(definition, object)) return QX_String();
  AP_QbAnswerMessage modified;
  SendDataExt(status, checked, session, "DataExtDefModRq", kDataExtRequestId,
              "<DataExtDefMod>" + ownerId +
                  QXU_Format("<DataExtName>%s</DataExtName><AssignToObject>%s</AssignToObject>", name,
                             object.c_str()) +
                  "</DataExtDefMod>",
              modified);
  QXXML::Node* record = status.Ok() && checked.Ok() ? TakenRecord(checked, modified, "DataExtDefRet", name) : nullptr;
  if (record && !IsAssigned(record, object))
    modified.Refuse(checked, QXU_Format("a definition of '%s' not assigned to <%s>", name, object.c_str()));
  return checked.Description();
}

// An empty result means that there was nothing to send or that QuickBooks took the value; any
// other text is a reason for StoreAccepted to keep the document marked.
QX_String AP_SyncSvrToHst::AddDataExtValue(QX_Status& status, AP_AccessQbXml& session, int32_t tableId,
                                           const char* name, const char* owner, const QX_String& txnId,
                                           const QX_String& value) {
  if (value.IsEmpty() || !DataExtWanted(status, session)) return QX_String();
  // These pairs failed in DefineDataExt at the start of this push. Returning a reason instead of
  // an empty text keeps the document's mark, so that a later push tries the value again.
  for (const auto& undefined : mUndefined) {
    if (undefined.first == tableId && undefined.second == name)
      return "QuickBooks' answers did not show the data extension defined for the document.";
  }
  QX_Status checked;
  AP_QbAnswerMessage answer;
  SendDataExt(status, checked, session, "DataExtAddRq", kDataExtValueRequestId,
              "<DataExtAdd>" + QXU_Format("<OwnerID>%s</OwnerID>", owner) +
                  QXU_Format("<DataExtName>%s</DataExtName>", name) +
                  Element("TxnDataExtType", mSchema->FindTable(tableId)->Name()) + Element("TxnID", txnId) +
                  Element("DataExtValue", value) + "</DataExtAdd>",
              answer);
  if (status.Ok() && checked.Ok()) TakenRecord(checked, answer, "DataExtRet", name);
  return checked.Description();
}

// Updates of the company database are deferred until this commit, so it is called wherever a lost
// write would mislead the next push. When no database is open under the path it does nothing and
// leaves the status alone.
void AP_SyncSvrToHst::CommitCompanyDb(QX_Status& status) {
  QX_Ref<QX_Db> db = QX_Db::FindOpen(mSvrDbPath);
  if (db.IsSet()) db->CommitDeferred(status);
}

// Tells why a record cannot go yet, or returns an empty text when it can. It checks the integer
// references that have a QuickBooks counterpart, then calls itself for each line of a document.
// The line tables have no entry in kDocuments, so the recursion ends at the first level.
QX_String AP_SyncSvrToHst::Unresolved(QX_Status& status, QX_XmlSchemaTable* table, QX_Record& record) {
  for (QX_SchemaKeyIter it = table->KeyIter(); it.Current(); it.Next()) {
    const QX_SchemaKey& key = *it.Current();
    if (!key.mKeyField || !key.mHostKeyField || key.mKeyField->Type() != QXFT_INT32) continue;
    // The record's own key, and a line's document, which goes with it.
    if (key.mKeyField->Id() == table->Id() + 1 || key.mKeyField->Name() == FLD_HeaderRef_RecId) continue;
    // A customer whose parent RecId is 9 waits while the parent's ListID is empty and passes once
    // it is filled. A RecId of 0 with an empty id is no reference at all and passes too.
    const QX_String hostKey = TextOf(record, key.mHostKeyField->Id());
    if (hostKey == kNoHostKey)
      return QXU_Format("%s names a record missing on the device or the desktop", key.mHostKeyField->Name().c_str());
    if (Int32Of(record, key.mKeyField->Id()) != 0 && hostKey.IsEmpty())
      return QXU_Format("%s waits for its record to reach QuickBooks", key.mHostKeyField->Name().c_str());
  }
  for (const auto& document : kDocuments) {
    if (document.tableId != table->Id() || !document.lineTableId) continue;
    QX_XmlSchemaTable* lineTable = mSchema->FindTable(document.lineTableId);
    QX_Ref<QX_Recordset> lines;
    RS_RsForTableFilterWhereExact(lines, status, mSvrDbPath, lineTable,
                                  lineTable->FindFieldByName(FLD_HeaderRef_RecId)->Id(), GetRecId(record), -1);
    // The empty text is no clearance here; the callers test the status before they look at the
    // reason.
    if (!status.Ok()) return QX_String();
    for (lines->MoveFirst(status); status.Ok() && OnRecord(*lines); lines->MoveNext(status)) {
      const QX_String reason = Unresolved(status, lineTable, *lines->GetRecord());
      if (!reason.IsEmpty())
        return QXU_Format("line RecId(%d): %s", GetRecId(*lines->GetRecord()), reason.c_str());
    }
  }
  return QX_String();
}

// Goes through the flagged rows in RecId order and sets aside those with an unresolved reference,
// then makes repeated passes over the rows set aside. What still waits at the end keeps its flags
// for the next push.
void AP_SyncSvrToHst::PushTable(QX_Status& status, AP_AccessQbXml& session, QX_XmlSchemaTable* table) {
  const QX_String tableName = table->Name();
  QX_Ref<QX_Recordset> rs;
  RS_RsForTableOrderByRecId(rs, status, mSvrDbPath, table, -1);
  if (!status.Ok()) return;
  // The rows are taken in table order once: storing a new key may move a
  // row within an index.
  std::vector<int32_t> recIds;
  for (rs->MoveFirst(status); status.Ok() && OnRecord(*rs); rs->MoveNext(status)) {
    // SF_PUSH_SENT alone selects a row as well: it marks a document that QuickBooks has taken but
    // whose data-extension values are not all in.
    if (GetSyncFlags(*rs->GetRecord()) & (SF_PDA_NEW | SF_PDA_MOD | SF_PUSH_SENT))
      recIds.push_back(GetRecId(*rs->GetRecord()));
  }
  if (!status.Ok()) return;

  bool announced = false;
  std::vector<int32_t> deferred;
  for (int32_t recId : recIds) {
    if (!rs->FindRecId(status, recId) || !status.Ok()) continue;
    QX_Record& record = *rs->GetRecord();
    const int32_t flags = GetSyncFlags(record);
    // One flag asks for an add and the other for a modify, so a row with both gives no request to
    // choose, and the whole push stops.
    if ((flags & SF_PDA_NEW) && (flags & SF_PDA_MOD)) {
      status.SetDesc(QXU_Format("*** Svr->Hst for <%s> encountered RecId(%d) with both SF_PDA_NEW and SF_PDA_MOD "
                                "flags set.  Please advise Melvar Support of the circumstances of this error ***",
                                tableName.c_str(), recId));
      return;
    }
    if ((flags & SF_PDA_MOD) && !Contains(kModifiableTables, table->Id())) {
      status.SetDesc(QXU_Format("*** Svr->Hst for <%s> encountered RecId(%d) with SF_PDA_MOD flag set.  Please "
                                "advise Melvar Support of the circumstances of this error ***",
                                tableName.c_str(), recId));
      return;
    }
    // Announced at the first flagged row, so a table without changes shows no progress text.
    if (!announced) {
      announced = true;
      if (!status.Progress(QXU_Format("Sending '%s' changes to QuickBooks.", tableName.c_str()).c_str(), 1, 100))
        return FailAborted(status);
    }
    // Either the RecId or the ListID is enough here; a document that has only the RecId goes on to
    // Unresolved. One that has neither is not deferred, because no record sent in this push could
    // fill the gap.
    bool noParty = false;
    for (const auto& document : kDocuments) {
      if (document.tableId == table->Id() && Int32Of(record, document.refRecId) == 0 &&
          TextOf(record, document.refListId).IsEmpty())
        noParty = true;
    }
    if (noParty) {
      QXU_Log("Svr->Hst <%s> RecId(%d) names no %s and is kept back.", tableName.c_str(), recId,
              table->Id() == 8500 ? "vendor" : "customer");
      ++mHeldBack;
      continue;
    }
    const QX_String reason = Unresolved(status, table, record);
    if (!status.Ok()) return;
    // Set aside rather than given up: a row sent later in this walk may supply the missing id, as
    // when a parent has a higher RecId than its child.
    if (!reason.IsEmpty()) {
      deferred.push_back(recId);
      continue;
    }
    PushRecord(status, session, table, *rs, (flags & SF_PDA_NEW) != 0);
    if (!status.Ok()) return;
  }

  // Rows that waited for a record added meanwhile; a pass that sends none
  // ends the waiting.
  for (bool sent = true; sent && !deferred.empty();) {
    // Take row 3 with parent 5, row 5 with parent 8 and row 8 with none. The first walk sends only
    // 8; the first pass here finds 3 still waiting and sends 5, and the second sends 3. A pass is
    // repeated only after a row was removed, so the loop ends.
    sent = false;
    for (size_t i = 0; i < deferred.size();) {
      if (!rs->FindRecId(status, deferred[i]) || !status.Ok()) return;
      const QX_String reason = Unresolved(status, table, *rs->GetRecord());
      if (!status.Ok()) return;
      if (!reason.IsEmpty()) {
        ++i;
        continue;
      }
      PushRecord(status, session, table, *rs, (GetSyncFlags(*rs->GetRecord()) & SF_PDA_NEW) != 0);
      if (!status.Ok()) return;
      // The index stays as it is, because the erase moves the next waiting row into this place.
      deferred.erase(deferred.begin() + static_cast<std::ptrdiff_t>(i));
      sent = true;
    }
  }
  // Left over are rows whose reference never got its id, for instance because QuickBooks refused
  // the record they name, or because two rows name each other.
  for (int32_t recId : deferred) {
    if (!rs->FindRecId(status, recId) || !status.Ok()) return;
    QXU_Log("Svr->Hst <%s> RecId(%d) is kept for a later push: %s", tableName.c_str(), recId,
            Unresolved(status, table, *rs->GetRecord()).c_str());
    ++mHeldBack;
  }
}

// Sends one row until QuickBooks takes it, it is set aside, or a retry limit fails the push. A
// name in use and an outdated EditSequence change the record and lead to another turn of the loop.
// A good status on return does not mean that the row was taken; its flags tell that.
void AP_SyncSvrToHst::PushRecord(QX_Status& status, AP_AccessQbXml& session, QX_XmlSchemaTable* table,
                                 QX_Recordset& rs, bool isNew) {
  const QX_String tableName = table->Name();
  // True means that nothing is left to send. False with a good status comes only for a new record
  // that QuickBooks does not have, and that record is then sent like any other.
  if ((GetSyncFlags(*rs.GetRecord()) & SF_PUSH_SENT) && (AdoptSent(status, session, table, rs, isNew) || !status.Ok()))
    return;
  int32_t renames = 0, resends = 0;
  for (;;) {
    QX_Record& record = *rs.GetRecord();
    const int32_t recId = GetRecId(record);
    QXU_Log("Svr->Hst <%s> building Xml for RecId(%d).", tableName.c_str(), recId);
    // Only an add needs the mark: a modify sent twice names the same QuickBooks record and cannot
    // create a second one.
    if (isNew) {
      // Should the answer be lost, the mark makes the next push ask
      // QuickBooks first; a new name is stored with it, to be asked by.
      SetSyncFlags(record, SF_PUSH_SENT, 0);
      rs.Update(status);
      CommitCompanyDb(status);
      if (!status.Ok()) return;
    }
    AP_QbTxnRequest request;
    request.mTableId = table->Id();
    request.mKind = isNew ? QX_XML_ADD_RQ : QX_XML_MOD_RQ;
    request.mRequestId = recId;
    // Goes in as the row's present key; after an accepted add StoreAccepted takes the key that
    // QuickBooks assigned from the same member.
    request.mKey = AP_SyncSvrHstHelper().GetKey(table, &record);
    request.mResponseMessage = table->MessageName(isNew ? QX_XML_ADD_RS : QX_XML_MOD_RS);
    request.mEditSequence = "0";
    request.mTimeCreated = request.mTimeModified = "2000-01-01";
    // The answer's trace waits for TraceResponse, which each branch below calls itself. For an
    // accepted record that comes after StoreAccepted, so the trace cannot hold up the commit of
    // the new key.
    request.mDeferResponseTrace = true;
    request.Send(status, session, mSvrDbPath, table, &record);
    if (!status.Ok()) return;

    if (request.mAccepted) {
      if (request.mStatusCode != 0)
        QXU_Log("Svr->Hst <%s> RecId(%d) taken by QuickBooks with statusCode(%d): %s", tableName.c_str(), recId,
                request.mStatusCode, request.mStatusMessage.c_str());
      // The empty list says that QuickBooks holds none of the document's data-extension values
      // yet, so all of them are sent.
      StoreAccepted(status, session, table, rs, isNew, request.mKey, {});
      request.TraceResponse();
      if (status.Ok())
        QXU_Log("Svr->Hst <%s> completed for record RecId(%d) ListID/TxnID(%s), EditSequence(%s).", tableName.c_str(),
                recId, request.mKey.c_str(), request.mEditSequence.c_str());
      return;
    }
    switch (request.mStatusCode) {
      // The name is in use: the record takes the next one and goes round again. For a new record
      // the name is stored together with the mark at the head of the loop; for a changed one it
      // stays in memory until a later update of the row.
      case 3100: {
        request.TraceResponse();
        if (!table->FindFieldByName(FLD_Name)) {
          status.SetDesc(QXU_Format("*** Svr->Hst for <%s> record RecId(%d) returned QuickBooks errorCode(3100) [Name "
                                    "is not unique] however the field named 'Name' is unknown to Melvar.  Please "
                                    "advise Melvar Support of the circumstances of this error ***",
                                    tableName.c_str(), recId));
          return;
        }
        const QX_String name = NameOf(record);
        QXU_Log("Svr->Hst <%s> QuickBooks reports name '%s' is already in use.", tableName.c_str(), name.c_str());
        // Compared before it is raised: the refusals 1 to 99 each lead to a new name, and the
        // 100th fails the push with QuickBooks' message.
        if (renames++ == kMaxRenames) {
          status.SetDesc(request.mStatusMessage);
          return;
        }
        const QX_String next = NextName(name);
        QXU_Log("Svr->Hst <%s> resending record with name changed to '%s'.", tableName.c_str(), next.c_str());
        record.FieldFind(FLD_Name, true)->SetString(next);
        continue;
      }
      case 3200:
        request.TraceResponse();
        // kDone ends the work on this row, with the conflict settled or recorded; otherwise the
        // record now holds QuickBooks' current EditSequence and can be sent again.
        if (ResolveOutdatedEditSequence(status, session, table, rs) == Settled::kDone || !status.Ok()) return;
        if (resends++ == kMaxResends) {
          status.SetDesc(request.mStatusMessage);
          return;
        }
        // An outdated EditSequence concerns a record that QuickBooks already has, so the next turn
        // has to be a modify.
        isNew = false;
        continue;
      default:
        // One record QuickBooks will not take (an error changes nothing in
        // QuickBooks) keeps its flags for a later push; the rest go on, and
        // what refers to it waits.
        request.TraceResponse();
        QXU_Log("*** Svr->Hst <%s> RecId(%d) refused by QuickBooks with statusCode(%d): %s", tableName.c_str(), recId,
                request.mStatusCode, request.mStatusMessage.c_str());
        ++mRefused;
        // Only the sent mark goes, since QuickBooks did not take the record and need not be asked
        // about it. SF_PDA_NEW or SF_PDA_MOD stays and selects the row for the next push.
        SetSyncFlags(record, 0, SF_PUSH_SENT);
        rs.Update(status);
        CommitCompanyDb(status);
        return;
    }
  }
}

// Serves both an answer just received and, through AdoptSent, a record found in QuickBooks later.
// The row and its dependents are written and committed before any value is sent, so a failure
// among the values cannot lose the key.
void AP_SyncSvrToHst::StoreAccepted(QX_Status& status, AP_AccessQbXml& session, QX_XmlSchemaTable* table,
                                    QX_Recordset& rs, bool isNew, const QX_String& key,
                                    const std::vector<QX_String>& valuesHeld) {
  QX_Record& record = *rs.GetRecord();
  const int32_t recId = GetRecId(record);
  const AP_SyncSvrHstHelper helper;
  // A document keeps the mark until its data-extension values are in.
  const bool valuesToSend = HasDataExtValues(table->Id()) && DataExtWanted(status, session);
  if (!status.Ok()) return;
  if (isNew) helper.SetKey(table, &record, key);
  // Replaces all the flags. SF_PDA_NEW goes at this point, so that an interrupted transfer of
  // values cannot lead to a second add; SF_PUSH_SENT alone remains while values are due.
  helper.SetSyncFlags(table, &record, valuesToSend ? SF_PUSH_SENT : 0);
  rs.Update(status);
  if (status.Ok() && isNew) AssignHeaderRefsToDependents(status, table, recId, key);
  // QuickBooks holds the record now: the company database must not forget
  // it, or the next push adds it again.
  CommitCompanyDb(status);
  if (!status.Ok() || !valuesToSend) return;
  bool waiting = false;
  // One refused value does not stop the others. If an invoice's signature is refused, its user
  // name is still sent and the row keeps its mark; the next push finds the user name in valuesHeld
  // and sends the signature alone.
  for (const auto& value : kDataExtValues) {
    if (value.tableId != table->Id() ||
        std::find(valuesHeld.begin(), valuesHeld.end(), QX_String(value.name)) != valuesHeld.end())
      continue;
    const QX_String refusal =
        AddDataExtValue(status, session, value.tableId, value.name, value.owner, key, TextOf(record, value.fieldId));
    if (!status.Ok()) return;
    if (refusal.IsEmpty()) continue;
    QXU_Log("*** Svr->Hst <%s> RecId(%d) keeps its mark until QuickBooks holds its value of '%s': %s",
            table->Name().c_str(), recId, value.name, refusal.c_str());
    waiting = true;
  }
  // The next push asks QuickBooks which values it holds and sends the rest.
  if (waiting) {
    // Counted once for the row, however many of its values were refused.
    ++mRefused;
    return;
  }
  // Made durable with the next row's change: lost, the row only costs the
  // next push a question to QuickBooks.
  helper.SetSyncFlags(table, &record, 0);
  rs.Update(status);
}

// Settles a row that carries SF_PUSH_SENT by asking QuickBooks whether it has the record. True
// tells PushRecord that nothing is left to send. When isNew is false the add was confirmed earlier
// and only the data-extension values are open.
bool AP_SyncSvrToHst::AdoptSent(QX_Status& status, AP_AccessQbXml& session, QX_XmlSchemaTable* table,
                                QX_Recordset& rs, bool isNew) {
  QX_Record& record = *rs.GetRecord();
  const QX_String tableName = table->Name();
  const bool withValues = HasDataExtValues(table->Id()) && DataExtWanted(status, session);
  if (!status.Ok()) return false;
  AP_QbPushedLookup lookup;
  const AP_QbPushedLookup::Found found = lookup.Find(status, session, mSvrDbPath, table, record, withValues);
  if (!status.Ok()) return false;
  if (found == AP_QbPushedLookup::Found::kUnknown) {
    // Sent again unasked it might be added twice: it waits, marked, for a
    // push whose question QuickBooks answers soundly.
    QXU_Log("*** Svr->Hst <%s> RecId(%d) stays marked as sent: QuickBooks' answer to whether it has it was "
            "refused. %s",
            tableName.c_str(), GetRecId(record), lookup.mRefusal.c_str());
    ++mRefused;
    return true;
  }
  // The earlier add never took effect, so PushRecord may send the record without making a
  // duplicate.
  if (found == AP_QbPushedLookup::Found::kNo && isNew) return false;
  if (found == AP_QbPushedLookup::Found::kNo) {
    // Added, and gone from QuickBooks since: nothing is left to send.
    QXU_Log("*** Svr->Hst <%s> RecId(%d) is no longer in QuickBooks; its data-extension values are not sent.",
            tableName.c_str(), GetRecId(record));
    // Clears every flag, so that no later push selects the row again.
    SetSyncFlags(record, 0, ~0);
    rs.Update(status);
    CommitCompanyDb(status);
    return true;
  }
  QXU_Log("Svr->Hst <%s> RecId(%d) is in QuickBooks already as ListID/TxnID(%s); it is not added again.",
          tableName.c_str(), GetRecId(record), lookup.mKey.c_str());
  // The row never got the answer to its add, so its EditSequence comes from the lookup. Without it
  // a later modify would go out with an outdated one and be answered with 3200.
  if (table->FindFieldByName(FLD_EditSequence))
    record.FieldFind(FLD_EditSequence, true)->SetString(lookup.mEditSequence);
  StoreAccepted(status, session, table, rs, isNew, lookup.mKey, lookup.mDataExtNames);
  return true;
}

bool AP_SyncSvrToHst::HasDataExtValues(int32_t tableId) {
  for (const auto& value : kDataExtValues) {
    if (value.tableId == tableId) return true;
  }
  return false;
}

// Hands the new QuickBooks id to the rows that name the record by RecId. This is what lets
// Unresolved pass rows that were waiting, both in the later passes of PushTable and in tables
// pushed afterwards.
void AP_SyncSvrToHst::AssignHeaderRefsToDependents(QX_Status& status, QX_XmlSchemaTable* table, int32_t recId,
                                                   const QX_String& newId) {
  for (const auto& entry : kDependents) {
    if (entry.tableId != table->Id()) continue;
    for (const Dependent& dependent : entry.dependents) {
      UpdateDependents(status, recId, newId, dependent.clear, dependent.tableId, dependent.recIdField,
                       dependent.listIdField);
      if (!status.Ok()) return;
    }
    if (!entry.itemLines) return;
    for (const Dependent& dependent : kItemLines) {
      UpdateDependents(status, recId, newId, dependent.clear, dependent.tableId, dependent.recIdField,
                       dependent.listIdField);
      if (!status.Ok()) return;
    }
    // Must return here: running off the end of the loop means that the table has no entry, which
    // is reported as an error below.
    return;
  }
  status.SetDesc(QXU_Format("*** Svr->Hst <%s> table not expected in AssignHeaderRefsToDependents(). Please advise "
                            "Melvar Support of the circumstances of this error ***",
                            table->Name().c_str()));
}

void AP_SyncSvrToHst::UpdateDependents(QX_Status& status, int32_t recId, const QX_String& newId, bool clear,
                                       int32_t tableId, int32_t recIdField, int32_t listIdField) {
  QX_Ref<QX_Recordset> rs;
  RS_RsForTableFilterWhereExact(rs, status, mSvrDbPath, mSchema->FindTable(tableId), recIdField, recId, -1);
  if (!status.Ok()) return;
  // Each write moves nothing the filter selects.
  for (rs->MoveFirst(status); status.Ok() && OnRecord(*rs); rs->MoveNext(status)) {
    QX_Record& row = *rs->GetRecord();
    // Overwrites whatever the id field held, so that the dependents agree with the key just stored
    // in the record.
    row.FieldById(listIdField, true)->SetString(newId);
    if (clear) SetSyncFlags(row, 0, ~0);
    rs->Update(status);
  }
}

// Applies the company's conflict rule to a row whose EditSequence QuickBooks calls outdated.
// kResend asks PushRecord for another turn; kDone ends the row and is also returned with a failed
// status, so the caller has to test both.
AP_SyncSvrToHst::Settled AP_SyncSvrToHst::ResolveOutdatedEditSequence(QX_Status& status, AP_AccessQbXml& session,
                                                                      QX_XmlSchemaTable* table, QX_Recordset& rs) {
  const QX_String tableName = table->Name();
  QX_Record& record = *rs.GetRecord();
  // QuickBooks' present copy is queried by ListID further down, so a table without that field
  // cannot be handled and fails the push.
  if (!table->FindFieldByName(FLD_ListID)) {
    status.SetDesc(QXU_Format("*** Svr->Hst <%s> encountered error looking for 'ListID' in SchemaTable. Please advise "
                              "Melvar Support of the circumstances of this error ***",
                              tableName.c_str()));
    return Settled::kDone;
  }
  if (!table->FindFieldByName(FLD_Name)) {
    status.SetDesc(QXU_Format("*** Svr->Hst for <%s> record RecId(%d) returned QuickBooks errorCode(3200) [Outdated "
                              "EditSequence] however the field named 'Name' is unknown to Melvar.  Please advise "
                              "Melvar Support of the circumstances of this error ***",
                              tableName.c_str(), GetRecId(record)));
    return Settled::kDone;
  }
  const QX_String name = NameOf(record);
  // Only the flags are cleared here; the row's fields stay as the device left them. With no device
  // change waiting any more, the pull is free to overwrite the row with QuickBooks' copy.
  if (mSyncResolution == kQuickBooksWins) {
    QXU_Log("QuickBooks and PDA have both modified '%s' in table '%s'.  As conflict setting is QuickBooksWins the PDA "
            "record has been overwritten.",
            name.c_str(), tableName.c_str());
    SetSyncFlags(record, 0, ~0);
    rs.Update(status);
    CommitCompanyDb(status);
    return Settled::kDone;
  }
  // The other rules need QuickBooks' present copy: PdaWins for its EditSequence, manual resolution
  // for the conflict row.
  QX_Ref<QX_Record> current(QX_NEW QX_Record());
  AP_QuickBooksXml loader;
  loader.QuerySingleObject(status, session, table, TextOf(record, table->FindFieldByName(FLD_ListID)->Id()),
                           *current);
  if (!status.Ok()) return Settled::kDone;
  if (mSyncResolution == kPdaWins) {
    // Changes the record in memory only, from which the next request is built. Should the record
    // change in QuickBooks once more before that request arrives, 3200 comes back, which is why
    // PushRecord counts its resends.
    record.FieldFind(FLD_EditSequence, true)->SetString(AP_SyncSvrHstHelper().GetEditSequence(table, current.Get()));
    QXU_Log("QuickBooks and PDA have both modified '%s' in table '%s'.  As conflict setting is PdaWins the QuickBooks "
            "record has been overwritten.",
            name.c_str(), tableName.c_str());
    return Settled::kResend;
  }
  // Server-to-QuickBooks conflicts belong to the company, not to a user.
  if (FindConflictRow(status, *mSchema, mAdminDbPath, kSvrHstStep, table->Id(), mCompanyRecId, 0,
                      Conflict::kSvrRecord, *mSchema, GetRecId(record)) ||
      !status.Ok())
    return Settled::kDone;
  const QX_String text = QXU_Format(
      "QuickBooks and PDA have both modified '%s' in table '%s'.  As conflict setting is ManualResolution the record "
      "has been put into the Conflicts db.",
      name.c_str(), tableName.c_str());
  QXU_Log("%s", text.c_str());
  // The row's flags are left alone, so the next push sends it again. If the conflict is still open
  // by then, the search above finds this row and keeps a second one from being added.
  AddConflictRow(status, *mSchema, mAdminDbPath,
                 {kSvrHstStep,
                  table->Id(),
                  mCompanyRecId,
                  0,
                  text,
                  {{Conflict::kSvrRecord, table, &record}, {Conflict::kHstRecord, table, current.Get()}}});
  return Settled::kDone;
}

void AP_SyncSvrToHst::MoveCardDataToMemo(QX_Status& status) {
  QX_Ref<QX_Recordset> rs;
  RS_RsForTableOrderByRecId(rs, status, mSvrDbPath, mSchema->FindTable(AP_TableId::kReceivePayment), -1);
  if (!status.Ok()) return;
  for (rs->MoveFirst(status); status.Ok() && OnRecord(*rs); rs->MoveNext(status)) {
    QX_Record& row = *rs->GetRecord();
    QX_String number;
    for (const char* c = TextOf(row, ReceivePayment::kCreditCardNumber).c_str(); *c; ++c) {
      if (*c != ' ') number += QX_String(c, 1);
    }
    // Without a card number the row is left as it is, its expiry date included.
    if (number.IsEmpty()) continue;
    QX_String text = "Card No. " + number;
    const int32_t expires = Int32Of(row, ReceivePayment::kExpirationDate);
    // The date is shown as month and year, as in "Exp. Date 05/27"; a date of 0 leaves the number
    // on its own.
    if (expires != 0) text += " Exp. Date " + QX_DateTime(expires).Format("%m/%y");
    const QX_String memo = TextOf(row, ReceivePayment::kMemo);
    // The card text goes in front of the existing memo with a space between them; an empty memo
    // gets no trailing space.
    row.FieldById(ReceivePayment::kMemo, true)->SetString(memo.IsEmpty() ? text : text + " " + memo);
    // Emptying the number keeps the next push from putting the text in front of the memo a second
    // time, since rows without a number are passed over.
    row.FieldById(ReceivePayment::kCreditCardNumber, true)->SetString(QX_String());
    row.FieldById(ReceivePayment::kExpirationDate, true)->SetInt32(0);
    // The walk is ordered by RecId, which is not among the fields written, so the update does not
    // move the row within it.
    rs->Update(status);
  }
}
