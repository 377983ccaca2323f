// A credit memo: stored subtotal, tax and total, the customer message's name
// as memo, dates as "05-Mar-2004".
#pragma once
#include "AP_PrintInfoDocument.h"

class AP_PrintInfoCreditMemo : public AP_PrintInfoDocument {
 public:
  AP_PrintInfoCreditMemo(int32_t recId, const QX_Schema* schema, const QX_Path& dbPath);
};
