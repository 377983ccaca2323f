// Conflict rows filed while a device upload is applied to a user database:
// the record was changed both on the device and on the desktop, and the
// company's conflict rule asks for manual resolution. The row keeps both
// versions (the user-database record in UsrRecord, the device record in
// PdaRecord) in the administration database's Conflict table, where the
// administrator resolves it.
#pragma once
#include "QX_Path.h"
#include "QX_Schema.h"
#include "QX_Status.h"

#include <cstdint>

class QX_Record;
class QX_SchemaTable;

// Files one row unless this user already has one on file for the same
// user-database record of the same company. For a table with a Name field,
// notice gets what the administrator is told of the row (else it is left
// empty), which the caller tells with TellPdaUsrConflict once its cache-use
// scope ended.
void AddPdaUsrConflict(QX_Status& status, const QX_Schema& adminSchema, QX_SchemaTable* usrTable,
                       QX_SchemaTable* pdaTable, QX_Record& usrRecord, QX_Record& pdaRecord, const QX_Path& adminDbPath,
                       int32_t companyRecId, int32_t userRecId, QX_String& notice);
// An OK box on the user-interface thread; on any other thread (a device
// connection or worker, which a box would stall) the same text goes to the
// log instead, and the row waits on the Conflicts page.
void TellPdaUsrConflict(const QX_String& notice);
// True when a device-upload row of this company and user holds the
// user-database record of that table and record id. Record ids count per
// user database, so another user's row for the same id is no match.
bool FindPdaUsrConflict(QX_Status& status, const QX_Schema& adminSchema, const QX_Path& adminDbPath, int32_t tableId,
                        int32_t recId, int32_t companyRecId, int32_t userRecId);
