#include "AP_PrintInfoEstimate.h"

#include "AP_TxnFieldIds.h"
#include "QX_FieldValue.h"

using namespace AP_FieldId;

namespace {
const AP_PrintInfoFields kFields = {
    7700, 7900, Estimate::kCustomerRecId,                                   // header, lines, customer reference
    0, 0,                                                                   // no applied amount or balance
    Estimate::kBillAddressAddr1, 0,                                         // bill-to block, no ship-to
    Estimate::kTxnDate, 0, "%d-%b-%Y",                                      // date, no ship date
    0, Estimate::kRefNumber, Estimate::kPONumber,                           // no FOB, number, PO number
    0, Estimate::kCustomerMsgRecId,                                         // memo: the customer message
    Estimate::kSalesRepRecId, Estimate::kTermsRecId, 0,                     // sales rep, terms, no ship method
    Estimate::kSubtotal, Estimate::kSalesTaxTotal, Estimate::kTotalAmount,  // subtotal, tax, total
    Estimate::kCustomerSalesTaxCodeRecId,                                   // customer tax code
    // line desc, quantity, (price computed), amount, tax code
    EstimateLineItem::kDesc, EstimateLineItem::kQuantity, 0,
    EstimateLineItem::kAmount, EstimateLineItem::kSalesTaxCodeRecId};
}  // namespace

AP_PrintInfoEstimate::AP_PrintInfoEstimate(int32_t recId, const QX_Schema* schema, const QX_Path& dbPath)
    : AP_PrintInfoDocument(kFields, recId, schema, dbPath) {}

QX_String AP_PrintInfoEstimate::Price(QX_Status&) {
  const QX_FieldValue* amount = LineField(EstimateLineItem::kAmount);
  if (!amount || amount->IsEmpty()) return QX_String();
  const QX_FieldValue* quantity = LineField(EstimateLineItem::kQuantity);
  const double q = quantity && !quantity->IsEmpty() ? quantity->GetDouble() : 1.0;
  const double a = amount->GetDouble();
  if (q == 0.0 || a == 0.0) return QX_String();
  return AmountText(a / q);
}
