// Rows of the administration database's Conflict table as every sync step
// files them: which step found the conflict, for which table, company and
// user, and the competing versions of the record as encoded blobs. A step
// files a conflict once: while a row for the same record is on file, the
// administrator has not resolved it yet, and a second row would only repeat
// it.
#pragma once
#include "QX_Path.h"
#include "QX_Schema.h"
#include "QX_Status.h"
#include "QX_String.h"

#include <cstdint>

class QX_Record;
class QX_SchemaTable;

// One competing version: the blob field it is kept in and the record with
// the table that encodes it; no record when that side no longer has one (its
// blob stays empty).
struct AP_ConflictVersion {
  int32_t blobField;
  const QX_SchemaTable* table;
  QX_Record* record;
};

struct AP_ConflictRow {
  int32_t syncStep;
  int32_t tableId;
  int32_t companyRecId;
  int32_t userRecId;
  QX_String desc;
  AP_ConflictVersion versions[2];
};

// True when a row of that step, table, company and user keeps, in the blob
// field, a record of that RecId encoded with the table of that id of
// recordSchema. A blob that does not decode matches nothing.
bool FindConflictRow(QX_Status& status, const QX_Schema& adminSchema, const QX_Path& adminDbPath, int32_t syncStep,
                     int32_t tableId, int32_t companyRecId, int32_t userRecId, int32_t blobField,
                     const QX_Schema& recordSchema, int32_t recId);
// Files the row with a RecId of the administration database and the time
// now. Nothing is filed when a version cannot be encoded.
void AddConflictRow(QX_Status& status, const QX_Schema& adminSchema, const QX_Path& adminDbPath,
                    const AP_ConflictRow& row);
