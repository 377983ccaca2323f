#include "AP_PrintInfoPurchaseOrder.h"

namespace {
const AP_PrintInfoFields kFields = {
    8500, 8700, 8511,                // header, lines, vendor reference
    0, 0,                            // no applied amount or balance
    8519, 8526,                      // vendor address, ship-to block
    8517, 0, "%d-%b-%Y",             // date, no ship date
    0, 8518, 8509,                   // no FOB, number, transaction number
    8542, 0,                         // memo: the vendor message as stored
    0, 8533, 0,                      // no sales rep, terms, no ship method
    0, 0, 8540,                      // no subtotal, (tax fixed), total
    0,                               // no tax codes
    8716, 8717, 8719, 8723, 0};      // line desc, quantity, rate, amount
}  // namespace

AP_PrintInfoPurchaseOrder::AP_PrintInfoPurchaseOrder(int32_t recId, const QX_Schema* schema, const QX_Path& dbPath)
    : AP_PrintInfoDocument(kFields, recId, schema, dbPath) {}

// No tax on a purchase order: printed as the other amounts are, two decimals.
QX_String AP_PrintInfoPurchaseOrder::Tax(QX_Status&) { return "0.00"; }
