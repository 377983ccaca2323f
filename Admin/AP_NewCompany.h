// The QBCompany record of a company attached from its QuickBooks file: the
// settings a new company starts with and where its database and log lie.
#pragma once
#include "QX_Path.h"
#include "QX_Status.h"

#include <cstdint>

class QX_Recordset;

// The database of a new company with the record id: named after the
// QuickBooks file, in dbFolder; when that path is another company's (read
// from adminDbPath) or the file exists already (a same-named file of
// another folder), with "_<recId>" added to its name.
QX_Path AP_NewCompanyDbPath(QX_Status& status, const QX_Path& adminDbPath, const QX_Path& dbFolder,
                            const QX_Path& quickBooksFile, int32_t recId);
// Fills the companies' current (new) record for the QuickBooks file with
// the record id and database; the log lies beside the database, and the
// name is the file's name until QuickBooks tells it.
void AP_FillNewCompany(QX_Recordset& companies, const QX_Path& dbPath, const QX_Path& quickBooksFile, int32_t recId);
