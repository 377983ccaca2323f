/*
 * Counts the resets of a conversation in the caller's reset_count, which must start at 0.
 */
#include "AP_PingReset.h"

#include "QX_Log.h"
#include "QX_Status.h"

bool AP_PingReset::Accept(QX_Status& status, int32_t& reset_count, const char* progress_text, int32_t step,
                          int32_t total) {
  // Counting comes before the comparison, so resets 1 to 10 pass and the 11th fails.
  if (++reset_count > MAX_RESET_COUNT) {
    QXU_Log("MAX_RESET_COUNT exceeded for TxnReset request.");
    status.SetDesc("MAX_RESET_COUNT exceeded.");
    return false;
  }
  status.Progress(progress_text, step, total);
  QXU_Log("%s", progress_text);
  return true;
}
