// Record adjustments made while a device upload is applied to a user
// database, beside the conflict rows: the device's copy of its user settings
// merged into the desktop's, and the SyncFlags of new line items that refer
// to no item.
#pragma once
#include "QX_Schema.h"
#include "QX_Status.h"

#include <cstdint>

class QX_Record;
class QX_SchemaTable;

// Merges the device's UserConfig record into the user database's, field by
// field: identity, name and company stay the desktop's; each document number,
// prefix, layout and printer setting is the desktop's while its companion
// "changed" flag is set there, else the device's, and every companion is
// cleared; the remote-address choice is the device's; everything else is the
// desktop's. The caller stores the user-database record; the device record
// is discarded. A field the device record lacks keeps the desktop's value.
void MergeUserConfigRecord(QX_Status& status, const QX_Schema& usrSchema, QX_Record& pdaRecord, QX_Record& usrRecord);
// A new line of a document that refers to no item (item type 12) is not
// taken as new from the device but marked to be removed from it; other
// records are left as they are.
void FixUpLineItemSyncFlags(QX_SchemaTable* schemaTable, QX_Record& record);
// The UserConfig flag that says the administrator changed the field on the
// desktop since the device last took it; 0 for a field the device owns no
// value of.
int32_t UserConfigChangedFlagOf(int32_t field);
// True for the flags UserConfigChangedFlagOf answers.
bool IsUserConfigChangedFlag(int32_t field);
