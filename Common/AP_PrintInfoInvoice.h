// An invoice: its rate per line, its subtotal and its total (subtotal plus tax)
// computed with two decimals, dates as "05 Mar 2004", its ship date, FOB,
// shipping method, applied amount and balance.
#pragma once
#include "AP_PrintInfoDocument.h"

class AP_PrintInfoInvoice : public AP_PrintInfoDocument {
 public:
  AP_PrintInfoInvoice(int32_t recId, const QX_Schema* schema, const QX_Path& dbPath);
  // Always two decimals, 0.00 for an empty subtotal.
  QX_String SubTotal(QX_Status& status) override;
  // Subtotal plus tax, a missing value counted as 0.
  QX_String Total(QX_Status& status) override;
};
