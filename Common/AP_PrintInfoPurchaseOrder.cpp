#include "AP_PrintInfoPurchaseOrder.h"

#include "AP_TxnFieldIds.h"

using namespace AP_FieldId;

namespace {
const AP_PrintInfoFields kFields = {
    8500, 8700, PurchaseOrder::kVendorRecId,                         // header, lines, vendor reference
    0, 0,                                                            // no applied amount or balance
    PurchaseOrder::kAddressAddr1, PurchaseOrder::kShipAddressAddr1,  // vendor address, ship-to block
    PurchaseOrder::kTxnDate, 0, "%d-%b-%Y",                          // date, no ship date
    0, PurchaseOrder::kRefNumber, PurchaseOrder::kTxnNumber,         // no FOB, number, transaction number
    PurchaseOrder::kVendorMsg, 0,                                    // memo: the vendor message as stored
    0, PurchaseOrder::kTermsRecId, 0,                                // no sales rep, terms, no ship method
    0, 0, PurchaseOrder::kTotalAmount,                               // no subtotal, (tax fixed), total
    0,                                                               // no tax codes
    // line desc, quantity, rate, amount
    PurchOrderLineItem::kDesc, PurchOrderLineItem::kQuantity, PurchOrderLineItem::kRate,
    PurchOrderLineItem::kAmount, 0};
}  // namespace

AP_PrintInfoPurchaseOrder::AP_PrintInfoPurchaseOrder(int32_t recId, const QX_Schema* schema, const QX_Path& dbPath)
    : AP_PrintInfoDocument(kFields, recId, schema, dbPath) {}

// No tax on a purchase order: printed as the other amounts are, two decimals.
QX_String AP_PrintInfoPurchaseOrder::Tax(QX_Status&) { return "0.00"; }
