// The accounts of a company's default items, as record ids of the user's own
// database, which the device uses when it creates items: written into the
// user-database UserConfig record (the caller stores it).
#pragma once
#include "QX_Path.h"
#include "QX_Status.h"

class QX_Record;

// Reads the user's company (UserCompanyRef_RecId) and user name
// (PdaUserName) from the record, the company's default items and the two
// databases' paths from the given administration database, and the items'
// accounts from the company database. A
// kind whose default is not set takes the first item of its table in ListID
// order; a kind without items, a default item that no longer exists or an
// item whose accounts are missing gives an empty text (the last two logged).
// Failures to reach the databases are left in the status.
void SetupDefaultItemAccounts(QX_Status& status, const QX_Path& adminDbPath, QX_Record& usrUserConfig);
