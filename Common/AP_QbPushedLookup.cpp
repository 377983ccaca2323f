/*
 * Asks QuickBooks for one record and turns its answer into a key, an EditSequence and data
 * extension names. Find builds the query, by key, by full name or by filters, sends it and hands
 * the checked answer to ReadAnswer, which picks the matching record. Two statuses run side by
 * side: status for a failure to ask or to read the company database, checked for an answer that
 * breaks the rules. Only the second becomes kUnknown, with its description as the refusal.
 */
#include "AP_QbPushedLookup.h"

#include "AP_AccessQbXml.h"
#include "AP_DataExtOwners.h"
#include "AP_DbUtility.h"
#include "AP_FieldNames.h"
#include "AP_Path.h"
#include "AP_QbAnswerMessage.h"
#include "AP_QbAnswerStatus.h"
#include "AP_QbAnswerValue.h"
#include "AP_QuickBooksXml.h"
#include "AP_SyncSvrHstHelper.h"
#include "AP_SyncUtility.h"
#include "AP_TxnFieldIds.h"
#include "QXXML_Node.h"
#include "QX_Buffer.h"
#include "QX_DateTime.h"
#include "QX_FieldTypes.h"
#include "QX_FieldValue.h"
#include "QX_Log.h"
#include "QX_Record.h"
#include "QX_Recordset.h"
#include "QX_StringUtility.h"
#include "QX_XmlSchema.h"

#include <cstring>

using namespace AP_FieldId;

namespace {

// The customer or vendor a transaction belongs to, as QuickBooks' entity.
const struct {
  int32_t tableId, entityListIdField;
} kEntities[] = {{7300, CreditMemo::kCustomerListId},
                 {7700, Estimate::kCustomerListId},
                 {8100, Invoice::kCustomerListId},
                 {8500, PurchaseOrder::kVendorListId},
                 {8900, ReceivePayment::kCustomerListId}};

// QuickBooks keeps at most five levels below a top-level list record.
const int32_t kMaxLevels = 6;

// A field the table lacks and one the record does not carry both read as empty, so callers can ask
// for a RefNumber or a Name without knowing the table.
QX_String TextOf(QX_Record& record, QX_XmlSchemaTable* table, const char* name) {
  QX_XmlSchemaField* field = table->FindFieldByName(name);
  QX_FieldValue* value = field ? record.FieldBySchemaField(field) : nullptr;
  return value ? value->GetString() : QX_String();
}

QXXML::Node* Leaf(const char* name, const QX_String& text) { return new QXXML::Node(name, text.c_str()); }

// A null parent gives null, and of several children with the name the first is taken.
QXXML::Node* ChildNamed(QXXML::Node* parent, const char* name) {
  for (QXXML::Node* child = parent ? parent->FirstChild() : nullptr; child; child = child->NextSibling()) {
    if (strcmp(child->Name().c_str(), name) == 0) return child;
  }
  return nullptr;
}

QX_String ChildText(QXXML::Node* parent, const char* name) {
  QXXML::Node* child = ChildNamed(parent, name);
  return child ? child->Text() : QX_String();
}

}  // namespace

// Climbs from the record through its parents' RecIds, putting each name in front: "Job 2" under
// "Smith" under "East" grows to "Smith:Job 2" and then "East:Smith:Job 2". A table without a
// parent field gives the bare name.
QX_String AP_QbPushedLookup::FullName(QX_Status& status, const QX_Path& svrDbPath, QX_XmlSchemaTable* table,
                                      QX_Record& record) {
  QX_String name = TextOf(record, table, FLD_Name);
  QX_XmlSchemaField* parentField = table->FindFieldByName(FLD_ParentRef_RecId);
  int32_t parent = parentField && record.FieldBySchemaField(parentField)
                       ? record.FieldBySchemaField(parentField)->GetInt32()
                       : 0;
  // The cap on levels also ends the climb when rows name each other as parents in a ring.
  for (int32_t level = 0; parent != 0 && level < kMaxLevels && status.Ok(); ++level) {
    QX_Ref<QX_Recordset> rs;
    RS_RsForTableOrderByRecId(rs, status, svrDbPath, table, parent);
    // A row with another RecId counts as a missing parent; the name then keeps the levels found so
    // far.
    if (!status.Ok() || rs->Bof() || rs->Eof() || GetRecId(*rs->GetRecord()) != parent) break;
    QX_Record& row = *rs->GetRecord();
    name = TextOf(row, table, FLD_Name) + ":" + name;
    parent = row.FieldBySchemaField(parentField) ? row.FieldBySchemaField(parentField)->GetInt32() : 0;
  }
  return name;
}

AP_QbPushedLookup::Found AP_QbPushedLookup::Find(QX_Status& status, AP_AccessQbXml& session,
                                                  const QX_Path& svrDbPath, QX_XmlSchemaTable* table,
                                                  QX_Record& record, bool withDataExt) {
  // Results of an earlier call are cleared first, because an empty mKey is what says "not found"
  // at the end.
  mKey = mEditSequence = mRefusal = QX_String();
  mDataExtNames.clear();
  const bool isList = IsListIdTable(table);
  const char* keyElement = isList ? "ListID" : "TxnID";
  const QX_String key = AP_SyncSvrHstHelper().GetKey(table, &record);
  const QX_String refNumber = isList ? QX_String() : TextOf(record, table, FLD_RefNumber);

  // The schema names no query for every pushed table (received payments):
  // each object's query is named after its add.
  const QX_String add = table->MessageName(QX_XML_ADD_RQ);
  // Drops the five characters of "AddRq": "InvoiceAddRq" becomes "Invoice", and the query
  // "InvoiceQueryRq".
  const QX_String object = add.Left(add.Length() - 5);
  const QX_String message = object + "QueryRq";
  const QX_String requestId = QXU_Format("%d", GetRecId(record));
  QXXML::Node* query = new QXXML::Node(message.c_str());
  query->Attribute("requestID") = requestId;
  // What the record is asked for by: its key or its full name, one record.
  QX_String asked = key;
  // The three ways exclude each other. The last leaves asked empty, which tells ReadAnswer to
  // match by RefNumber and to expect any number of records.
  if (!key.IsEmpty()) {
    query->AppendChild(Leaf(keyElement, key));
  } else if (isList) {
    asked = FullName(status, svrDbPath, table, record);
    query->AppendChild(Leaf("FullName", asked));
    // The query belongs to no document yet, so an early return must delete it. Once QueryRequest
    // has been given the node, this method no longer frees it.
    if (!status.Ok()) {
      delete query;
      return Found::kNo;
    }
  } else {
    // qbXML fixes the order of a query's elements: MaxReturned, the date range, the entity, the
    // number and, last, the OwnerIDs. Keep it when adding a filter.
    query->AppendChild(Leaf("MaxReturned", "9999"));
    QX_XmlSchemaField* dateField = table->FindFieldByName(FLD_TxnDate);
    QX_FieldValue* date = dateField ? record.FieldBySchemaField(dateField) : nullptr;
    // A date of 0 means none is set, and the search then runs without a date range. Otherwise both
    // ends are the same day.
    if (date && date->GetInt32() != 0) {
      const QX_String day = QX_DateTime(date->GetInt32()).Format("%Y-%m-%d");
      QXXML::Node* range = new QXXML::Node("TxnDateRangeFilter");
      range->AppendChild(Leaf("FromTxnDate", day));
      range->AppendChild(Leaf("ToTxnDate", day));
      query->AppendChild(range);
    }
    for (const auto& entity : kEntities) {
      const QX_FieldValue* listId =
          entity.tableId == table->Id() ? record.FieldById(entity.entityListIdField) : nullptr;
      // Without a customer or vendor id the filter is left out, which widens the search instead of
      // failing it.
      if (!listId || listId->GetString().IsEmpty()) continue;
      QXXML::Node* filter = new QXXML::Node("EntityFilter");
      filter->AppendChild(Leaf("ListID", listId->GetString()));
      query->AppendChild(filter);
    }
    if (!refNumber.IsEmpty()) {
      // The filter matches by part; the exact number is picked below.
      QXXML::Node* filter = new QXXML::Node("RefNumberFilter");
      // Asked for "12", QuickBooks may also return "123"; ReadAnswer drops the latter.
      filter->AppendChild(Leaf("MatchCriterion", "StartsWith"));
      filter->AppendChild(Leaf("RefNumber", refNumber));
      query->AppendChild(filter);
    }
  }
  if (withDataExt) {
    // qbXML returns private data extensions only for the OwnerIDs a query names, so without these
    // no DataExtRet comes back for them.
    query->AppendChild(Leaf("OwnerID", AP_DATAEXT_OWNER_SIGNATURE));
    query->AppendChild(Leaf("OwnerID", AP_DATAEXT_OWNER_USERNAME));
  }
  const QX_String prolog = session.IsVersionSupported(status);
  if (!status.Ok()) {
    delete query;
    return Found::kNo;
  }
  const QX_String request = AP_QuickBooksXml::QueryRequest(prolog, query);
  QXU_Log("Svr->Hst <%s> RecId(%d) was sent before; asking QuickBooks whether it has it.", table->Name().c_str(),
          GetRecId(record));
  const QX_String response = session.ProcessRequest(status, request);
  if (!status.Ok()) return Found::kNo;
  // The trace has a status of its own, so a file that cannot be written does not fail the lookup.
  QX_Status traced;
  WriteQbXmlFile(traced, response, PTH_ProgramFolder() + "QB_TxnResp.xml");

  AP_QbAnswerMessage answer;
  QX_Status checked;
  answer.Read(checked, response, message, requestId, false);
  if (checked.Ok()) ReadAnswer(status, checked, answer, svrDbPath, table, asked, key.IsEmpty(), refNumber);
  // A failure to read the company database is reported ahead of any verdict on the answer.
  if (!status.Ok()) return Found::kNo;
  if (!checked.Ok()) {
    // A record that fit may have been stored before a later one failed the checks; clearing keeps
    // kUnknown from carrying its key.
    mKey = mEditSequence = QX_String();
    mDataExtNames.clear();
    mRefusal = checked.Description();
    return Found::kUnknown;
  }
  return mKey.IsEmpty() ? Found::kNo : Found::kYes;
}

// Goes through the records in answer order: each is first checked in full, then passed over or
// stored. A later fit overwrites an earlier one, and when none fits the members stay as Find
// cleared them.
void AP_QbPushedLookup::ReadAnswer(QX_Status& status, QX_Status& checked, const AP_QbAnswerMessage& answer,
                                   const QX_Path& svrDbPath, QX_XmlSchemaTable* table, const QX_String& asked,
                                   bool byName, const QX_String& refNumber) {
  QXXML::Node* message = answer.Message();
  const int32_t records = answer.Records();
  // A key or full name QuickBooks lacks is a warning, 500, without records.
  if (answer.Code() == 500 && !answer.Refused() && records == 0) return;
  AP_QbAnswerStatus::CheckQuery(checked, message, records);
  if (!checked.Ok()) return;
  const bool isList = IsListIdTable(table);
  const char* keyElement = isList ? "ListID" : "TxnID";
  // Drops the seven characters of "QueryRs": "InvoiceQueryRs" leads to records named "InvoiceRet".
  const QX_String element = message->Name().Left(message->Name().Length() - 7) + "Ret";
  // A key or a full name is due one record; a search by number may bring none or several.
  if (!asked.IsEmpty() && !answer.OneRecord(checked, element)) return;
  QX_XmlSchemaField* refNumberField = table->FindFieldByName(FLD_RefNumber);
  const int32_t refNumberLength = AP_QbAnswerValue::MaxLength("RefNumber");
  // Every record is checked before any is passed over: one whose number is
  // none QuickBooks gives must not make the answer "not found".
  for (QXXML::Node* found = message->FirstChild(); found; found = found->NextSibling()) {
    if (!answer.Holds(checked, found, element)) return;
    const QX_String foundKey = answer.Filled(checked, found, keyElement);
    // Each further check runs only while checked is fine, so the first refusal's words are the
    // ones kept.
    const QX_String editSequence = checked.Ok() ? answer.Filled(checked, found, "EditSequence") : QX_String();
    std::vector<QX_String> names;
    for (QXXML::Node* child = found->FirstChild(); child && checked.Ok(); child = child->NextSibling()) {
      // Names gather in a local list because the record may still be passed over below.
      if (strcmp(child->Name().c_str(), "DataExtRet") == 0)
        names.push_back(answer.Filled(checked, child, "DataExtName"));
    }
    if (!checked.Ok()) return;
    const QX_String foundNumber = ChildText(found, "RefNumber");
    const QX_String wrongNumber = refNumberField ? AP_QbAnswerValue::Refusal(refNumberField, AP_QbAnswerValue::Form::kText,
                                                                           refNumberLength, foundNumber)
                                                 : QX_String();
    if (!wrongNumber.IsEmpty()) {
      answer.Refuse(checked, QXU_Format("RefNumber '%s', %s", AP_QbAnswerValue::Shown(foundNumber).c_str(),
                                        wrongNumber.c_str()));
      return;
    }
    // Drops what the StartsWith filter let through. With an empty refNumber no number filter was
    // sent, and only records without a number fit.
    if (asked.IsEmpty() && foundNumber != refNumber) continue;
    // Asked by key or full name, the record must be the one asked for (a
    // vendor's full name is its name).
    const QX_String named =
        !byName ? foundKey : ChildText(found, ChildNamed(found, "FullName") ? "FullName" : "Name");
    // Case is ignored, so asking for "smith" accepts "Smith"; any other difference refuses the
    // whole answer instead of reading as "not found".
    if (!asked.IsEmpty() && named.CompareNoCase(asked) != 0) {
      answer.Refuse(checked, QXU_Format("the record '%s' where '%s' was asked for",
                                        AP_QbAnswerValue::Shown(named).c_str(), AP_QbAnswerValue::Shown(asked).c_str()));
      return;
    }
    // A record the company database holds already under its key is another
    // row's: a device may give two documents one number.
    if (asked.IsEmpty()) {
      QX_Ref<QX_Recordset> holders;
      // Looks for a row that already has this key. Taking the record anyway would tie two rows to
      // one QuickBooks transaction.
      RS_RsForTableFilterWhereExact(holders, status, svrDbPath, table, GetSyncKeyField(table)->Id(), foundKey, -1);
      if (!status.Ok()) return;
      holders->MoveFirst(status);
      if (!status.Ok()) return;
      if (!holders->Bof() && !holders->Eof()) continue;
    }
    // The newest of several that fit is the one sent last.
    mKey = foundKey;
    mEditSequence = editSequence;
    mDataExtNames = names;
  }
}
