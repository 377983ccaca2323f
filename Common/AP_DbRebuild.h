// The database check the administrator starts from the Company page, run
// with the databases held, and the removal of the database files that a
// rebuild makes again from QuickBooks and the administration records.
#pragma once
#include "QX_Path.h"
#include "QX_Status.h"

class AP_DbCheck;

// The check, run under the database lock (taken as the check, with the
// retry box) and with DbLock naming the validator, so that the scheduler
// and the pages leave the databases alone; both are given back whatever the
// outcome. False when the lock was not had (the user gave up waiting, or
// the status says why).
bool AP_RunDbCheck(QX_Status& status, AP_DbCheck& check);

// Deletes every company's and every user's database file named in the
// administration database, and each user database's sync-state twin; only
// files of the database folder go. When the administration database is
// sound, also every conflict record, and each company's last-read time is
// cleared so that its rebuild pulls everything. A file that stays fails
// the status with its ERR_FILE_DEL text: the check has marked a damaged
// file, and no write reaches it until it changes on disk, so no batch could
// rebuild over it.
void AP_RemoveDatabasesForRebuild(QX_Status& status, const QX_Path& adminDb, bool adminDamaged);
