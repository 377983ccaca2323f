/*
 * Sets an error unless the lock holder reads "None" and no chain is active; without an application
 * object only the lock counts.
 */
#include "AP_SyncInProgress.h"

#include "AP_App.h"
#include "QX_Msg.h"

void AP_CheckNoSyncInProgress(QX_Status& status) {
  AP_App* app = AP_App::GetApp();
  if (AP_App::GetDbLockHolder() == "None" && !(app && app->GetBatchChain().IsActive())) return;
  AP_SetSyncInProgress(status);
}

void AP_SetSyncInProgress(QX_Status& status) {
  QX_String text;
  QXU_MsgFormat(text, "ERR_SYNC_IN_PROGRESS", nullptr);
  status.SetError(text, "ERR_SYNC_IN_PROGRESS");
}
