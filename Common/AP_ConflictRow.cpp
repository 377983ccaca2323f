/*
 * Looks up and files rows of the Conflict table, opening a recordset for each call. Both functions
 * first get the table through ConflictTable, which checks its fields, so that the later
 * GetFieldById calls can rely on them. A caller that wants one row per conflict asks
 * FindConflictRow before AddConflictRow, which does not look for an existing row itself. Errors
 * come back in the status.
 */
#include "AP_ConflictRow.h"

#include "AP_ControlFieldIds.h"
#include "AP_ControlRec.h"
#include "AP_DbUtility.h"
#include "AP_SyncUtility.h"
#include "AP_TableIds.h"
#include "QX_Assert.h"
#include "QX_Buffer.h"
#include "QX_DateTime.h"
#include "QX_DbUtility.h"
#include "QX_FieldValue.h"
#include "QX_Record.h"
#include "QX_Recordset.h"
#include "QX_SchemaTable.h"

using namespace AP_FieldId;

namespace {

// The Conflict table of the schema; one that lacks a field this code reads
// or writes is a programming error, and nothing is read or filed then.
QX_SchemaTable* ConflictTable(QX_Status& status, const QX_Schema& adminSchema) {
  QX_SchemaTable* table = RS_SchemaTableForId(status, adminSchema, AP_TableId::kConflict);
  if (!table) return nullptr;
  // Relies on the ids being consecutive, 501 to 511, with kRecId lowest and kPdaRecord highest; a
  // field numbered outside that range would go unchecked.
  for (int32_t id = Conflict::kRecId; id <= Conflict::kPdaRecord; ++id) {
    const bool present = table->FindField(id) != nullptr;
    QX_ASSERT(present);
    if (!present) {
      status.SetDesc(QXU_Format("*** Conflict table lacks field %d ***", id));
      return nullptr;
    }
  }
  return table;
}

}  // namespace

// False also comes back when a table cannot be had or the scan fails, so a caller must look at the
// status before taking it to mean that no such row exists.
bool FindConflictRow(QX_Status& status, const QX_Schema& adminSchema, const QX_Path& adminDbPath, int32_t syncStep,
                     int32_t tableId, int32_t companyRecId, int32_t userRecId, int32_t blobField,
                     const QX_Schema& recordSchema, int32_t recId) {
  QX_SchemaTable* conflicts = ConflictTable(status, adminSchema);
  if (!conflicts) return false;
  QX_SchemaTable* recordTable = RS_SchemaTableForId(status, recordSchema, tableId);
  if (!recordTable) return false;
  QX_Ref<QX_Recordset> rs;
  RS_RsForTable(rs, status, adminDbPath, conflicts, -1);
  if (!status.Ok()) return false;
  for (rs->MoveFirst(status); status.Ok() && IsOnRecord(*rs); rs->MoveNext(status)) {
    if (rs->GetFieldById(Conflict::kSyncStep)->GetInt32() != syncStep ||
        rs->GetFieldById(Conflict::kTableId)->GetInt32() != tableId ||
        rs->GetFieldById(Conflict::kCompanyRecId)->GetInt32() != companyRecId ||
        rs->GetFieldById(Conflict::kUserRecId)->GetInt32() != userRecId)
      continue;
    // A status of its own, so that one unreadable blob is passed over instead of ending the search
    // with an error.
    QX_Status decoded;
    QX_Ref<QX_Record> record(QX_NEW QX_Record());
    const QX_Buffer* blob = rs->GetFieldById(blobField)->PeekBlob();
    if (blob && QX_DbUtility::RecordFromBuffer(decoded, recordTable, record.Get(), *blob) &&
        GetRecId(*record) == recId)
      return true;
  }
  return false;
}

void AddConflictRow(QX_Status& status, const QX_Schema& adminSchema, const QX_Path& adminDbPath,
                    const AP_ConflictRow& row) {
  QX_SchemaTable* conflicts = ConflictTable(status, adminSchema);
  if (!conflicts) return;
  QX_Ref<QX_Recordset> rs;
  RS_RsForTable(rs, status, adminDbPath, conflicts, -1);
  if (!status.Ok()) return;
  rs->AddNew(status);
  if (!status.Ok()) return;
  // A version that cannot be encoded would leave the row unreadable: it is
  // not filed. A version without a record (gone from its side) stays empty.
  for (const AP_ConflictVersion& version : row.versions) {
    if (!version.record) continue;
    if (status.Ok() && !QX_DbUtility::RecordToBuffer(version.table, version.record,
                                                     *rs->GetFieldById(version.blobField)->GetBlob()))
      status.SetDesc(QXU_Format("The conflicting '%s' records could not be encoded.", version.table->Name().c_str()));
  }
  // The RecId is drawn only once the versions are encoded, so a failed encoding uses up no number.
  AP_ControlRec control(adminSchema);
  if (status.Ok()) control.Open(status, adminDbPath);
  const int32_t conflictRecId = status.Ok() ? control.NextRecId(status) : -1;
  if (!status.Ok()) {
    // Cancelling reports into its own status, which keeps the first error for the caller.
    QX_Status dropped;
    rs->CancelNew(dropped);
    return;
  }
  rs->GetFieldById(Conflict::kRecId)->SetInt32(conflictRecId);
  rs->GetFieldById(Conflict::kSyncStep)->SetInt32(row.syncStep);
  rs->GetFieldById(Conflict::kDesc)->SetString(row.desc);
  rs->GetFieldById(Conflict::kDateTime)->SetInt32(QXU_TimeNow().GetTime());
  rs->GetFieldById(Conflict::kCompanyRecId)->SetInt32(row.companyRecId);
  rs->GetFieldById(Conflict::kTableId)->SetInt32(row.tableId);
  rs->GetFieldById(Conflict::kUserRecId)->SetInt32(row.userRecId);
  // The values set above belong to the row begun by AddNew, so Update has to come after the last
  // of them.
  rs->Update(status);
}
