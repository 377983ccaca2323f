#include "AP_PrintInfoInvoice.h"

namespace {
const AP_PrintInfoFields kFields = {
    8100, 8300, 8110,                // header, lines, customer reference
    8152, 8153,                      // applied amount, balance remaining
    8120, 8127,                      // bill-to and ship-to blocks
    8118, 8143, "%d %b %Y",          // date, ship date and their pattern
    8142, 8119, 8136,                // FOB, number, PO number
    0, 8155,                         // memo: the customer message
    8140, 8138, 8144,                // sales rep, terms, ship method
    8146, 8150, 0,                   // subtotal, tax (the total is computed)
    8158,                            // customer tax code
    8316, 8317, 8319, 8321, 8324};   // line desc, quantity, rate, amount, tax code
}  // namespace

AP_PrintInfoInvoice::AP_PrintInfoInvoice(int32_t recId, const QX_Schema* schema, const QX_Path& dbPath)
    : AP_PrintInfoDocument(kFields, recId, schema, dbPath) {}

QX_String AP_PrintInfoInvoice::SubTotal(QX_Status&) { return AmountText(ValueOrZero(HeaderField(8146))); }

QX_String AP_PrintInfoInvoice::Total(QX_Status&) {
  return AmountText(ValueOrZero(HeaderField(8146)) + ValueOrZero(HeaderField(8150)));
}
