// The device types and the defaults of a newly added device user.
#pragma once
#include "QX_String.h"

#include <cstdint>

class QX_Record;

// "Palm" for 1, "CE" for 2; any other type is a programming error: "Unknown".
QX_String PdaTypeName(int32_t type);
// The inverse (exact case); any other name is a programming error: 0.
int32_t PdaTypeFromName(const QX_String& name);
// Fills the new UserConfig record (the current record of the caller's
// recordset) with a new user's names, type, numbers and filters; the caller
// stores it after SetUserPermissionDefaults.
void SetNewUserDefaults(QX_Record& user, const QX_String& userName, int32_t pdaType);
void SetUserPermissionDefaults(QX_Record& user);
