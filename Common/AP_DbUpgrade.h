// Brings the databases left by older program versions up to the current
// layouts, once at start-up before anything else opens a database. The
// administration database's version (the second version text of its file
// header) says which steps still have to run: a rebuild of the file with a
// newer table layout, a change of values in place, or the deletion of every
// company and user database, which the next synchronisations make anew.
#pragma once
#include "QX_Path.h"
#include "QX_Schema.h"
#include "QX_Status.h"
#include "QX_String.h"

#include <cstdint>

// Runs every step that the administration database's version still needs;
// stops at the first failure, which is logged and left in the status. A
// missing administration database is no failure: nothing is done.
void DbUpgrade(QX_Status& status);
// Empty when the file does not exist.
void ReadDbVersion(QX_String& out, QX_Status& status, const QX_Schema& schema, const QX_Path& path);
// Writes the version into both version texts of the header at once.
void WriteDbVersion(QX_Status& status, const QX_Schema& schema, const QX_Path& path, const char* version);
// Deletes the company and user database files that the administration
// database names, and makes every user's running numbers and layouts win at
// the next upload. Only ".krv" files are deleted; a file that stays fails
// the status with ERR_FILE_DEL.
void DeleteCompanyAndUserDbFiles(QX_Status& status, const QX_Path& admin_path);
// Appends every record of one table of the old file to the table in the new
// file, field by field by id; fields the old layout lacks keep their
// defaults, the customer filters "<all>".
void CopyTableRecords(QX_Status& status, int32_t table_id, const QX_Schema& old_schema, const QX_Schema& new_schema,
                      const QX_Path& old_path, const QX_Path& new_path);
// Deletes the document print layouts of the administration database that
// are not stored in the serialised XML form; start-up installs the missing
// defaults afterwards.
void RemoveBadXmlLayouts(QX_Status& status);
