#include "AP_PdaUsrConflict.h"

#include "AP_ControlRec.h"
#include "AP_DbUtility.h"
#include "AP_FieldNames.h"
#include "AP_Schema.h"
#include "AP_SyncUtility.h"
#include "AP_TableIds.h"
#include "QX_Assert.h"
#include "QX_Buffer.h"
#include "QX_DateTime.h"
#include "QX_DbUtility.h"
#include "QX_FieldValue.h"
#include "QX_Log.h"
#include "QX_MessageBox.h"
#include "QX_Record.h"
#include "QX_SchemaTable.h"
#include "QX_UiThread.h"

namespace {

const int32_t kRecIdField = 501;
const int32_t kDateTimeField = 502;
const int32_t kDescField = 503;
const int32_t kSyncStepField = 504;
const int32_t kTableIdField = 505;
const int32_t kCompanyField = 506;
const int32_t kUserField = 507;
const int32_t kUsrRecordField = 510;
const int32_t kPdaRecordField = 511;
const int32_t kDeviceUploadStep = 4;

// The Conflict table of the schema; one that lacks a field this code reads
// or writes is a programming error, and nothing is read or filed then.
QX_SchemaTable* ConflictTable(QX_Status& status, const QX_Schema& adminSchema) {
  QX_SchemaTable* table = RS_SchemaTableForId(status, adminSchema, AP_TableId::kConflict);
  if (!table) return nullptr;
  for (int32_t id = kRecIdField; id <= kPdaRecordField; ++id) {
    const bool present = table->FindField(id) != nullptr;
    QX_ASSERT(present);
    if (!present) {
      status.SetDesc(QXU_Format("*** Conflict table lacks field %d ***", id));
      return nullptr;
    }
  }
  return table;
}

// Tells the administrator, unless that would stall a thread others wait on.
void Tell(const QX_String& text) {
  if (QXU_IsUiThread())
    QXU_ShowMessage(text.c_str(), "Zell Technologies Melvar", QXMB_OK);
  else
    QXU_Log("%s", text.c_str());
}

}  // namespace

bool FindPdaUsrConflict(QX_Status& status, const QX_Schema& adminSchema, const QX_Path& adminDbPath, int32_t tableId,
                        int32_t recId, int32_t companyRecId, int32_t userRecId) {
  QX_SchemaTable* conflicts = ConflictTable(status, adminSchema);
  if (!conflicts) return false;
  QX_Ref<QX_Recordset> rs;
  RS_RsForTable(rs, status, adminDbPath, conflicts, -1);
  if (!status.Ok()) return false;
  QX_SchemaTable* usrTable = RS_SchemaTableForId(status, UsrSchema, tableId);
  if (!usrTable) return false;
  // An empty table stands before its first record.
  for (rs->MoveFirst(status); status.Ok() && !rs->Bof() && !rs->Eof(); rs->MoveNext(status)) {
    if (rs->GetFieldById(kSyncStepField)->GetInt32() != kDeviceUploadStep ||
        rs->GetFieldById(kTableIdField)->GetInt32() != tableId ||
        rs->GetFieldById(kCompanyField)->GetInt32() != companyRecId ||
        rs->GetFieldById(kUserField)->GetInt32() != userRecId)
      continue;
    // A blob that does not decode holds no record to match.
    QX_Status decoded;
    QX_Ref<QX_Record> usrRecord(QX_NEW QX_Record());
    const QX_Buffer* blob = rs->GetFieldById(kUsrRecordField)->PeekBlob();
    if (blob && QX_DbUtility::RecordFromBuffer(decoded, usrTable, usrRecord.Get(), *blob) &&
        GetRecId(*usrRecord) == recId)
      return true;
  }
  return false;
}

void AddPdaUsrConflict(QX_Status& status, const QX_Schema& adminSchema, QX_SchemaTable* usrTable,
                       QX_SchemaTable* pdaTable, QX_Record& usrRecord, QX_Record& pdaRecord, const QX_Path& adminDbPath,
                       int32_t companyRecId, int32_t userRecId) {
  const int32_t recId = GetRecId(usrRecord);
  if (FindPdaUsrConflict(status, adminSchema, adminDbPath, usrTable->Id(), recId, companyRecId, userRecId) ||
      !status.Ok())
    return;
  if (usrTable->FindFieldByName(FLD_Name)) {
    const QX_FieldValue* name = usrRecord.FieldFind(FLD_Name);
    Tell(QXU_Format(
        "The record '%s' from table = '%s' has been changed\nboth on the PDA and in QuickBooks.\nThe current setting "
        "is 'Manual Resolution' .\nChoose either 'QuickBooks Wins' or 'PDA Wins' in MelvarAdmin and try again.",
        name ? name->GetString().c_str() : "", pdaTable->Name().c_str()));
  }
  QX_Ref<QX_Recordset> rs;
  RS_RsForTable(rs, status, adminDbPath, ConflictTable(status, adminSchema), -1);
  if (!status.Ok()) return;
  rs->AddNew(status);
  if (!status.Ok()) return;
  // A row without both versions could not be resolved: it is not filed.
  if (!QX_DbUtility::RecordToBuffer(pdaTable, &pdaRecord, *rs->GetFieldById(kPdaRecordField)->GetBlob()) ||
      !QX_DbUtility::RecordToBuffer(usrTable, &usrRecord, *rs->GetFieldById(kUsrRecordField)->GetBlob()))
    status.SetDesc(QXU_Format("The conflicting '%s' records could not be encoded.", usrTable->Name().c_str()));
  AP_ControlRec control(adminSchema);
  if (status.Ok()) control.Open(status, adminDbPath);
  const int32_t conflictRecId = status.Ok() ? control.NextRecId(status) : -1;
  if (!status.Ok()) {
    QX_Status dropped;
    rs->CancelNew(dropped);
    return;
  }
  rs->GetFieldById(kRecIdField)->SetInt32(conflictRecId);
  rs->GetFieldById(kSyncStepField)->SetInt32(kDeviceUploadStep);
  rs->GetFieldById(kDescField)->SetString("PDA record is conflict with USR record. Manual resolution is required");
  rs->GetFieldById(kDateTimeField)->SetInt32(QXU_TimeNow().GetTime());
  rs->GetFieldById(kCompanyField)->SetInt32(companyRecId);
  rs->GetFieldById(kTableIdField)->SetInt32(usrTable->Id());
  rs->GetFieldById(kUserField)->SetInt32(userRecId);
  rs->Update(status);
}
