/*
 * Guards the databases with a named semaphore and keeps the holder's activity in the registry.
 * AcquireDbLock writes the name once it has the lock, a refused caller reads it for the retry
 * question, and ReleaseDbLock sets it back to None after the last hold.
 */
#include "AP_DbLock.h"

#include "AP_RegistryKey.h"
#include "AP_SemaphoreLock.h"
#include "QX_Log.h"
#include "QX_MessageBox.h"
#include "QX_Registry.h"

namespace {

const char* const kDbLockProcess = "DbLockProcess";
const char* const kNone = "None";

AP_SemaphoreLock gDatabaseLock("Database");

// Asks whether to try again while holder keeps the lock; true for Yes.
bool AskRetry(const char* activity, const QX_String& holder) {
  const QX_String text = QXU_Format(
      "Melvar database lock conflict.\n'%s' is trying to gain exclusive access to the database.\n"
      "'%s' has already locked the database.\nIn order for '%s' to continue you must first close '%s'.\n\n"
      "Click YES to retry (after closing '%s')\nClick NO to abort",
      activity, holder.c_str(), activity, holder.c_str(), holder.c_str());
  return QXU_MessageBox(nullptr, text.c_str(), "Melvar Lock Conflict", QXMB_YESNO, QXMB_ICON_ERROR) ==
         QXMB_RESULT_YES;
}

}  // namespace

bool AcquireDbLock(QX_Status& status, const char* activity, bool allowRetry, bool /*checkHolder*/) {
  if (!gDatabaseLock.Acquire()) {
    if (!allowRetry) {
      if (!gDatabaseLock.Acquire()) return false;
    } else {
      do {
        QX_String holder;
        // A separate status keeps a failed read of the holder's name out of the caller's status;
        // the name only serves the question.
        QX_Status readStatus;
        GetDbLockProcess(holder, readStatus);
        if (!AskRetry(activity, holder)) {
          QXU_Log("User decided to ignore sync of Melvar files.");
          return false;
        }
        QXU_Log("User decided to retry acquire of DbLock.");
      } while (!gDatabaseLock.Acquire());
    }
  }
  // The name is written only after the lock is had, so a refused caller never overwrites the
  // holder's.
  SetDbLockProcess(status, activity);
  return true;
}

void ReleaseDbLock(QX_Status& /*status*/) {
  // Release returns false while outer holds remain, and the name must then stay.
  if (!gDatabaseLock.Release()) return;
  QX_Status writeStatus;
  SetDbLockProcess(writeStatus, kNone);
}

void SetDbLockProcess(QX_Status& status, const char* activity) {
  QX_Registry(AP_REGISTRY_KEY).SetString(status, kDbLockProcess, activity);
}

void GetDbLockProcess(QX_String& out, QX_Status& status) {
  out = QX_Registry(AP_REGISTRY_KEY).GetString(status, kDbLockProcess, kNone);
}
