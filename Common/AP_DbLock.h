// The database lock: exclusive use of the program's databases between
// processes (start-up checks, timed batch, database check, barcode import).
// While it is held the registry value DbLockProcess names the activity that
// holds it, so that a refused caller can tell the user who is in the way.
#pragma once
#include "QX_Status.h"
#include "QX_String.h"

// Takes the process-wide lock (re-entrant within the process). When another
// process holds it: without retry, false at once; with retry, a Yes/No box
// naming both activities until the lock is had (Yes) or given up (No). On
// success DbLockProcess names activity. checkHolder is accepted for the
// start-up's call, which asks for no holder check; it changes nothing.
bool AcquireDbLock(QX_Status& status, const char* activity, bool allowRetry, bool checkHolder = false);
// Gives up one hold; the last one writes "None" to DbLockProcess. The status
// is not used: a failed registry write is ignored.
void ReleaseDbLock(QX_Status& status);
void SetDbLockProcess(QX_Status& status, const char* activity);
// "None" when the value is missing.
void GetDbLockProcess(QX_String& out, QX_Status& status);
