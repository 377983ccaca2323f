// How the Conflicts page and its tab pages read the current row of the
// Conflict table: its competing record versions, which of their fields an
// administrator gets to see, and the texts of its header.
#pragma once
#include "QX_Record.h"
#include "QX_Recordset.h"
#include "QX_Ref.h"
#include "QX_Status.h"
#include "QX_String.h"

#include <cstdint>

class QX_Schema;

// The four places a conflicting record can come from, in the order of
// their blob fields.
enum AP_ConflictSide { kConflictHst, kConflictSvr, kConflictUsr, kConflictPda, kConflictSideCount };

// The blob field of a side, and the schema its record is encoded with.
int32_t AP_ConflictBlobField(AP_ConflictSide side);
const QX_Schema& AP_ConflictSchema(AP_ConflictSide side);
// False off a record and for an empty blob.
bool AP_HasConflictBlob(QX_Recordset& conflicts, AP_ConflictSide side);
// The number of non-empty blobs of the current conflict; 0 off a record.
int32_t AP_ConflictBlobCount(QX_Recordset& conflicts);
// The side's record decoded with its schema's table of the conflict's
// TableId; null (the status failed) when that table is missing or the
// blob does not decode, and null with the status untouched for an empty
// blob.
QX_Ref<QX_Record> AP_DecodeConflictBlob(QX_Status& status, QX_Recordset& conflicts, AP_ConflictSide side);

// False for the bookkeeping and reference fields of the tables whose
// conflicts are common, which mean nothing to the administrator.
bool AP_IsConflictFieldShown(int32_t tableId, int32_t fieldId);
// "Step 1" to "Step 6"; "Unknown" for any other step.
QX_String AP_ConflictStepText(int32_t syncStep);
// When the conflict was filed, as the pages show it.
QX_String AP_ConflictTimeText(QX_Recordset& conflicts);
// The user's UserName or the company's CompanyName; empty when the record
// is not found. Moves the recordset.
QX_String AP_ConflictUserName(QX_Recordset& users, int32_t userRecId);
QX_String AP_ConflictCompanyName(QX_Recordset& companies, int32_t companyRecId);
