// The reset rule the two ping workers share: a conversation accepts at most
// MAX_RESET_COUNT resets.
#pragma once
#include <cstdint>

class QX_Status;

// Resets accepted in one conversation.
const int16_t MAX_RESET_COUNT = 10;

class AP_PingReset {
 public:
  // Counts one more reset; false (status failed) once there are too many,
  // otherwise reports progress_text with step and total.
  static bool Accept(QX_Status& status, int32_t& reset_count, const char* progress_text, int32_t step, int32_t total);
};
