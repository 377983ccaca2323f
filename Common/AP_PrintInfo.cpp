/*
 * Supplies the texts that a print layout asks for by keyword. Load comes first: it copies the
 * party's name into a string and leaves the company recordset open on its single row, from which
 * the company getters read afterwards. KeywordText then turns a keyword into a call of the
 * matching getter, with the line number for address lines. LookupText and IsTaxCodeTaxable do not
 * depend on Load; they open their tables themselves through OpenTable.
 */
#include "AP_PrintInfo.h"

#include "AP_DbUtility.h"
#include "AP_ListFieldIds.h"
#include "AP_Schema.h"
#include "AP_TableIds.h"
#include "QX_DbDbTableCreate.h"
#include "QX_FieldValue.h"
#include "QX_SchemaField.h"
#include "QX_SchemaTable.h"
#include "QX_StringUtility.h"

#include <cstring>

using namespace AP_FieldId;

namespace {
const int32_t kPurchaseOrder = 8500;

// "BillTo3" and the like: the line number after the prefix, 0 otherwise.
int32_t AddressLine(const QX_String& keyword, const char* prefix) {
  const size_t length = strlen(prefix);
  const char* text = keyword.c_str();
  // One digit from 1 to 7 must end the keyword: "BillTo3" gives 3, while "BillTo", "BillTo8" and
  // "BillTo12" give 0. The tests stop at the first that fails, so the character after the digit is
  // not read when the text ends at the prefix.
  if (strncmp(text, prefix, length) != 0 || text[length] < '1' || text[length] > '7' || text[length + 1] != '\0')
    return 0;
  return text[length] - '0';
}
}  // namespace

// A null schema selects PdaSchema. The schema is held by pointer and must outlive this object.
AP_PrintInfo::AP_PrintInfo(int32_t recId, const QX_Schema* schema, const QX_Path& dbPath)
    : mRecId(recId), mSchema(schema ? schema : &PdaSchema), mDbPath(dbPath) {}

AP_PrintInfo::~AP_PrintInfo() {}

// These getters answer empty text and leave the status alone, so their empty answer does not count
// as an error.
QX_String AP_PrintInfo::AppliedAmount(QX_Status&) { return QX_String(); }
QX_String AP_PrintInfo::Amount(QX_Status&) { return QX_String(); }
QX_String AP_PrintInfo::BalRemaining(QX_Status&) { return QX_String(); }
QX_String AP_PrintInfo::BillTo(QX_Status&, int32_t) { return QX_String(); }
QX_String AP_PrintInfo::Date(QX_Status&) { return QX_String(); }
QX_String AP_PrintInfo::Desc(QX_Status&) { return QX_String(); }
QX_String AP_PrintInfo::FOB(QX_Status&) { return QX_String(); }
QX_String AP_PrintInfo::Memo(QX_Status&) { return QX_String(); }
void AP_PrintInfo::GoToLine(QX_Status&, int32_t) {}
QX_String AP_PrintInfo::Number(QX_Status&) { return QX_String(); }
QX_String AP_PrintInfo::PO(QX_Status&) { return QX_String(); }
QX_String AP_PrintInfo::Price(QX_Status&) { return QX_String(); }
QX_String AP_PrintInfo::Qty(QX_Status&) { return QX_String(); }
QX_String AP_PrintInfo::Rep(QX_Status&) { return QX_String(); }
QX_String AP_PrintInfo::Ship(QX_Status&) { return QX_String(); }
QX_String AP_PrintInfo::ShipTo(QX_Status&, int32_t) { return QX_String(); }
QX_String AP_PrintInfo::SubTotal(QX_Status&) { return QX_String(); }
QX_String AP_PrintInfo::Tax(QX_Status&) { return QX_String(); }
QX_String AP_PrintInfo::Term(QX_Status&) { return QX_String(); }
QX_String AP_PrintInfo::Total(QX_Status&) { return QX_String(); }
QX_String AP_PrintInfo::Via(QX_Status&) { return QX_String(); }
bool AP_PrintInfo::IsLineTaxable() { return false; }

QX_Ref<QX_Recordset> AP_PrintInfo::OpenTable(QX_Status& status, int32_t tableId, int32_t whereField, int32_t value,
                                             int32_t indexId) const {
  // The reference can come back unset, so each caller tests IsSet before using it.
  return RS_OpenTableWhere(status, *mSchema, tableId, whereField, value, indexId, QX_DbDbTableCreate(mDbPath, false));
}

QX_String AP_PrintInfo::LookupText(QX_Status& status, int32_t tableId, int32_t keyField, int32_t value,
                                   int32_t fieldId) const {
  // A value of 0 is taken as no reference and answered without opening the table.
  if (value == 0) return QX_String();
  // The same number serves as filter field and as index id, so keyField must be a field the table
  // is indexed on. No row found gives empty text, not an error.
  QX_Ref<QX_Recordset> rs = OpenTable(status, tableId, keyField, value, keyField);
  if (!rs.IsSet() || rs->Bof() || rs->Eof()) return QX_String();
  const QX_FieldValue* field = rs->GetFieldById(fieldId);
  QX_String text;
  if (field) field->GetAsString(text, true);
  return text;
}

bool AP_PrintInfo::IsTaxCodeTaxable(int32_t recId) const {
  // The status is local, so a failed lookup cannot fail the print. The caller gets false for it,
  // just as for a missing row or field.
  QX_Status own;
  QX_Ref<QX_Recordset> rs = OpenTable(own, AP_TableId::kSalesTaxCode, 0, 0, AP_TableId::kSalesTaxCode + 1);
  if (!rs.IsSet()) return false;
  QX_SchemaTable* table = rs->SchemaTable();
  // The table id plus 1 names both the index opened above and the key field sought here. The
  // search value is built on that field, so it must exist first.
  const QX_SchemaField* key = table ? table->FindField(AP_TableId::kSalesTaxCode + 1) : nullptr;
  if (!key) return false;
  QX_FieldValue wanted(key, recId);
  if (!rs->Find(own, &wanted) || !own.Ok()) return false;
  const QX_FieldValue* taxable = rs->GetFieldById(SalesTaxCode::kIsTaxable);
  return taxable && taxable->GetBool();
}

void AP_PrintInfo::Load(QX_Status& status) {
  if (!status.Ok()) return;
  // The key is read at table id plus 1 and the name at plus 9, so Vendor and Customer must both
  // keep these fields at the same offsets.
  const int32_t partyTable = TableId() == kPurchaseOrder ? AP_TableId::kVendor : AP_TableId::kCustomer;
  {
    // mRecId is matched with the party's key, so it is the record id of the customer or vendor,
    // not of the document. The name is copied out because this recordset goes out of scope with
    // the block.
    QX_Ref<QX_Recordset> party = OpenTable(status, partyTable, partyTable + 1, mRecId, partyTable + 1);
    if (!party.IsSet()) return;
    if (party->Bof() || party->Eof())
      return status.SetDesc(QXU_Format("Party not found: %s RecId %ld.", party->SchemaTable()->Name().c_str(),
                                       static_cast<long>(mRecId)));
    const QX_FieldValue* name = party->GetFieldById(partyTable + 9);
    if (name) name->GetAsString(mPartyName, true);
  }
  // Kept as a member because CompanyField reads its current row at each call; moving this
  // recordset would change what the company getters return.
  mCompanyRs = OpenTable(status, AP_TableId::kCompanyData, 0, 0, AP_TableId::kCompanyData + 1);
  if (!mCompanyRs.IsSet()) return;
  const int32_t count = mCompanyRs->Count(status);
  // A count of 1 is the good way out. CompanyField takes the current row without choosing, so 0 or
  // 2 rows fail the load and drop the recordset.
  if (!status.Ok() || count == 1) return;
  mCompanyRs = nullptr;
  status.SetDesc(QXU_Format("CompanyData must hold exactly one record (found %ld).", static_cast<long>(count)));
}

QX_String AP_PrintInfo::CompanyField(QX_Status&, int32_t fieldId) {
  QX_String text;
  // Before Load has opened the company table the text is empty and the status unchanged.
  if (!mCompanyRs.IsSet() || mCompanyRs->Bof() || mCompanyRs->Eof()) return text;
  const QX_FieldValue* value = mCompanyRs->GetFieldById(fieldId);
  if (value) value->GetAsString(text, true);
  return text;
}

QX_String AP_PrintInfo::CompanyName(QX_Status& status) { return CompanyField(status, CompanyData::kCompanyName); }

QX_String AP_PrintInfo::CompanyAddr(QX_Status& status, int32_t line) {
  if (line < 1 || line > 7) return QX_String();
  return CompanyField(status, CompanyData::kAddr1 + line - 1);
}

QX_String AP_PrintInfo::PartyName(QX_Status&) { return mPartyName; }

QX_String AP_PrintInfo::KeywordText(QX_Status& status, const QX_String& keyword) {
  typedef QX_String (AP_PrintInfo::*Getter)(QX_Status&);
  static const struct {
    const char* keyword;
    Getter getter;
  } kGetters[] = {
      {"CompanyName", &AP_PrintInfo::CompanyName}, {"AppliedAmount", &AP_PrintInfo::AppliedAmount},
      {"Amount", &AP_PrintInfo::Amount},           {"BalRemaining", &AP_PrintInfo::BalRemaining},
      {"Date", &AP_PrintInfo::Date},               {"Desc", &AP_PrintInfo::Desc},
      {"FOB", &AP_PrintInfo::FOB},                 {"Via", &AP_PrintInfo::Via},
      {"Memo", &AP_PrintInfo::Memo},               {"Number", &AP_PrintInfo::Number},
      {"PO", &AP_PrintInfo::PO},                   {"Price", &AP_PrintInfo::Price},
      {"Qty", &AP_PrintInfo::Qty},                 {"Rep", &AP_PrintInfo::Rep},
      {"Ship", &AP_PrintInfo::Ship},               {"SubTotal", &AP_PrintInfo::SubTotal},
      {"Tax", &AP_PrintInfo::Tax},                 {"TERM", &AP_PrintInfo::Term},
      {"Total", &AP_PrintInfo::Total},
  };
  // Fixed keywords are tried before the numbered ones. The table holds member pointers, bound to
  // this object at the call, so one static table serves all instances.
  for (const auto& entry : kGetters)
    if (keyword == entry.keyword) return (this->*entry.getter)(status);
  if (const int32_t line = AddressLine(keyword, "BillTo")) return BillTo(status, line);
  if (const int32_t line = AddressLine(keyword, "ShipTo")) return ShipTo(status, line);
  if (const int32_t line = AddressLine(keyword, "CompanyAddr")) return CompanyAddr(status, line);
  // An unknown keyword leaves the status alone, so the caller cannot tell it from a field that is
  // empty.
  return QX_String();
}
