// A purchase order: the party is the vendor, the bill-to block is the vendor
// address stored on the order, `PO` is the order's transaction number, the
// memo is the vendor message as stored and the tax is always "0.00"; no
// subtotal, sales rep or taxable lines.
#pragma once
#include "AP_PrintInfoDocument.h"

class AP_PrintInfoPurchaseOrder : public AP_PrintInfoDocument {
 public:
  AP_PrintInfoPurchaseOrder(int32_t recId, const QX_Schema* schema, const QX_Path& dbPath);
  QX_String Tax(QX_Status& status) override;
};
