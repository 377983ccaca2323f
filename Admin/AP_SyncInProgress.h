// The databases that a device sync or a batch writes are not to be changed
// from a page meanwhile.
#pragma once
#include "QX_Status.h"

// Fails with ERR_SYNC_IN_PROGRESS while a batch holds the database lock or
// a chain (a round trip or an update, which take no lock, yet write the
// same databases) is active.
void AP_CheckNoSyncInProgress(QX_Status& status);
// Fails with ERR_SYNC_IN_PROGRESS.
void AP_SetSyncInProgress(QX_Status& status);
