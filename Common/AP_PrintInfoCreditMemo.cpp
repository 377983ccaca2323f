#include "AP_PrintInfoCreditMemo.h"

namespace {
const AP_PrintInfoFields kFields = {
    7300, 7500, 7311,                // header, lines, customer reference
    0, 0,                            // no applied amount or balance
    7321, 7328,                      // bill-to and ship-to blocks
    7319, 0, "%d-%b-%Y",             // date, no ship date
    0, 7320, 7336,                   // no FOB, number, PO number
    0, 7354,                         // memo: the customer message
    7340, 7337, 0,                   // sales rep, terms, no ship method
    7346, 7350, 7352,                // subtotal, tax, total
    7357,                            // customer tax code
    7516, 7517, 7519, 7521, 7524};   // line desc, quantity, rate, amount, tax code
}  // namespace

AP_PrintInfoCreditMemo::AP_PrintInfoCreditMemo(int32_t recId, const QX_Schema* schema, const QX_Path& dbPath)
    : AP_PrintInfoDocument(kFields, recId, schema, dbPath) {}
