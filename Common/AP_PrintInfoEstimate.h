// An estimate: the unit price derived from each line's amount and quantity,
// its stored subtotal and total, dates as "05-Mar-2004"; no ship-to, ship
// date, FOB, shipping method, applied amount or balance.
#pragma once
#include "AP_PrintInfoDocument.h"

class AP_PrintInfoEstimate : public AP_PrintInfoDocument {
 public:
  AP_PrintInfoEstimate(int32_t recId, const QX_Schema* schema, const QX_Path& dbPath);
  // The line's amount divided by its quantity (1 when empty), two
  // decimals; empty for an empty or zero amount and a zero quantity.
  QX_String Price(QX_Status& status) override;
};
