#include "AP_PrintInfoInvoice.h"

#include "AP_TxnFieldIds.h"

using namespace AP_FieldId;

namespace {
const AP_PrintInfoFields kFields = {
    8100, 8300, Invoice::kCustomerRecId,                                       // header, lines, customer reference
    Invoice::kAppliedAmount, Invoice::kBalanceRemaining,                       // applied amount, balance remaining
    Invoice::kBillAddressAddr1, Invoice::kShipAddressAddr1,                    // bill-to and ship-to blocks
    Invoice::kTxnDate, Invoice::kShipDate, "%d %b %Y",                         // date, ship date and their pattern
    Invoice::kFOB, Invoice::kRefNumber, Invoice::kPONumber,                    // FOB, number, PO number
    0, Invoice::kCustomerMsgRecId,                                             // memo: the customer message
    Invoice::kSalesRepRecId, Invoice::kTermsRecId, Invoice::kShipMethodRecId,  // sales rep, terms, ship method
    Invoice::kSubtotal, Invoice::kSalesTaxTotal, 0,                            // subtotal, tax (the total is computed)
    Invoice::kCustomerSalesTaxCodeRecId,                                       // customer tax code
    // line desc, quantity, rate, amount, tax code
    InvoiceLineItem::kDesc, InvoiceLineItem::kQuantity, InvoiceLineItem::kRate,
    InvoiceLineItem::kAmount, InvoiceLineItem::kSalesTaxCodeRecId};
}  // namespace

AP_PrintInfoInvoice::AP_PrintInfoInvoice(int32_t recId, const QX_Schema* schema, const QX_Path& dbPath)
    : AP_PrintInfoDocument(kFields, recId, schema, dbPath) {}

QX_String AP_PrintInfoInvoice::SubTotal(QX_Status&) { return AmountText(ValueOrZero(HeaderField(Invoice::kSubtotal))); }

QX_String AP_PrintInfoInvoice::Total(QX_Status&) {
  return AmountText(ValueOrZero(HeaderField(Invoice::kSubtotal)) + ValueOrZero(HeaderField(Invoice::kSalesTaxTotal)));
}
