#include "AP_PrintInfoCreditMemo.h"

#include "AP_TxnFieldIds.h"

using namespace AP_FieldId;

namespace {
const AP_PrintInfoFields kFields = {
    7300, 7500, CreditMemo::kCustomerRecId,                                       // header, lines, customer reference
    0, 0,                                                                         // no applied amount or balance
    CreditMemo::kBillAddressAddr1, CreditMemo::kShipAddressAddr1,                 // bill-to and ship-to blocks
    CreditMemo::kTxnDate, 0, "%d-%b-%Y",                                          // date, no ship date
    0, CreditMemo::kRefNumber, CreditMemo::kPONumber,                             // no FOB, number, PO number
    0, CreditMemo::kCustomerMsgRecId,                                             // memo: the customer message
    CreditMemo::kSalesRepRecId, CreditMemo::kTermsRecId, 0,                       // sales rep, terms, no ship method
    CreditMemo::kSubtotal, CreditMemo::kSalesTaxTotal, CreditMemo::kTotalAmount,  // subtotal, tax, total
    CreditMemo::kCustomerSalesTaxCodeRecId,                                       // customer tax code
    // line desc, quantity, rate, amount, tax code
    CreditMemoLineItem::kDesc, CreditMemoLineItem::kQuantity, CreditMemoLineItem::kRate,
    CreditMemoLineItem::kAmount, CreditMemoLineItem::kSalesTaxCodeRecId};
}  // namespace

AP_PrintInfoCreditMemo::AP_PrintInfoCreditMemo(int32_t recId, const QX_Schema* schema, const QX_Path& dbPath)
    : AP_PrintInfoDocument(kFields, recId, schema, dbPath) {}
