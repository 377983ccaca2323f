// Ids of the administration tables that application code opens by id; a
// table has the same id in every schema.
#pragma once
#include <cstdint>

namespace AP_TableId {
const int32_t kControl = 100;
const int32_t kUserConfig = 300;
const int32_t kPrintInfo = 480;
const int32_t kConflict = 500;
const int32_t kQBCompany = 700;
}  // namespace AP_TableId
