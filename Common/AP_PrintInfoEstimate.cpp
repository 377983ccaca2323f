#include "AP_PrintInfoEstimate.h"

#include "QX_FieldValue.h"

namespace {
const AP_PrintInfoFields kFields = {
    7700, 7900, 7710,                // header, lines, customer reference
    0, 0,                            // no applied amount or balance
    7718, 0,                         // bill-to block, no ship-to
    7716, 0, "%d-%b-%Y",             // date, no ship date
    0, 7717, 7725,                   // no FOB, number, PO number
    0, 7740,                         // memo: the customer message
    7729, 7726, 0,                   // sales rep, terms, no ship method
    7732, 7736, 7738,                // subtotal, tax, total
    7743,                            // customer tax code
    7916, 7917, 0, 7923, 7924};      // line desc, quantity, (price computed), amount, tax code
}  // namespace

AP_PrintInfoEstimate::AP_PrintInfoEstimate(int32_t recId, const QX_Schema* schema, const QX_Path& dbPath)
    : AP_PrintInfoDocument(kFields, recId, schema, dbPath) {}

QX_String AP_PrintInfoEstimate::Price(QX_Status&) {
  const QX_FieldValue* amount = LineField(7923);
  if (!amount || amount->IsEmpty()) return QX_String();
  const QX_FieldValue* quantity = LineField(7917);
  const double q = quantity && !quantity->IsEmpty() ? quantity->GetDouble() : 1.0;
  const double a = amount->GetDouble();
  if (q == 0.0 || a == 0.0) return QX_String();
  return AmountText(a / q);
}
