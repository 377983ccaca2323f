// Assigning a device user to a company, as the User page's save and the
// demo seeding do it: the user database gets its path beside the company's
// database and is created there, and the user record takes the company's
// path, ids and name.
#pragma once
#include "QX_Path.h"
#include "QX_String.h"

#include <cstdint>
#include <functional>

class QX_Recordset;
class QX_Status;

// A device type the program knows (1 Palm, 2 PocketPC); a damaged record may
// hold any other number.
bool AP_IsKnownPdaType(int32_t pdaType);

// "<company database name>_<user>_<Palm|CE>.krv" beside the company
// database, the user name made safe for a file name; a path another user of
// the administration database already has (compared without case) gets
// "_<record id>" before the extension. Empty for an unknown device type.
// The user is the current (edit) record of user.
QX_Path AP_UniqueUserDbPath(QX_Status& status, const QX_Path& adminDbPath, QX_Recordset& user,
                            const QX_Path& companyDbPath);

// The user is the current (edit) record of users, whose
// UserCompanyRef_RecId (307) names the company; company is positioned on
// that company, or null when there is none. With a company, the user
// database is created; when companyChanged and the old database exists,
// removeOld is asked whether it may go: false ends the assignment with
// nothing written and the answer false. Yes removes it and empties the
// three default item accounts. The record is not stored.
bool AP_AssignUserCompany(QX_Status& status, const QX_Path& adminDbPath, QX_Recordset& users, QX_Recordset* company,
                          bool companyChanged, const std::function<bool()>& removeOld);
