// The QBCompany record of a company attached from its QuickBooks file: the
// settings a new company starts with and where its database and log lie.
#pragma once
#include "QX_Path.h"
#include "QX_Status.h"

#include <cstdint>

class QX_Recordset;

// Fills the companies' current (new) record for the QuickBooks file with
// the record id; the name is the file's name until QuickBooks tells it.
// The database is named after the QuickBooks file in dbFolder; when that
// path is another company's or the file exists already (a same-named file
// of another folder), "_<recId>" is added to its name, and the log follows
// the database's name. Other companies are read from adminDbPath.
void AP_FillNewCompany(QX_Status& status, QX_Recordset& companies, const QX_Path& adminDbPath,
                       const QX_Path& dbFolder, const QX_Path& quickBooksFile, int32_t recId);
