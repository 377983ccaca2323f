/*
 * Turns dotted references from a layout, such as Invoice.RefNumber, into text taken from one
 * document, its lines, its customer or the company. Static tables map layout names to table and
 * field ids; GetField splits a reference and passes it to the handler for its shape, which reads
 * an open recordset or looks up a referenced record. Init opens the recordsets on first use and
 * DeInit drops them. Line fields come from the current line, which GetLineField sets. In design
 * mode nothing is opened, and names or references stand in for the values.
 */
#include "AP_DataSource.h"

#include "AP_ControlFieldIds.h"
#include "AP_DbUtility.h"
#include "AP_ItemFieldIds.h"
#include "AP_ListFieldIds.h"
#include "AP_TableIds.h"
#include "AP_TxnFieldIds.h"
#include "QX_Assert.h"
#include "QX_Buffer.h"
#include "QX_DateTime.h"
#include "QX_FieldTypes.h"
#include "QX_FieldValue.h"
#include "QX_Filter.h"
#include "QX_FilterWhereExact.h"
#include "QX_Log.h"
#include "QX_SchemaField.h"
#include "QX_SchemaTable.h"
#include "QX_StringUtility.h"

#include <cstring>
#include <string>
#include <utility>
#include <vector>

typedef std::vector<std::pair<std::string, int32_t>> AP_DataSourceNames;

// A table as layouts name it: the document type whose layouts alone may use
// it (0: any), the refusal on another type's layout, and its field names.
struct AP_DataSourceTable {
  std::string name;
  int32_t id;
  int32_t documentType;
  // A format with one %s for the layout's type text. It may be null only where documentType is 0,
  // because CheckDocumentType then returns before using it.
  const char* otherTypeText;
  AP_DataSourceNames fields;
};

using namespace AP_FieldId;

namespace {

typedef AP_DataSourceNames Names;

// The left list is taken by value, so the append works on a copy. This lets Tables() place address
// blocks between plain names in one expression.
Names operator+(Names a, const Names& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The names of an address block from its first field id on; state, county
// and province name one field.
Names Address(const std::string& prefix, int32_t first) {
  // Relies on the seven fields of a block having consecutive ids: with prefix BillAddress and
  // first id n, BillAddress_City is n + 3 and BillAddress_Country is n + 6.
  return {{prefix + "_Addr1", first},      {prefix + "_Addr2", first + 1},  {prefix + "_Addr3", first + 2},
          {prefix + "_City", first + 3},   {prefix + "_State", first + 4},  {prefix + "_County", first + 4},
          {prefix + "_Province", first + 4}, {prefix + "_Postal", first + 5}, {prefix + "_Country", first + 6}};
}

const std::vector<AP_DataSourceTable>& Tables() {
  // Built once on the first call and unchanged afterwards, so FindTable can hand out pointers into
  // it. Invoice.Total and EstimateLineItem.Price have no entry because PlainField calculates them.
  // Header names such as TermsRef_RecId also tell HeaderLookup which reference to follow.
  static const std::vector<AP_DataSourceTable> tables = {
      {"CompanyData", 1700, 0, nullptr,
       Names{{"CompanyName", CompanyData::kCompanyName},
             {"LegalCompanyName", CompanyData::kLegalCompanyName}} +
           Address("Address", CompanyData::kAddr1) + Address("LegalAddress", CompanyData::kLegalAddressAddr1) +
           Address("CustAddress", CompanyData::kCustAddressAddr1) +
           Names{{"Phone", CompanyData::kPhone}, {"Fax", CompanyData::kFax}, {"Email", CompanyData::kEmail},
                 {"CompanyWebSite", CompanyData::kCompanyWebSite}}},
      {"Invoice", 8100, 8100, "Invoice field requested on a %s layout.",
       Names{{"TxnNumber", Invoice::kTxnNumber}, {"RefNumber", Invoice::kRefNumber},
             {"CustomerName", Invoice::kCustomerName}, {"JobName", Invoice::kJobName}, {"TxnDate", Invoice::kTxnDate}} +
           Address("BillAddress", Invoice::kBillAddressAddr1) + Address("ShipAddress", Invoice::kShipAddressAddr1) +
           Names{{"IsPending", Invoice::kIsPending}, {"IsFinanceCharge", Invoice::kIsFinanceCharge},
                 {"PONumber", Invoice::kPONumber},
                 {"DueDate", Invoice::kDueDate}, {"FOB", Invoice::kFOB}, {"ShipDate", Invoice::kShipDate},
                 {"Subtotal", Invoice::kSubtotal}, {"SalesTaxPercentage", Invoice::kSalesTaxPercentage},
                 {"SalesTaxTotal", Invoice::kSalesTaxTotal},
                 {"AppliedAmount", Invoice::kAppliedAmount}, {"BalanceRemaining", Invoice::kBalanceRemaining},
                 {"Memo", Invoice::kMemo},
                 {"IsToBePrinted", Invoice::kIsToBePrinted},
                 {"SuggestedDiscountAmount", Invoice::kSuggestedDiscountAmount},
                 {"SuggestedDiscountDate", Invoice::kSuggestedDiscountDate},
                 {"IsPrinted", Invoice::kIsPrinted}, {"KeepOpen", Invoice::kKeepOpen},
                 {"Signature", Invoice::kSignature},
                 {"TermsRef_RecId", Invoice::kTermsRecId}, {"SalesRepRef_RecId", Invoice::kSalesRepRecId},
                 {"ShipMethodRef_RecId", Invoice::kShipMethodRecId}}},
      {"Estimate", 7700, 7700, "Estimate field requested on a %s layout.",
       Names{{"RefNumber", Estimate::kRefNumber}, {"TxnNumber", Estimate::kTxnNumber},
             {"CustomerName", Estimate::kCustomerName}, {"Total", Estimate::kTotalAmount},
             {"JobName", Estimate::kJobName},
             {"TxnDate", Estimate::kTxnDate}} +
           Address("BillAddress", Estimate::kBillAddressAddr1) +
           Names{{"PONumber", Estimate::kPONumber},      {"DueDate", Estimate::kDueDate},       {"FOB", Estimate::kFOB},
                 {"Subtotal", Estimate::kSubtotal}, {"SalesTaxPercentage", Estimate::kSalesTaxPercentage},
                 {"SalesTaxTotal", Estimate::kSalesTaxTotal},
                 {"Memo", Estimate::kMemo}, {"IsToBePrinted", Estimate::kIsToBePrinted},
                 {"IsPrinted", Estimate::kIsPrinted},
                 {"KeepOpen", Estimate::kKeepOpen}, {"Signature", Estimate::kSignature},
                 {"TermsRef_RecId", Estimate::kTermsRecId},
                 {"SalesRepRef_RecId", Estimate::kSalesRepRecId}}},
      {"CreditMemo", 7300, 7300, "Credit Memo field requested on a %s layout.",
       Names{{"RefNumber", CreditMemo::kRefNumber}, {"TxnNumber", CreditMemo::kTxnNumber},
             {"CustomerName", CreditMemo::kCustomerName}, {"JobName", CreditMemo::kJobName},
             {"TxnDate", CreditMemo::kTxnDate}} +
           Address("BillAddress", CreditMemo::kBillAddressAddr1) +
           Address("ShipAddress", CreditMemo::kShipAddressAddr1) +
           Names{{"IsPending", CreditMemo::kIsPending}, {"PONumber", CreditMemo::kPONumber},
                 {"DueDate", CreditMemo::kDueDate},
                 {"FOB", CreditMemo::kFOB}, {"ShipDate", CreditMemo::kShipDate}, {"Subtotal", CreditMemo::kSubtotal},
                 {"SalesTaxPercentage", CreditMemo::kSalesTaxPercentage}, {"SalesTaxTotal", CreditMemo::kSalesTaxTotal},
                 {"Memo", CreditMemo::kMemo},
                 {"IsToBePrinted", CreditMemo::kIsToBePrinted}, {"IsPrinted", CreditMemo::kIsPrinted},
                 {"KeepOpen", CreditMemo::kKeepOpen},
                 {"Total", CreditMemo::kTotalAmount}, {"TermsRef_RecId", CreditMemo::kTermsRecId},
                 {"SalesRepRef_RecId", CreditMemo::kSalesRepRecId},
                 {"ShipMethodRef_RecId", CreditMemo::kShipMethodRecId}}},
      {"PurchaseOrder", 8500, 8500, "Purchase Order field requested on a %s layout.",
       Names{{"RefNumber", PurchaseOrder::kRefNumber}, {"TxnNumber", PurchaseOrder::kTxnNumber},
             {"TxnDate", PurchaseOrder::kTxnDate}} + Address("ShipAddress", PurchaseOrder::kShipAddressAddr1) +
           Names{{"VendorName", PurchaseOrder::kVendorName}} + Address("Address", PurchaseOrder::kAddressAddr1) +
           Names{{"DueDate", PurchaseOrder::kDueDate}, {"FOB", PurchaseOrder::kFOB}, {"Memo", PurchaseOrder::kMemo},
                 {"IsToBePrinted", PurchaseOrder::kIsToBePrinted}, {"IsPrinted", PurchaseOrder::kIsPrinted},
                 {"KeepOpen", PurchaseOrder::kKeepOpen},
                 {"Total", PurchaseOrder::kTotalAmount}, {"TermsRef_RecId", PurchaseOrder::kTermsRecId},
                 {"ShipMethodRef_RecId", PurchaseOrder::kShipMethodRecId}}},
      {"InvoiceLineItem", 8300, 8100, "Invoice line field requested on a %s layout.",
       Names{{"Quantity", InvoiceLineItem::kQuantity}, {"Desc", InvoiceLineItem::kDesc},
             {"TxnLineID", InvoiceLineItem::kTxnLineId}, {"LineNo", InvoiceLineItem::kLineNo},
             {"ItemType", InvoiceLineItem::kItemType},
             {"RateOrPercent", InvoiceLineItem::kRateOrPercent}, {"Rate", InvoiceLineItem::kRate},
             {"RatePercent", InvoiceLineItem::kRatePercent}, {"Amount", InvoiceLineItem::kAmount},
             {"TotalAmount", InvoiceLineItem::kTotalAmount}, {"ServiceDate", InvoiceLineItem::kServiceDate},
             {"SalesTaxCodeRef_RecId", InvoiceLineItem::kSalesTaxCodeRecId}}},
      {"EstimateLineItem", 7900, 7700, "Estimate line field requested on a %s layout.",
       Names{{"Quantity", EstimateLineItem::kQuantity}, {"Desc", EstimateLineItem::kDesc},
             {"TxnLineID", EstimateLineItem::kTxnLineId}, {"LineNo", EstimateLineItem::kLineNo},
             {"ItemType", EstimateLineItem::kItemType},
             {"RateOrPercent", EstimateLineItem::kRateOrPercent}, {"Rate", EstimateLineItem::kRate},
             {"RatePercent", EstimateLineItem::kRatePercent}, {"Amount", EstimateLineItem::kAmount},
             {"SalesTaxCodeRef_RecId", EstimateLineItem::kSalesTaxCodeRecId}}},
      {"CreditMemoLineItem", 7500, 7300, "Credit Memo line field requested on a %s layout.",
       Names{{"Quantity", CreditMemoLineItem::kQuantity}, {"Desc", CreditMemoLineItem::kDesc},
             {"TxnLineID", CreditMemoLineItem::kTxnLineId}, {"LineNo", CreditMemoLineItem::kLineNo},
             {"ItemType", CreditMemoLineItem::kItemType},
             {"RateOrPercent", CreditMemoLineItem::kRateOrPercent}, {"Rate", CreditMemoLineItem::kRate},
             {"RatePercent", CreditMemoLineItem::kRatePercent}, {"Amount", CreditMemoLineItem::kAmount},
             {"TotalAmount", CreditMemoLineItem::kTotalAmount}, {"ServiceDate", CreditMemoLineItem::kServiceDate},
             {"SalesTaxCodeRef_RecId", CreditMemoLineItem::kSalesTaxCodeRecId}}},
      {"PurchaseOrderLineItem", 8700, 8500, "Purchase line field requested on a %s layout.",
       Names{{"Quantity", PurchOrderLineItem::kQuantity}, {"Desc", PurchOrderLineItem::kDesc},
             {"TxnLineID", PurchOrderLineItem::kTxnLineId}, {"LineNo", PurchOrderLineItem::kLineNo},
             {"ItemType", PurchOrderLineItem::kItemType},
             {"RateOrPercent", PurchOrderLineItem::kRateOrPercent}, {"Rate", PurchOrderLineItem::kRate},
             {"RatePercent", PurchOrderLineItem::kRatePercent}, {"Amount", PurchOrderLineItem::kAmount},
             {"ServiceDate", PurchOrderLineItem::kServiceDate}}},
      {"Terms", 1500, 0, nullptr, Names{{"Name", CombinedTerms::kName}}},
      {"Rep", 6100, 0, nullptr, Names{{"FullName", SalesRep::kFullName}, {"Initial", SalesRep::kInitial}}},
      {"Via", 6500, 0, nullptr, Names{{"Name", ShipMethod::kName}}},
      {"Customer", 1900, 0, nullptr, Names{}},
  };
  return tables;
}

// The names usable after "Customer.".
const Names& CustomerNames() {
  // Kept apart from Tables() because GetField sends references starting with Customer to
  // CustomerField, which searches this list without going through FindTable.
  static const Names names = {
      {"Salutation", Customer::kSalutation}, {"FirstName", Customer::kFirstName}, {"MiddleName", Customer::kMiddleName},
      {"LastName", Customer::kLastName},
      {"Phone", Customer::kPhone}, {"AltPhone", Customer::kAltPhone}, {"Fax", Customer::kFax},
      {"E-Mail", Customer::kEmail},
      {"Contact", Customer::kContact}, {"AltContact", Customer::kAltContact}, {"ResaleNumber", Customer::kResaleNumber},
      {"AccountNumber", Customer::kAccountNumber},
      {"CreditLimit", Customer::kCreditLimit}, {"JobStatus", Customer::kJobStatus},
      {"JobStartDate", Customer::kJobStartDate}, {"JobProjectedEndDate", Customer::kJobProjectedEndDate},
      {"JobEndDate", Customer::kJobEndDate},   {"JobDesc", Customer::kJobDesc},      {"Notes", Customer::kNotes}};
  return names;
}

// 0 means the name is not in the list, so no real field may have id 0; callers test the result as
// a truth value.
int32_t IdOf(const Names& names, const QX_String& name) {
  for (const auto& entry : names)
    if (name == entry.first.c_str()) return entry.second;
  return 0;
}

// Per document type: layout type text, line table, header key, line's header
// reference, customer reference, customer message reference.
struct DocumentTables {
  // Doubles as the id of the header table, which lets Init open the header with mType and
  // RecordsetOf compare against it.
  int32_t type;
  const char* typeText;
  // A customerRef of 0 makes Init leave the customer unopened. A messageRef of 0 is not reached,
  // since CustomerMessage refuses purchase orders first.
  int32_t lineTable, headerKey, lineHeaderRef, customerRef, messageRef;
};
// A new document type needs a row here, its names in Tables() and its line table in IsLineTable.
// The first row is also what DocumentOf returns for an unknown type.
const DocumentTables kDocuments[] = {
    {8100, "Invoice", 8300, Invoice::kRecId, InvoiceLineItem::kHeaderRecId, Invoice::kCustomerRecId,
     Invoice::kCustomerMsgRecId},
    {7700, "Estimate", 7900, Estimate::kRecId, EstimateLineItem::kHeaderRecId, Estimate::kCustomerRecId,
     Estimate::kCustomerMsgRecId},
    {7300, "Credit Memo", 7500, CreditMemo::kRecId, CreditMemoLineItem::kHeaderRecId, CreditMemo::kCustomerRecId,
     CreditMemo::kCustomerMsgRecId},
    {8500, "Purchase Order", 8700, PurchaseOrder::kRecId, PurchOrderLineItem::kHeaderRecId, 0, 0},
};

const DocumentTables& DocumentOf(int32_t type) {
  for (const DocumentTables& doc : kDocuments)
    if (doc.type == type) return doc;
  QX_ASSERT(!"document type without tables");
  return kDocuments[0];
}

// Tells the tables whose fields the handlers may reach by a line offset, such as id + 8 for the
// item type. The ids repeat the lineTable column of kDocuments and must stay in step with it.
bool IsLineTable(int32_t tableId) { return tableId == 8300 || tableId == 7900 || tableId == 7500 || tableId == 8700; }

// The item table and its field for an item type and the name after
// ".Item."; 0 for an unknown combination.
void ItemTableField(int32_t itemType, const QX_String& name, int32_t& table, int32_t& field) {
  struct ItemTable {
    int32_t table, name, desc;
  };
  // The position is the item type less one: type 4 is kItems[3], table 4900. The rows must
  // therefore stay in the order of the item types, not of the table ids.
  static const ItemTable kItems[] = {
      {2900, Item::kName, Item::kSalesDesc},
      {3000, ItemAssembly::kName, ItemAssembly::kSalesDesc},
      {3500, ItemNonInventory::kName, ItemNonInventory::kSalesDesc},
      {4900, ItemService::kName, ItemService::kSalesDesc},
      {3100, ItemGroup::kName, ItemGroup::kDesc},
      {3700, ItemOtherCharge::kName, ItemOtherCharge::kDesc},
      {3900, ItemPayment::kName, ItemPayment::kItemDesc},
      {4100, ItemSalesTax::kName, ItemSalesTax::kItemDesc},
      {4300, ItemSalesTaxGroup::kName, ItemSalesTaxGroup::kItemDesc},
      {5300, ItemSubtotal::kName, ItemSubtotal::kItemDesc},
      {5100, ItemDiscount::kName, ItemDiscount::kItemDesc}};
  table = field = 0;
  if (itemType < 1 || itemType > 11) return;
  const ItemTable& item = kItems[itemType - 1];
  if (name == "Name") field = item.name;
  if (name == "Desc") field = item.desc;
  // Only item type 1 knows these two names. For another type Barcode matches nothing, so field and
  // table both stay 0 and ItemField gives an empty text.
  if (itemType == 1 && name == "Barcode") field = Item::kBarcode;
  if (itemType == 1 && name == "SalesPrice") field = Item::kSalesPrice;
  if (field) table = item.table;
}

// 0 stands for no date and gives an empty text; other values take a form like 09-Jan-2015.
QX_String DateText(int32_t seconds) { return seconds == 0 ? QX_String() : QX_DateTime(seconds).Format("%d-%b-%Y"); }

QX_String Joined(const QX_StringArray& parts, int32_t count) {
  QX_String text;
  for (int32_t i = 0; i < count; ++i) text += (i ? "." : "") + parts.GetAt(i);
  return text;
}

}  // namespace

AP_DataSource::AP_DataSource(const QX_Schema* schema, int32_t type, int32_t recId)
    : mSchema(schema), mTableCreate(QX_NEW QX_DbDbTableCreate()), mType(type), mRecId(recId), mInitialized(false) {}

AP_DataSource::AP_DataSource(const QX_Schema* schema, int32_t type, int32_t recId,
                             const QX_DbDbTableCreate& tableCreate)
    : mSchema(schema),
      mTableCreate(QX_NEW QX_DbDbTableCreate(tableCreate.Path(), tableCreate.Create())),
      mType(type),
      mRecId(recId),
      mInitialized(false) {}

AP_DataSource::~AP_DataSource() {
  QX_Status own;
  DeInit(own);
}

// Clears the flag along with the recordsets, so a later request runs Init again. A pointer
// obtained from RecordsetOf must not be used after this.
void AP_DataSource::DeInit(QX_Status&) {
  mCustomerRs = nullptr;
  mLineRs = nullptr;
  mHeaderRs = nullptr;
  mCompanyRs = nullptr;
  mInitialized = false;
}

QX_Ref<QX_Recordset> AP_DataSource::OpenTable(QX_Status& status, int32_t tableId, int32_t whereField, int32_t value,
                                              int32_t orderField) const {
  return RS_OpenTableWhere(status, *mSchema, tableId, whereField, value, orderField, *mTableCreate);
}

void AP_DataSource::Init(QX_Status& status) {
  QX_ASSERT(mRecId != 0 && mSchema != NULL && mType != 0);
  // Once all is open a repeated call does nothing, so the Get methods can call Init freely. In
  // design mode the recordsets stay unset, and the handlers must answer before touching them.
  if (mInitialized || DesignMode()) return;
  const DocumentTables& doc = DocumentOf(mType);
  mCompanyRs = OpenTable(status, 1700, 0, 0, -1);
  if (!status.Ok()) return;
  const int32_t count = mCompanyRs->Count(status);
  if (!status.Ok()) return;
  // Company fields are read from the current record without choosing one, so no record would leave
  // nothing to read and two would make the choice arbitrary.
  if (count != 1) return status.SetDesc(QXU_Format("CompanyData must hold exactly one record (found %ld).",
                                                   static_cast<long>(count)));
  // A header that is not found is no failure here; an ordinary field read later sees the recordset
  // at its end and reports it.
  mHeaderRs = OpenTable(status, mType, doc.headerKey, mRecId, doc.headerKey);
  if (!status.Ok()) return;
  // A purchase order has customerRef 0, and without a header record there is no reference to read.
  // In both cases mCustomerRs stays unset.
  if (doc.customerRef && !mHeaderRs->Bof() && !mHeaderRs->Eof()) {
    const QX_FieldValue* ref = mHeaderRs->GetFieldById(doc.customerRef);
    const int32_t customer = ref ? ref->GetInt32() : 0;
    if (customer >= 1) {
      mCustomerRs = OpenTable(status, 1900, Customer::kRecId, customer, Customer::kRecId);
      if (!status.Ok()) return;
    }
  }
  mLineRs = OpenTable(status, doc.lineTable, doc.lineHeaderRef, mRecId, doc.lineHeaderRef);
  if (!status.Ok()) return;
  // Set last, so an attempt that failed halfway is repeated from the start by the next call and
  // its recordsets are replaced.
  mInitialized = true;
}

// Gives 1 in design mode, where there are no records to count. A 0 can mean a document without
// lines or a failure, so callers must look at the status, as GetLineField does.
int32_t AP_DataSource::GetLineCount(QX_Status& status) {
  if (DesignMode()) return 1;
  Init(status);
  if (!status.Ok()) return 0;
  const int32_t count = mLineRs->Count(status);
  return status.Ok() ? count : 0;
}

// Moves the line recordset before GetField reads it, so line fields refer to this line until the
// next move. On failure out is empty, whereas GetField alone leaves the reference text in it.
void AP_DataSource::GetLineField(QX_String& out, QX_Status& status, const char* reference, int32_t line) {
  if (DesignMode()) return GetField(out, status, reference);
  out.Empty();
  Init(status);
  const int32_t count = GetLineCount(status);
  if (!status.Ok()) return;
  if (count == 0) return status.SetDesc("No TxnLine records");
  // Lines count from 0: with 3 lines, 0 to 2 are accepted and 3 is refused before the recordset
  // moves.
  if (line < 0 || line >= count) return status.SetDesc("Record index out of range");
  mLineRs->Move(status, line);
  if (!status.Ok()) return;
  GetField(out, status, reference);
  if (!status.Ok()) out.Empty();
}

// Picks the handler by the shape of the reference: Customer.Phone goes to CustomerField,
// InvoiceLineItem.Item.Name to ItemField, InvoiceLineItem.SalesTax.Name to SalesTaxField,
// Invoice.Terms.Name to HeaderLookup, Invoice.CustomerMessage to CustomerMessage and
// Invoice.RefNumber to PlainField.
void AP_DataSource::GetField(QX_String& out, QX_Status& status, const char* reference) {
  // Until a handler succeeds out holds the reference itself, so a failed request leaves text that
  // shows which field was asked for.
  out = reference;
  Init(status);
  QX_StringArray parts;
  if (status.Ok()) QXU_CsvSplit(status, reference, static_cast<int32_t>(strlen(reference)), '.', parts);
  if (!status.Ok()) return;
  if (parts.Count() < 2) return status.SetDesc("No field requested.");
  // The handlers write into this local text, so a partial result of a failed one does not reach
  // out.
  QX_String value;
  if (parts.GetAt(0) == "Customer") {
    CustomerField(value, status, parts.GetAt(1));
  } else if (parts.Count() == 3) {
    if (parts.GetAt(1) == "Item")
      ItemField(value, status, parts);
    else if (parts.GetAt(1) == "SalesTax")
      SalesTaxField(value, status, parts);
    else
      HeaderLookup(value, status, reference, parts);
  } else if (parts.GetAt(1) == "CustomerMessage") {
    CustomerMessage(value, status, parts);
  } else {
    PlainField(value, status, reference, parts.GetAt(0), parts.GetAt(1));
  }
  if (status.Ok()) out = value;
}

// The pointer leads into the static list and stays valid; nullptr comes with the error already
// set, so callers just return.
const AP_DataSourceTable* AP_DataSource::FindTable(QX_Status& status, const QX_String& name) const {
  for (const AP_DataSourceTable& table : Tables())
    if (name == table.name.c_str()) return &table;
  status.SetDesc(QXU_Format("Failed to find Table '%s'", name.c_str()));
  return nullptr;
}

// Line tables carry the type of their header, so InvoiceLineItem (table 8300, document type 8100)
// is refused on an estimate layout, with "Estimate" put into the message. Tables of type 0, such
// as CompanyData, pass for any document.
bool AP_DataSource::CheckDocumentType(QX_Status& status, const AP_DataSourceTable& table) const {
  if (table.documentType == 0 || table.documentType == mType) return true;
  status.SetDesc(QXU_Format(table.otherTypeText, DocumentOf(mType).typeText));
  return false;
}

// A field must be known twice: by its layout name in Tables() and by its id in the schema. A
// refused document type returns at once, so its message is not replaced by the one about the
// field.
const QX_SchemaField* AP_DataSource::FindField(QX_Status& status, const AP_DataSourceTable& table,
                                               const QX_String& name) const {
  if (!CheckDocumentType(status, table)) return nullptr;
  const int32_t id = IdOf(table.fields, name);
  const QX_SchemaTable* schemaTable = id ? mSchema->FindTable(table.id) : nullptr;
  const QX_SchemaField* field = schemaTable ? schemaTable->FindField(id) : nullptr;
  if (!field) status.SetDesc(QXU_Format("Failed to find Field '%s'", name.c_str()));
  return field;
}

// Gives only the recordsets Init opened for this document. For an invoice 1700, 8100 and 8300
// work, while 7900 or a lookup table such as 1500 yields nullptr.
QX_Recordset* AP_DataSource::RecordsetOf(int32_t tableId) const {
  if (tableId == 1700) return mCompanyRs.Get();
  if (tableId == mType) return mHeaderRs.Get();
  if (tableId == DocumentOf(mType).lineTable) return mLineRs.Get();
  return nullptr;
}

// Answers two-part references from the current record of an open recordset. Two calculated names
// are handled before the field lookup, which would refuse them for having no entry in Tables().
void AP_DataSource::PlainField(QX_String& out, QX_Status& status, const QX_String& reference,
                               const QX_String& tableName, const QX_String& fieldName) {
  const AP_DataSourceTable* table = FindTable(status, tableName);
  if (!table) return;
  const bool invoiceTotal = table->id == 8100 && fieldName == "Total";
  const bool estimatePrice = table->id == 7900 && fieldName == "Price";
  if (DesignMode()) {
    if (!invoiceTotal && !estimatePrice) FindField(status, *table, fieldName);
    out = reference;
    return;
  }
  if (invoiceTotal) {
    const QX_SchemaTable* invoice = mSchema->FindTable(8100);
    // RecordsetOf(8100) is nullptr unless the document is an invoice, so passing this test also
    // means that mHeaderRs is the invoice header read below.
    if (!invoice || !invoice->FindField(Invoice::kSalesTaxTotal) || !invoice->FindField(Invoice::kSubtotal) ||
        !RecordsetOf(8100))
      return status.SetDesc("Failed to find fields to calculate total");
    const QX_FieldValue* tax = mHeaderRs->GetFieldById(Invoice::kSalesTaxTotal);
    const QX_FieldValue* subtotal = mHeaderRs->GetFieldById(Invoice::kSubtotal);
    // An empty amount counts as 0: subtotal 100 and tax 8.25 give 108.25, and without a stored tax
    // the total is 100.
    const double sum = (tax && !tax->IsEmpty() ? tax->GetDouble() : 0) +
                       (subtotal && !subtotal->IsEmpty() ? subtotal->GetDouble() : 0);
    out = QXU_DoubleToFixedString(sum, 2, 2);
    return;
  }
  QX_Recordset* rs = RecordsetOf(table->id);
  if (!rs) return status.SetDesc(QXU_Format("Failed to find recordset for table: %s", tableName.c_str()));
  if (estimatePrice) {
    const QX_FieldValue* amount = rs->GetFieldById(EstimateLineItem::kAmount);
    const QX_FieldValue* quantity = rs->GetFieldById(EstimateLineItem::kQuantity);
    const double a = amount && !amount->IsEmpty() ? amount->GetDouble() : 0;
    const double q = quantity && !quantity->IsEmpty() ? quantity->GetDouble() : 0;
    // Amount 10 over quantity 4 gives 2.5. Unless both are above zero the price is empty, which
    // also rules out a division by zero.
    out = a > 0 && q > 0 ? QXU_DoubleToFixedString(a / q, 5, 2) : QX_String();
    return;
  }
  const QX_SchemaField* field = FindField(status, *table, fieldName);
  if (!field) return;
  int32_t fieldId = field->Id();
  // A line's rate is its percentage when the line says so.
  if ((table->id == 8300 || table->id == 7500) && fieldName == "Rate") {
    const QX_FieldValue* isPercent = rs->GetFieldById(table->id + 18);
    if (isPercent && isPercent->GetBool()) fieldId = table->id + 20;
  }
  const QX_FieldValue* value = rs->Bof() || rs->Eof() ? nullptr : rs->GetFieldById(fieldId);
  if (!value) return status.SetDesc("Could not get field");
  if (value->Type() == QXFT_DATE) {
    out = DateText(value->GetInt32());
  } else {
    value->GetAsString(out, true);
    // Tests the id actually read, so the sign is added whether Rate was switched to the percentage
    // or that field was asked for directly. The line table test is needed because id + 20 is an
    // unrelated field in a header table.
    if (IsLineTable(table->id) && fieldId == table->id + 20) out += "%";
  }
}

// Reads the customer that Init found through the header. A purchase order has no customer
// reference, so it is refused before the name is looked at.
void AP_DataSource::CustomerField(QX_String& out, QX_Status& status, const QX_String& name) {
  if (mType == 8500) return status.SetDesc("Customer fields not available in Purchase Order");
  const int32_t id = IdOf(CustomerNames(), name);
  if (!id) return status.SetDesc(QXU_Format("Cannot find field id for field '%s'", name.c_str()));
  // Without a customer recordset, as in design mode, the result is the bare field name, not the
  // full reference.
  if (!mCustomerRs.IsSet()) {
    out = name;
    return;
  }
  const QX_FieldValue* value = mCustomerRs->GetFieldById(id);
  if (!value) return status.SetDesc("Could not get field");
  if (value->Type() == QXFT_DATE)
    out = DateText(value->GetInt32());
  else
    value->GetAsString(out, true);
}

// Fetches one field of the record whose keyField equals value, through a recordset that lives only
// for this call. A record that is not found is an error, so SalesTaxField, HeaderLookup and
// CustomerMessage sort out a reference of 0 before calling.
void AP_DataSource::LookupText(QX_String& out, QX_Status& status, int32_t tableId, int32_t keyField, int32_t value,
                               int32_t fieldId) const {
  QX_Ref<QX_Recordset> rs = OpenTable(status, tableId, keyField, value, keyField);
  if (!rs.IsSet()) return;
  const QX_FieldValue* field = rs->Bof() || rs->Eof() ? nullptr : rs->GetFieldById(fieldId);
  if (!field) {
    const QX_SchemaTable* table = mSchema->FindTable(tableId);
    const QX_SchemaField* key = table->FindField(keyField);
    return status.SetDesc(QXU_Format("Could not find record with %s(%ld) in Table(%s)", key->Name().c_str(),
                                     static_cast<long>(value), table->Name().c_str()));
  }
  // Reached for IsTaxable of a sales tax code, which prints as a word.
  if (field->Type() == QXFT_BOOL)
    out = field->GetBool() ? "Yes" : "No";
  else
    field->GetAsString(out, true);
}

// Resolves an item in two steps, as each item type has its own table: the item type of the line
// picks the table, then the item reference of the line picks the record in it.
void AP_DataSource::ItemField(QX_String& out, QX_Status& status, const QX_StringArray& parts) {
  const AP_DataSourceTable* table = FindTable(status, parts.GetAt(0));
  if (!table) return;
  if (!IsLineTable(table->id))
    return status.SetDesc(QXU_Format("Could not find lookup field for %s.%s.%s", parts.GetAt(0).c_str(),
                                     parts.GetAt(1).c_str(), parts.GetAt(2).c_str()));
  const QX_String& name = parts.GetAt(2);
  if (DesignMode()) {
    // There is no line here to tell the item type, so a name is accepted when at least one type
    // knows it.
    if (name != "Name" && name != "Desc" && name != "Barcode" && name != "SalesPrice")
      return status.SetDesc(QXU_Format("Field '%s.%s.%s' not valid", parts.GetAt(0).c_str(), parts.GetAt(1).c_str(),
                                       name.c_str()));
    out = Joined(parts, 3);
    return;
  }
  QX_Recordset* lines = RecordsetOf(table->id);
  if (!lines || lines->Bof() || lines->Eof()) return status.SetDesc("Could not get field");
  const QX_FieldValue* item = lines->GetFieldById(table->id + 11);
  const QX_FieldValue* itemType = lines->GetFieldById(table->id + 8);
  int32_t itemTable = 0, field = 0;
  // An item type field that is not there passes as 0, which ItemTableField turns into no table;
  // the result is an empty text, not an error.
  ItemTableField(itemType ? itemType->GetInt32() : 0, name, itemTable, field);
  out.Empty();
  // The key of an item table is its id plus 1: item type 4 with reference 57 looks for field 4901
  // equal to 57 in table 4900.
  if (itemTable && item) LookupText(out, status, itemTable, itemTable + 1, item->GetInt32(), field);
}

void AP_DataSource::SalesTaxField(QX_String& out, QX_Status& status, const QX_StringArray& parts) {
  const AP_DataSourceTable* table = FindTable(status, parts.GetAt(0));
  if (!table) return;
  const QX_String& name = parts.GetAt(2);
  const int32_t field = name == "Name"        ? SalesTaxCode::kName
                        : name == "Desc"      ? SalesTaxCode::kDesc
                        : name == "IsTaxable" ? SalesTaxCode::kIsTaxable
                                              : 0;
  // Purchase order lines count as line items too, but their names in Tables() include no sales tax
  // code, so 8700 is refused explicitly.
  if (!IsLineTable(table->id) || table->id == 8700 || !field)
    return status.SetDesc(QXU_Format("Could not find lookup field for %s.%s.%s", parts.GetAt(0).c_str(),
                                     parts.GetAt(1).c_str(), name.c_str()));
  if (DesignMode()) {
    out = Joined(parts, 3);
    return;
  }
  QX_Recordset* lines = RecordsetOf(table->id);
  if (!lines || lines->Bof() || lines->Eof()) return status.SetDesc("Could not get field");
  const QX_FieldValue* code = lines->GetFieldById(table->id + 24);
  out.Empty();
  // A reference of 0 means the line has no code; the text stays empty where LookupText would
  // report an error.
  if (code && code->GetInt32() != 0) LookupText(out, status, 6300, SalesTaxCode::kRecId, code->GetInt32(), field);
}

// Follows a reference held in the document header, as in Invoice.Terms.Name: the middle part gives
// the reference field, the id of that field gives the lookup table, and the last part gives the
// field to read there.
void AP_DataSource::HeaderLookup(QX_String& out, QX_Status& status, const QX_String& reference,
                                 const QX_StringArray& parts) {
  const AP_DataSourceTable* table = FindTable(status, parts.GetAt(0));
  if (!table) return;
  const QX_String& via = parts.GetAt(1);
  const char* refName = via == "Terms" ? "TermsRef_RecId"
                        : via == "SalesRep" ? "SalesRepRef_RecId"
                        : via == "Via" ? "ShipMethodRef_RecId"
                                         : nullptr;
  if (!CheckDocumentType(status, *table)) return;
  // The name list of the table decides what can be followed: Estimate has no ShipMethodRef_RecId,
  // so Estimate.Via.Name gets 0 and is refused below.
  const int32_t refId = refName ? IdOf(table->fields, refName) : 0;
  const QX_SchemaTable* schemaTable = mSchema->FindTable(table->id);
  if (!refId || !schemaTable || !schemaTable->FindField(refId))
    return status.SetDesc(QXU_Format("Failed to find field '%s'", reference.c_str()));
  if (DesignMode()) {
    out = reference;
    return;
  }
  QX_Recordset* header = RecordsetOf(table->id);
  const QX_FieldValue* refValue = header && !header->Bof() && !header->Eof() ? header->GetFieldById(refId) : nullptr;
  if (!refValue) return status.SetDesc("Could not get field");
  const int32_t value = refValue->GetInt32();
  out.Empty();
  if (value == 0) return;
  int32_t lookupTable = 0;
  // The reference field's id alone settles the lookup table, whatever the document type. A new
  // terms, sales representative or shipping method reference must be added to these lists, or the
  // lookup ends as not defined.
  for (int32_t id : {Invoice::kTermsRecId, Estimate::kTermsRecId, CreditMemo::kTermsRecId, PurchaseOrder::kTermsRecId})
    if (refId == id) lookupTable = 1500;
  for (int32_t id : {Invoice::kSalesRepRecId, Estimate::kSalesRepRecId, CreditMemo::kSalesRepRecId})
    if (refId == id) lookupTable = 6100;
  for (int32_t id : {Invoice::kShipMethodRecId, CreditMemo::kShipMethodRecId, PurchaseOrder::kShipMethodRecId})
    if (refId == id) lookupTable = 6500;
  if (!lookupTable) return status.SetDesc("Lookup Field not defined");
  if (!mSchema->FindTable(lookupTable)) return status.SetDesc("SchemaTable Not found");
  const QX_String& name = parts.GetAt(2);
  // The valid names depend on the lookup table: Initial works for a sales representative but gives
  // 0 for terms or a shipping method.
  const int32_t field = lookupTable == 1500 ? (name == "Name" ? CombinedTerms::kName : 0)
                        : lookupTable == 6100
                            ? (name == "FullName" ? SalesRep::kFullName : name == "Initial" ? SalesRep::kInitial : 0)
                                              : (name == "Name" ? ShipMethod::kName : 0);
  if (!field) return status.SetDesc(QXU_Format("Failed to find field '%s'", name.c_str()));
  // A terms reference is matched with kParentRecId. For the other two the key is the table id plus
  // 1: 6101 for sales representatives and 6501 for shipping methods.
  LookupText(out, status, lookupTable, lookupTable == 1500 ? CombinedTerms::kParentRecId : lookupTable + 1, value,
             field);
}

// Gives the name of the message the header refers to. The named table is checked against the
// document type first, so the messageRef found through mType belongs to the header named in the
// reference.
void AP_DataSource::CustomerMessage(QX_String& out, QX_Status& status, const QX_StringArray& parts) {
  const AP_DataSourceTable* table = FindTable(status, parts.GetAt(0));
  if (!table) return;
  if (table->id != 8100 && table->id != 7700 && table->id != 7300)
    return status.SetDesc(QXU_Format("Failed to find Field '%s'", parts.GetAt(1).c_str()));
  if (!CheckDocumentType(status, *table)) return;
  // Must come before the header is read, since design mode leaves mHeaderRs unset.
  if (DesignMode()) {
    out = Joined(parts, 2);
    return;
  }
  const QX_FieldValue* ref =
      mHeaderRs->Bof() || mHeaderRs->Eof() ? nullptr : mHeaderRs->GetFieldById(DocumentOf(mType).messageRef);
  if (!ref) return status.SetDesc("Could not get field");
  out.Empty();
  if (ref->GetInt32() != 0)
    LookupText(out, status, 2100, CustomerMessage::kRecId, ref->GetInt32(), CustomerMessage::kName);
}

HBITMAP AP_DataSource::GetSignatureImage(QX_Status& status, const char* reference) {
  if (DesignMode()) return nullptr;
  Init(status);
  if (!status.Ok()) return nullptr;
  // Among the document types only these two have a Signature name in Tables().
  if (mType != 8100 && mType != 7700) {
    status.SetDesc("No signature field for txn type");
    return nullptr;
  }
  QX_StringArray parts;
  QXU_CsvSplit(status, reference, static_cast<int32_t>(strlen(reference)), '.', parts);
  if (!status.Ok()) return nullptr;
  if (parts.Count() < 2) {
    status.SetDesc("No field requested.");
    return nullptr;
  }
  QX_String text;
  PlainField(text, status, reference, parts.GetAt(0), parts.GetAt(1));
  if (status.Ok() && !text.IsEmpty()) QXU_Log("AP_DataSource::Unable to obtain image handle for signature");
  return nullptr;
}

HBITMAP AP_DataSource::GetImage(QX_Status& status, const char* name) {
  Init(status);
  if (!status.Ok()) return nullptr;
  QX_Ref<QX_Recordset> rs;
  RS_AdmRsForTableId(rs, status, AP_TableId::kPrintInfo, -1);
  if (!status.Ok()) return nullptr;
  for (rs->MoveFirst(status); status.Ok() && !rs->Bof() && !rs->Eof(); rs->MoveNext(status)) {
    // A record of another type may carry the same name, so both must match; the name is compared
    // without regard to case. The first match ends the search.
    if (rs->GetFieldById(PrintInfo::kType)->GetString() != "Image" ||
        rs->GetFieldById(PrintInfo::kName)->GetString().CompareNoCase(name) != 0)
      continue;
    // A path field of 260 bytes comes before the bitmap file.
    if (rs->GetFieldById(PrintInfo::kBlob)->GetBlob()->Length() < 260)
      status.SetDesc(QXU_Format("Image named '%s' not well formed.", name));
    return nullptr;
  }
  // The loop can also end on a failed move, so the status may already hold an error; hence
  // KeepFirstError and not SetDesc.
  status.KeepFirstError(QXU_Format(
      "Image named '%s' not available.\n\nUse the Images utility to name and attach image files.", name));
  return nullptr;
}
