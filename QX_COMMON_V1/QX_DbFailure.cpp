/*
 * Carries the kind of a failure in the status code, beside its text.
 */
#include "QX_DbFailure.h"

#include "QX_Status.h"

void QX_DbFailure::Fail(QX_Status& status, Kind kind, const QX_String& text) {
  status.SetDesc(text);
  status.SetCode(kind);
}

bool QX_DbFailure::Is(const QX_Status& status, Kind kind) { return !status.Ok() && status.GetCode() == kind; }

// The text stays and only the code is cleared, so LeavesFileSound then answers false.
void QX_DbFailure::TakeAsDamage(QX_Status& status) {
  if (!status.Ok()) status.SetCode(0);
}

bool QX_DbFailure::LeavesFileSound(const QX_Status& status) {
  const int32_t code = status.GetCode();
  return !status.Ok() && (code == kBusy || code == kGone || code == kRolledBack);
}
