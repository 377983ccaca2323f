/*
 * Turns one stored document into print texts, steered by a table of field ids that each document
 * type supplies. Load comes first: it opens the header and its lines and hands the party's id to
 * the base class. GoToLine then picks the line that the line getters read. Stored fields pass
 * through HeaderField or LineField into FieldText, while sales rep, terms, shipping method and
 * customer message are looked up by the reference in the header. A getter without a field, a
 * header or a current line ends in the empty text.
 */
#include "AP_PrintInfoDocument.h"

#include "AP_ListFieldIds.h"
#include "AP_TableIds.h"
#include "QX_DateTime.h"
#include "QX_FieldTypes.h"
#include "QX_FieldValue.h"
#include "QX_SchemaTable.h"
#include "QX_StringUtility.h"

using namespace AP_FieldId;

namespace {
// Table ids. The lookups below match the key field at table + 1 and print the field at table + 9.
const int32_t kCustomerMessage = 2100;
const int32_t kShipMethod = 6500;
}  // namespace

// The field table is kept by reference and must outlive this object; the document types pass
// constants of static lifetime. The document's id is kept apart because Load puts the party's id
// into mRecId.
AP_PrintInfoDocument::AP_PrintInfoDocument(const AP_PrintInfoFields& fields, int32_t recId, const QX_Schema* schema,
                                           const QX_Path& dbPath)
    : AP_PrintInfo(recId, schema, dbPath), mFields(fields), mDocRecId(recId) {}

AP_PrintInfoDocument::~AP_PrintInfoDocument() {
  mLineRs = nullptr;
  mHeaderRs = nullptr;
}

void AP_PrintInfoDocument::Load(QX_Status& status) {
  if (!status.Ok()) return;
  // The record id field and its index share one number, for an invoice 8100 + 1 = 8101.
  const int32_t headerKey = mFields.headerTable + 1;
  mHeaderRs = OpenTable(status, mFields.headerTable, headerKey, mDocRecId, headerKey);
  if (!mHeaderRs.IsSet()) return;
  if (mHeaderRs->Bof() || mHeaderRs->Eof()) {
    status.SetDesc(QXU_Format("Document not found: %s RecId %ld.", mHeaderRs->SchemaTable()->Name().c_str(),
                              static_cast<long>(mDocRecId)));
    // Dropped after the message has taken the table name from it, so that later header getters see
    // no header.
    mHeaderRs = nullptr;
    return;
  }
  // The header-reference index also orders by line number.
  const int32_t lineHeaderRef = mFields.lineTable + 9;
  // For an invoice the filter and the order both use 8300 + 9 = 8309.
  mLineRs = OpenTable(status, mFields.lineTable, lineHeaderRef, mDocRecId, lineHeaderRef);
  if (!mLineRs.IsSet()) return;
  // Must precede the base Load, which reads the party by mRecId.
  mRecId = HeaderReference(mFields.partyRef);
  AP_PrintInfo::Load(status);
}

int32_t AP_PrintInfoDocument::LineCount(QX_Status& status) {
  if (!mLineRs.IsSet()) return 0;
  // A failed count answers 0, so a loop over the lines does nothing.
  const int32_t count = mLineRs->Count(status);
  return status.Ok() ? count : 0;
}

void AP_PrintInfoDocument::GoToLine(QX_Status& status, int32_t line) {
  if (mLineRs.IsSet()) mLineRs->Move(status, line);
}

const QX_FieldValue* AP_PrintInfoDocument::HeaderField(int32_t fieldId) const {
  if (!fieldId || !mHeaderRs.IsSet() || mHeaderRs->Bof() || mHeaderRs->Eof()) return nullptr;
  return mHeaderRs->GetFieldById(fieldId);
}

const QX_FieldValue* AP_PrintInfoDocument::LineField(int32_t fieldId) const {
  if (!fieldId || !mLineRs.IsSet() || mLineRs->Bof() || mLineRs->Eof()) return nullptr;
  return mLineRs->GetFieldById(fieldId);
}

QX_String AP_PrintInfoDocument::FieldText(const QX_FieldValue* value) const {
  QX_String text;
  if (!value) return text;
  if (value->Type() == QXFT_DATE) {
    // A document without that date prints nothing, not the first day of 1970.
    if (!value->IsEmpty()) text = QX_DateTime(value->GetInt32()).Format(mFields.dateFormat);
  } else {
    value->GetAsString(text, true);
  }
  return text;
}

// A missing field gives 0, which LookupText answers with the empty text.
int32_t AP_PrintInfoDocument::HeaderReference(int32_t fieldId) const {
  const QX_FieldValue* value = HeaderField(fieldId);
  return value ? value->GetInt32() : 0;
}

double AP_PrintInfoDocument::ValueOrZero(const QX_FieldValue* value) {
  return value && !value->IsEmpty() ? value->GetDouble() : 0.0;
}

QX_String AP_PrintInfoDocument::AmountText(double value) { return QXU_DoubleToFixedString(value, 2, 2); }

QX_String AP_PrintInfoDocument::AppliedAmount(QX_Status&) { return FieldText(HeaderField(mFields.appliedAmount)); }
QX_String AP_PrintInfoDocument::Amount(QX_Status&) { return FieldText(LineField(mFields.amount)); }
QX_String AP_PrintInfoDocument::BalRemaining(QX_Status&) { return FieldText(HeaderField(mFields.balRemaining)); }

QX_String AP_PrintInfoDocument::BillTo(QX_Status&, int32_t line) {
  if (!mFields.billTo || line < 1 || line > 7) return QX_String();
  return FieldText(HeaderField(mFields.billTo + line - 1));
}

QX_String AP_PrintInfoDocument::ShipTo(QX_Status&, int32_t line) {
  if (!mFields.shipTo || line < 1 || line > 7) return QX_String();
  return FieldText(HeaderField(mFields.shipTo + line - 1));
}

QX_String AP_PrintInfoDocument::Date(QX_Status&) { return FieldText(HeaderField(mFields.date)); }
QX_String AP_PrintInfoDocument::Desc(QX_Status&) { return FieldText(LineField(mFields.desc)); }
QX_String AP_PrintInfoDocument::FOB(QX_Status&) { return FieldText(HeaderField(mFields.fob)); }

QX_String AP_PrintInfoDocument::Memo(QX_Status& status) {
  // A stored memo text wins over a reference; the purchase order uses the first, the other types
  // the second.
  if (mFields.memoText) return FieldText(HeaderField(mFields.memoText));
  if (!mFields.memoRef) return QX_String();
  return LookupText(status, kCustomerMessage, kCustomerMessage + 1, HeaderReference(mFields.memoRef),
                    kCustomerMessage + 9);
}

QX_String AP_PrintInfoDocument::Number(QX_Status&) { return FieldText(HeaderField(mFields.number)); }
QX_String AP_PrintInfoDocument::PO(QX_Status&) { return FieldText(HeaderField(mFields.po)); }
QX_String AP_PrintInfoDocument::Price(QX_Status&) { return FieldText(LineField(mFields.rate)); }

QX_String AP_PrintInfoDocument::Qty(QX_Status&) {
  // Separates no quantity field or no current line, which print nothing, from a quantity field
  // that is there but empty, which prints "1".
  if (!LineField(mFields.qty)) return QX_String();
  const QX_String text = FieldText(LineField(mFields.qty));
  return text.IsEmpty() ? QX_String("1") : text;
}

QX_String AP_PrintInfoDocument::Rep(QX_Status& status) {
  if (!mFields.repRef) return QX_String();
  return LookupText(status, AP_TableId::kSalesRep, AP_TableId::kSalesRep + 1, HeaderReference(mFields.repRef),
                    AP_TableId::kSalesRep + 9);
}

QX_String AP_PrintInfoDocument::Ship(QX_Status&) { return FieldText(HeaderField(mFields.ship)); }
QX_String AP_PrintInfoDocument::SubTotal(QX_Status&) { return FieldText(HeaderField(mFields.subTotal)); }
QX_String AP_PrintInfoDocument::Tax(QX_Status&) { return FieldText(HeaderField(mFields.tax)); }

QX_String AP_PrintInfoDocument::Term(QX_Status& status) {
  if (!mFields.termsRef) return QX_String();
  return LookupText(status, AP_TableId::kCombinedTerms, CombinedTerms::kParentRecId, HeaderReference(mFields.termsRef),
                    AP_TableId::kCombinedTerms + 9);
}

QX_String AP_PrintInfoDocument::Total(QX_Status&) { return FieldText(HeaderField(mFields.total)); }

QX_String AP_PrintInfoDocument::Via(QX_Status& status) {
  if (!mFields.viaRef) return QX_String();
  return LookupText(status, kShipMethod, kShipMethod + 1, HeaderReference(mFields.viaRef), kShipMethod + 9);
}

bool AP_PrintInfoDocument::IsLineTaxable() {
  if (!mFields.taxCodeRef || !mFields.lineTaxCodeRef) return false;
  const QX_FieldValue* lineCode = LineField(mFields.lineTaxCodeRef);
  // The header's code is looked up first, and the line's code only when that one is taxable.
  return lineCode && IsTaxCodeTaxable(HeaderReference(mFields.taxCodeRef)) &&
         IsTaxCodeTaxable(lineCode->GetInt32());
}
