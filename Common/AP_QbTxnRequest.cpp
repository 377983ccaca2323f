/*
 * Turns one database record into a qbXML add or modify request, sends it and reads the outcome.
 * Send sets up the document, BuildElement fills an element from the record's fields in schema
 * order, and AddLines calls BuildElement again for each line of a header. ReadAnswer then either
 * stores the refusal's code and message or sets mAccepted with the key and EditSequence. A refusal
 * leaves the status fine, so callers must look at both the status and mAccepted.
 */
#include "AP_QbTxnRequest.h"

#include "AP_AccessQbXml.h"
#include "AP_CanadianElements.h"
#include "AP_DbUtility.h"
#include "AP_FieldNames.h"
#include "AP_Path.h"
#include "AP_QbAnswerMessage.h"
#include "AP_QbAnswerStatus.h"
#include "AP_SyncUtility.h"
#include "AP_TxnFieldIds.h"
#include "QXXML_Document.h"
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

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

using namespace AP_FieldId;

namespace {

// Values of SyncFlags that IsSent compares as a whole, not bit by bit; each selects its own bits
// of a field's XmlFlags.
const int32_t kNewFlags = 0x10;
const int32_t kModFlags = 0x20;
const int32_t kDelFlags = 0x40;
const int32_t kSubtotalItem = 10;

bool Is(const QX_String& text, const char* other) { return strcmp(text.c_str(), other) == 0; }

QXXML::Node* ChildNamed(QXXML::Node* parent, const char* name) {
  for (QXXML::Node* child = parent->FirstChild(); child; child = child->NextSibling()) {
    if (Is(child->Name(), name)) return child;
  }
  return nullptr;
}

// Indexed by the stored number less one: 1 gives "None" and 6 gives "NotAwarded".
const char* const kJobStatus[] = {"None", "Pending", "Awarded", "InProgress", "Closed", "NotAwarded"};

// Header tables and their line tables; the field whose meeting says the
// header's lines follow.
const struct {
  int32_t headerId, lineId;
  const char* trigger;
} kLineTables[] = {
    {7700, 7900, "CustomerSalesTaxCodeRef_ListId"}, {7150, 7200, "AccountRef_ListId"},
    {7300, 7500, "CustomerSalesTaxCodeRef_ListId"}, {8100, 8300, "CustomerSalesTaxCodeRef_ListId"},
    {8500, 8700, "IsToBePrinted"},
};

// Line tables whose Amount a subtotal line leaves out.
const struct {
  int32_t tableId, amountField, itemTypeField;
} kLineAmounts[] = {{7500, CreditMemoLineItem::kAmount, CreditMemoLineItem::kItemType},
                    {7900, EstimateLineItem::kAmount, EstimateLineItem::kItemType},
                    {8300, InvoiceLineItem::kAmount, InvoiceLineItem::kItemType},
                    {8700, PurchOrderLineItem::kAmount, PurchOrderLineItem::kItemType}};

// qbXML's amounts (AMTTYPE) take two decimals; its prices, rates,
// quantities and percentages (PRICETYPE, QUANTYPE, PERCENTTYPE) five.
int MaxDecimals(const QX_String& element) {
  // An element missing from this list gets five decimals, so a new amount element has to be added
  // here.
  static const char* const kAmounts[] = {
      "Amount",        "TotalAmount", "CreditLimit",      "TotalValue",       "Balance",
      "TotalBalance",  "OpenBalance", "Subtotal",         "SalesTaxTotal",    "AppliedAmount",
      "BalanceRemaining", "SuggestedDiscountAmount", "Tax1Total", "Tax2Total"};
  for (const char* amount : kAmounts) {
    if (Is(element, amount)) return 2;
  }
  return 5;
}

// The text a field has in the request. A missing value and a date of 0 give empty text, which
// IsSent may use to leave the field out. A boolean that is present is not empty even when false.
QX_String ValueText(QX_XmlSchemaField* field, QX_FieldValue* value) {
  if (!value) return QX_String();
  if (field->Type() == QXFT_DATE) return value->GetInt32() ? QX_DateTime(value->GetInt32()).Format("%Y-%m-%d") : QX_String();
  // qbXML booleans are words.
  if (field->Type() == QXFT_BOOL) return value->GetBool() ? "true" : "false";
  QX_String text;
  value->GetAsString(text, true);
  if (field->Type() == QXFT_FLOAT || field->Type() == QXFT_DOUBLE) {
    // More decimals than the element's type takes: QuickBooks refuses the
    // whole request, so round half away from zero.
    const int places = MaxDecimals(field->Tag().IsEmpty() ? field->Name() : field->Tag());
    // Only a text with too many decimals is formatted anew: 12.3456 becomes 12.35 in an Amount but
    // stays as it is in a Rate.
    const char* point = strchr(text.c_str(), '.');
    if (point && static_cast<int>(strlen(point + 1)) > places)
      text = QXU_DoubleToFixedString(value->GetDouble(), places, std::min(2, places));
  }
  return text;
}

// Decides whether a member of a pair counts as filled. A float or double of zero counts as not
// held, while a boolean counts as held even when it is false.
bool HoldsValue(QX_XmlSchemaTable* table, QX_Record* record, const char* name) {
  QX_XmlSchemaField* field = table->FindFieldByName(name);
  if (!field) return false;
  QX_FieldValue* value = record->FieldBySchemaField(field);
  if (!value) return false;
  if (field->Type() == QXFT_DOUBLE) return value->GetDouble() != 0.0;
  if (field->Type() == QXFT_FLOAT) return !value->IsEmpty() && value->GetDouble() != 0.0;
  return !ValueText(field, value).IsEmpty();
}

// True for the member of a pair that qbXML takes one of which the record's
// kind field did not choose; without the kind field, the member that holds
// a value wins, the first one when both do.
bool IsUnchosenMember(QX_XmlSchemaTable* table, QX_Record* record, QX_XmlSchemaField* field) {
  struct Pair {
    const char *first, *second, *kind;
    bool byAggregate;
  };
  // The first two pairs are told apart by the field's own element name, the third by the aggregate
  // the field lies in.
  static const Pair kPairs[] = {
      {"Rate", "RatePercent", "RateOrPercent", false},
      {"Price", "PricePercent", "PriceOrPercent", false},
      {"SalesOrPurchase", "SalesAndPurchase", "SalesOrAndPurchase", true},
  };
  const QX_String tag = field->Tag();
  const QX_String aggregate = field->Aggregate();
  const QX_String outer = field->OuterAggregate();
  for (const Pair& pair : kPairs) {
    bool isFirst, isSecond;
    if (pair.byAggregate) {
      // The outer aggregate counts too, so a reference nested inside SalesOrPurchase shares the
      // fate of that aggregate.
      isFirst = Is(aggregate, pair.first) || Is(outer, pair.first);
      isSecond = Is(aggregate, pair.second) || Is(outer, pair.second);
    } else {
      const QX_String name = tag.IsEmpty() ? field->Name() : tag;
      isFirst = Is(name, pair.first);
      isSecond = Is(name, pair.second);
    }
    if (!isFirst && !isSecond) continue;
    bool secondChosen;
    QX_XmlSchemaField* kind = table->FindFieldByName(pair.kind);
    QX_FieldValue* kindValue = kind ? record->FieldBySchemaField(kind) : nullptr;
    if (kindValue) {
      // A true kind field chooses the second member: the percentage, or SalesAndPurchase.
      secondChosen = kindValue->GetBool();
    } else if (pair.byAggregate) {
      // Which aggregate holds a value: any field inside it that is not empty.
      bool firstHeld = false;
      // One held field anywhere in the first aggregate chooses it. When it holds nothing the
      // second is chosen, without a look at whether that one holds anything.
      for (QX_XmlSchemaFieldIter it = table->FieldIter(); it.Current(); it.Next()) {
        QX_XmlSchemaField* member = it.Current();
        if ((Is(member->Aggregate(), pair.first) || Is(member->OuterAggregate(), pair.first)) &&
            HoldsValue(table, record, member->Name().c_str()))
          firstHeld = true;
      }
      secondChosen = !firstHeld;
    } else {
      // The second wins only when it alone holds a value; when neither does, the first stays
      // chosen.
      secondChosen = !HoldsValue(table, record, pair.first) && HoldsValue(table, record, pair.second);
    }
    // A field can belong to two pairs (Price inside SalesOrPurchase).
    if (isFirst ? secondChosen : !secondChosen) return true;
  }
  return false;
}

// References every sale, payment, credit memo and purchase order needs.
bool IsRequiredReference(int32_t tableId, QX_XmlSchemaField* field) {
  const QX_String aggregate = field->Aggregate();
  // Only the reference's ListID is forced into the request; its other fields follow their own
  // flags.
  if (!Is(field->Tag(), "ListID")) return false;
  if (Is(aggregate, "CustomerRef")) return tableId == 8100 || tableId == 7700 || tableId == 7300 || tableId == 8900;
  return Is(aggregate, "VendorRef") && tableId == 8500;
}

// The low bits of xmlFlags (0x01 new, 0x02 modified, 0x04 deleted) send a field even when it is
// empty; 0x20 and 0x40 send it for new and modified records only when it has text. So 0x42 keeps a
// field out of an add, yet sends it empty in a modify, and 0x60 sends it in both only when filled.
bool IsSent(int32_t syncFlags, int32_t xmlFlags, bool empty) {
  // The push's mark says nothing about which fields go.
  syncFlags &= ~SF_PUSH_SENT;
  if (syncFlags == kNewFlags) return (xmlFlags & 0x01) || ((xmlFlags & 0x20) && !empty);
  if (syncFlags == kModFlags) return (xmlFlags & 0x02) || ((xmlFlags & 0x40) && !empty);
  if (syncFlags == kDelFlags) return (xmlFlags & 0x04) != 0;
  // Any other value, 0 included, lets the field through whatever its xmlFlags are.
  return true;
}

// Nodes made for aggregates stay here until they are placed in the request;
// one that never is goes with the builder.
class NodeKeeper {
 public:
  // The pointer stays good after Place, which changes the node's owner but not the node, and while
  // mPending grows.
  QXXML::Node* Make(const char* name) {
    mPending.emplace_back(new QXXML::Node(name));
    return mPending.back().get();
  }
  // Appends node to parent unless it is placed already.
  void Place(QXXML::Node* parent, QXXML::Node* node) {
    // A placed node leaves a null entry behind, so placing it a second time finds nothing and does
    // nothing.
    for (auto& pending : mPending) {
      if (pending.get() == node) {
        parent->AppendChild(pending.release());
        return;
      }
    }
  }

 private:
  std::vector<std::unique_ptr<QXXML::Node>> mPending;
};

}  // namespace

// One pass over the fields in schema order, which is also the order of the elements in the
// request. Fields without an aggregate go straight into element; others gather in aggregateNode,
// which may lie in an outer aggregate. The pass remembers the last aggregate names, so regrouping
// fields in the schema changes the nesting of the request.
void AP_QbTxnRequest::BuildElement(QX_Status& status, const QX_Path& dbPath, QXXML::Node* element,
                                   QX_XmlSchemaTable* table, QX_Record* record, bool canadian) {
  const int32_t tableId = table->Id();
  NodeKeeper nodes;
  QXXML::Node* aggregateNode = nullptr;
  QXXML::Node* outerNode = nullptr;
  QXXML::Node* salesNode = nullptr;
  QX_String lastAggregate, lastOuter;
  bool hasLines = false;
  // -1 until the field is met, then 0 or 1. The element is written only after the fields and the
  // lines, and not at all while this is -1.
  int32_t includesVat = -1;
  int32_t recId = 0, syncFlags = 0;
  const int32_t* lineTable = nullptr;
  for (const auto& lines : kLineTables) {
    if (lines.headerId == tableId) lineTable = &lines.lineId;
  }

  for (QX_XmlSchemaFieldIter it = table->FieldIter(); it.Current(); it.Next()) {
    QX_XmlSchemaField* field = it.Current();
    const QX_String name = field->Name();
    QX_FieldValue* value = record->FieldBySchemaField(field);
    // The RecId is not sent as a field; it is kept to find the header's lines and for the log.
    if (Is(name, FLD_RecId)) {
      recId = value ? value->GetInt32() : 0;
      continue;
    }
    if (Is(name, FLD_KeepOpen) || !field->HasXmlRow()) continue;
    // Fields that come before SyncFlags in the schema are judged with 0 and so pass IsSent. The
    // flags therefore have to precede the fields they govern.
    if (Is(name, FLD_SyncFlags)) syncFlags = value ? value->GetInt32() : 0;

    QX_String text = ValueText(field, value);
    if (tableId == 1900 && Is(name, FLD_JobStatus)) {
      const int32_t job = value ? value->GetInt32() : 0;
      // A number outside 1 to 6, such as 0 for a missing value, leaves the element out and keeps
      // the index below within the table.
      if (job < 1 || job > 6) continue;
      text = kJobStatus[job - 1];
    }
    bool dropped = false;
    for (const auto& amount : kLineAmounts) {
      if (amount.tableId == tableId && amount.amountField == field->Id()) {
        QX_FieldValue* itemType = record->FieldById(amount.itemTypeField);
        dropped = itemType && itemType->GetInt32() == kSubtotalItem;
      }
    }
    if (dropped) continue;
    if (Is(name, "AmountIncludesVAT")) {
      includesVat = value && value->GetBool() ? 1 : 0;
      continue;
    }
    if (tableId == 7900 &&
        (field->Id() == EstimateLineItem::kMarkupRate || field->Id() == EstimateLineItem::kMarkupRatePercent)) {
      QX_FieldValue* markupKind = record->FieldById(EstimateLineItem::kMarkupRateOrPercent);
      const bool percent = markupKind && markupKind->GetBool();
      // Lets one of the two through. With percent true, the rate gives true == true and is
      // skipped, while the percentage gives false == true and stays; with percent false it is the
      // other way round.
      if ((field->Id() == EstimateLineItem::kMarkupRate) == percent) continue;
    }
    for (const auto& lines : kLineTables) {
      // Set before the field itself is judged, so the lines follow even when this field is empty
      // or not sent.
      if (lines.headerId == tableId && Is(name, lines.trigger)) hasLines = true;
    }

    int32_t xmlFlags = field->XmlFlags();
    // Sets the bits for new and modified records, so the reference goes even when it is empty.
    if (IsRequiredReference(tableId, field)) xmlFlags |= 0x03;
    if (!IsSent(syncFlags, xmlFlags, text.IsEmpty())) continue;
    // Purchase order lines take a rate only.
    if (tableId == 8700 && Is(field->Tag().IsEmpty() ? name : field->Tag(), "RatePercent")) {
      // Logged only when the percentage is all the line has; next to a rate it is dropped without
      // a word.
      if (!HoldsValue(table, record, "Rate") && HoldsValue(table, record, "RatePercent"))
        QXU_Log("Purchase order line RecId(%d) goes to QuickBooks without its rate percentage %s", recId, text.c_str());
      continue;
    }
    if (IsUnchosenMember(table, record, field)) continue;

    QX_String aggregate = field->Aggregate();
    const QX_String outer = field->OuterAggregate();
    QX_String tag = field->Tag().IsEmpty() ? name : field->Tag();
    if (canadian) {
      // LeftOut is asked with the names the schema uses, so it has to come before the two
      // renamings.
      if (AP_CanadianElements::LeftOut(tableId, aggregate, tag)) continue;
      aggregate = AP_CanadianElements::Canadian(aggregate);
      tag = AP_CanadianElements::Canadian(tag);
    }
    if (aggregate.IsEmpty()) {
      element->AppendChild(new QXXML::Node(tag.c_str(), text.c_str()));
      continue;
    }
    // A node is begun for the first aggregate, for a name that is neither the last aggregate nor
    // the last outer one, and for each of several TaxCodeRef fields in a row, which would
    // otherwise merge into one reference.
    const bool newNode = !aggregateNode || (Is(aggregate, "TaxCodeRef") && Is(lastAggregate, "TaxCodeRef")) ||
                         (aggregate != lastAggregate && aggregate != lastOuter);
    if (newNode) {
      const bool sales = Is(aggregate, "SalesAndPurchase") || Is(aggregate, "SalesOrPurchase");
      // A modify names these aggregates with "Mod" at the end, as in SalesAndPurchaseMod.
      aggregateNode = nodes.Make((sales && syncFlags == kModFlags ? aggregate + "Mod" : aggregate).c_str());
      if (sales) salesNode = aggregateNode;
    } else if (aggregate == lastOuter) {
      // Returns to the enclosing node after a nested one. With SalesDesc, then an IncomeAccountRef
      // inside SalesAndPurchase, then PurchaseDesc, the last field goes back into the same
      // SalesAndPurchase node.
      aggregateNode = outerNode;
    }
    aggregateNode->AppendChild(new QXXML::Node(tag.c_str(), text.c_str()));

    if (outer.IsEmpty()) {
      // An element takes one aggregate of a name, TaxCodeRef excepted. For later fields of a node
      // already in place this does nothing.
      if (Is(aggregateNode->Name(), "TaxCodeRef") || !ChildNamed(element, aggregateNode->Name().c_str()))
        nodes.Place(element, aggregateNode);
    } else {
      // Fields lying directly in the sales aggregate and references nested in it must share one
      // node, so one made earlier is reused here.
      if (Is(outer, "SalesAndPurchase") || Is(outer, "SalesOrPurchase")) {
        if (!salesNode) {
          salesNode = nodes.Make(outer.c_str());
          nodes.Place(element, salesNode);
        }
        outerNode = salesNode;
      } else if (outer != lastOuter) {
        // The outer node is placed at once, even before its first child is in it, which keeps its
        // position in schema order.
        outerNode = nodes.Make(outer.c_str());
        nodes.Place(element, outerNode);
      }
      if (!ChildNamed(outerNode, aggregateNode->Name().c_str())) nodes.Place(outerNode, aggregateNode);
      // Not cleared by a following field without an outer aggregate, so a return to the enclosing
      // aggregate is still recognised.
      lastOuter = outer;
    }
    lastAggregate = aggregate;
  }

  // The lines come after the header's fields, when recId is known. No line table is itself a
  // header in kLineTables, so the recursion ends one level down.
  if (hasLines && lineTable) {
    AddLines(status, dbPath, element, static_cast<QX_XmlSchemaTable*>(table->Schema()->FindTable(*lineTable)), recId,
             canadian);
    if (!status.Ok()) return;
  }
  if (includesVat >= 0) element->AppendChild(new QXXML::Node("AmountIncludesVAT", includesVat ? "true" : "false"));
}

// Reads the header's lines in two passes: the first notes each row's sort keys and its position,
// the second visits the rows in sorted order and builds an element for each.
void AP_QbTxnRequest::AddLines(QX_Status& status, const QX_Path& dbPath, QXXML::Node* element,
                               QX_XmlSchemaTable* lineTable, int32_t headerRecId, bool canadian) {
  QX_XmlSchemaField* headerRef = lineTable->FindFieldByName(FLD_HeaderRef_RecId);
  QX_Ref<QX_Recordset> lines;
  RS_RsForTableFilterWhereExact(lines, status, dbPath, lineTable, headerRef->Id(), headerRecId, -1);
  if (!status.Ok()) return;
  QX_String lineElement;
  lineTable->MessageAndElement(QX_XML_ADD_RQ, lineElement);
  // Lines go in their line order: rows with equal header keys come out of
  // the index newest first.
  struct Row {
    int32_t lineNo, recId, position;
  };
  std::vector<Row> rows;
  // A document without lines stands before its first record.
  for (lines->MoveFirst(status); status.Ok() && !lines->Bof() && !lines->Eof(); lines->MoveNext(status)) {
    QX_Record* row = lines->GetRecord();
    // A row without a line number counts as 0 and so comes before the numbered ones.
    const QX_FieldValue* lineNo = row->FieldFind(FLD_LineNo);
    rows.push_back({lineNo ? lineNo->GetInt32() : 0, GetRecId(*row), lines->CurrentIdx()});
  }
  std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
    return a.lineNo != b.lineNo ? a.lineNo < b.lineNo : a.recId < b.recId;
  });
  for (const Row& row : rows) {
    if (!status.Ok()) return;
    lines->Move(status, row.position);
    if (!status.Ok()) return;
    QXXML::Node* line = new QXXML::Node(lineElement.c_str());
    // Attached before it is filled, so the tree already owns the line if building it fails.
    element->AppendChild(line);
    BuildElement(status, dbPath, line, lineTable, lines->GetRecord(), canadian);
  }
}

// Ends in one of three ways: status failed, meaning the request was not sent or its answer could
// not be accepted as valid; status fine without mAccepted, a refusal by QuickBooks; or mAccepted
// set. After a failure that follows ProcessRequest, QuickBooks may hold the record all the same.
void AP_QbTxnRequest::Send(QX_Status& status, AP_AccessQbXml& session, const QX_Path& dbPath,
                           QX_XmlSchemaTable* table, QX_Record* record) {
  const QX_String prolog = session.IsVersionSupported(status);
  if (!status.Ok()) return;
  QXXML::Document document;
  QXXML::Node* root = new QXXML::Node("QBXML");
  QXXML::Node* messages = new QXXML::Node("QBXMLMsgsRq");
  messages->Attribute("onError") = "continueOnError";
  root->AppendChild(messages);
  // From here the nodes hang in the document's tree, each attached before it is filled, so the
  // early returns below delete nothing.
  document.SetRoot(root);
  QX_String elementName;
  const QX_String messageName = table->MessageAndElement(mKind, elementName);
  QXXML::Node* message = new QXXML::Node(messageName.c_str());
  // The same number is given to the answer's Read below, which ties the answer to this request.
  message->Attribute("requestID") = QXU_Format("%d", mRequestId);
  messages->AppendChild(message);
  QXXML::Node* element = new QXXML::Node(elementName.c_str());
  message->AppendChild(element);
  const bool canadian = session.HasQbXmlVersion(status, nullptr, 2);
  if (!status.Ok()) return;
  BuildElement(status, dbPath, element, table, record, canadian);
  if (!status.Ok()) return;

  QX_Buffer text;
  // WriteText reports failures through the thread's status, so a leftover from earlier work must
  // be cleared or it would be taken for this document's.
  QXU_ThreadStatus().Reset();
  document.WriteText(text, true);
  if (QXU_TakeThreadStatus(status)) return;
  const QX_String request = prolog + "\n" + QX_String(reinterpret_cast<const char*>(text.Data()), text.Length());
  // A request that cannot be traced is not sent. Stopping is still harmless to the books here, as
  // QuickBooks has seen nothing yet.
  WriteQbXmlFile(status, request, PTH_ProgramFolder() + "QB_TxnReq.xml");
  if (!status.Ok()) return;
  mResponse = session.ProcessRequest(status, request);
  if (!status.Ok()) return;
  // When deferred, the trace is left for a later call of TraceResponse.
  if (!mDeferResponseTrace) TraceResponse();
  AP_QbAnswerMessage answer;
  answer.Read(status, mResponse, table->MessageName(mKind), QXU_Format("%d", mRequestId), true);
  if (status.Ok()) ReadAnswer(status, table, answer);
  if (!status.Ok() || mAccepted) return;
  // Reached only by a refusal. Both texts pass through MaskCardNumbers before they go to the log.
  QXU_Log("TxnRequest failed on send to QuickBooks.");
  QXU_Log("%s", AP_AccessQbXml::MaskCardNumbers(request).c_str());
  QXU_Log("%s", AP_AccessQbXml::MaskCardNumbers(mResponse).c_str());
}

void AP_QbTxnRequest::ReadAnswer(QX_Status& status, QX_XmlSchemaTable* table, const AP_QbAnswerMessage& answer) {
  QXXML::Node* message = answer.Message();
  // Stored before anything is judged, so the code is there for a refusal as well as for a success.
  mStatusCode = answer.Code();
  if (answer.Refused()) {
    bool hasMessage = false;
    for (int32_t i = 0; i < message->AttributeCount(); i++) {
      if (message->AttributeAt(i).name.CompareNoCase("statusMessage") == 0) hasMessage = true;
    }
    // A refusal without the attribute fails the status, since there would be no reason to show;
    // the attribute's name is matched in any case.
    if (!hasMessage) {
      status.SetDesc("*** Failed to find 'statusMessage' attribute in QuickBooks response ***");
      return;
    }
    mStatusMessage = AP_QbAnswerStatus::Message(message);
    return;
  }
  // Information or a warning with the record is an add or modify that
  // happened; the record is read by name, what QuickBooks puts first being
  // no concern of ours.
  const QX_String response = table->MessageName(mKind == QX_XML_ADD_RQ ? QX_XML_ADD_RS : QX_XML_MOD_RS);
  // Drops "AddRs" or "ModRs", five characters each: "InvoiceAddRs" leads to a record named
  // "InvoiceRet".
  QXXML::Node* object = answer.OneRecord(status, response.Left(response.Length() - 5) + "Ret");
  if (!status.Ok()) return;
  // A table with a TxnID field is read as a transaction, any other as a list.
  const QX_String key = answer.Filled(status, object, table->FindFieldByName(FLD_TxnID) ? FLD_TxnID : FLD_ListID);
  const QX_String editSequence = status.Ok() ? answer.Filled(status, object, FLD_EditSequence) : QX_String();
  if (!status.Ok()) return;
  // Set only once both the key and the EditSequence passed their checks, so an accepted request
  // has the two of them.
  mAccepted = true;
  mKey = key;
  mEditSequence = editSequence;
  if (mStatusCode != 0) mStatusMessage = AP_QbAnswerStatus::Message(message);
  // The times are optional: when one is missing, its member keeps the value it had.
  if (QXXML::Node* created = ChildNamed(object, "TimeCreated")) mTimeCreated = created->Text();
  if (QXXML::Node* modified = ChildNamed(object, "TimeModified")) mTimeModified = modified->Text();
}

// Uses its own status because QuickBooks has already answered: a trace that cannot be written is
// logged and must not make an accepted record look failed.
void AP_QbTxnRequest::TraceResponse() const {
  QX_Status status;
  WriteQbXmlFile(status, mResponse, PTH_ProgramFolder() + "QB_TxnResp.xml");
  if (!status.Ok()) QXU_Log("QuickBooks' answer could not be traced: %s", status.Description().c_str());
}
