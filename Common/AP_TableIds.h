// Ids of the administration and bookkeeping tables that application code
// opens by id; a table has the same id in every schema.
#pragma once
#include <cstdint>

namespace AP_TableId {
const int32_t kControl = 100;
const int32_t kTfrState = 280;
const int32_t kTfrData = 290;
const int32_t kUserConfig = 300;
const int32_t kPrintInfo = 480;
const int32_t kConflict = 500;
const int32_t kDbCheck = 600;
const int32_t kQBCompany = 700;
}  // namespace AP_TableId
