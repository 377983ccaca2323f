// Deleting a database file whose path was read from a record (a company's
// or a user's stored database path). A record is outside input: whatever it
// holds, only a ".krv" file lying directly in the administration database's
// folder is deleted; any other path is logged and kept.
#pragma once
#include "QX_Status.h"
#include "QX_String.h"

// A path without a file is no failure; a file that stays fails the status
// with ERR_FILE_DEL.
void AP_DeleteRecordDbFile(QX_Status& status, const QX_String& stored);
// The same for the database's sync-state twin, the ".snc" file of the same
// name beside it; stored names the database (".krv"), as the record holds it.
void AP_DeleteRecordDbTwin(QX_Status& status, const QX_String& stored);
