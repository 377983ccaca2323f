/*
 * Files a conflict for manual resolution and words the notice about it. AddPdaUsrConflict first
 * searches for a row already on file, then composes the notice and hands both records to
 * AddConflictRow. The notice is only handed back; showing it is a separate call to
 * TellPdaUsrConflict.
 */
#include "AP_PdaUsrConflict.h"

#include "AP_ConflictRow.h"
#include "AP_ControlFieldIds.h"
#include "AP_FieldNames.h"
#include "AP_Schema.h"
#include "AP_SyncUtility.h"
#include "QX_FieldValue.h"
#include "QX_Log.h"
#include "QX_MessageBox.h"
#include "QX_Record.h"
#include "QX_SchemaTable.h"
#include "QX_UiThread.h"

using namespace AP_FieldId;

namespace {

// Filed in the row and also used in the search, so with another value the rows already on file
// would not match and the same conflict would be filed again.
const int32_t kDeviceUploadStep = 4;

}  // namespace

void TellPdaUsrConflict(const QX_String& notice) {
  if (QXU_IsUiThread())
    QXU_ShowMessage(notice.c_str(), "Zell Technologies Melvar", QXMB_OK);
  else
    QXU_Log("%s", notice.c_str());
}

bool FindPdaUsrConflict(QX_Status& status, const QX_Schema& adminSchema, const QX_Path& adminDbPath, int32_t tableId,
                        int32_t recId, int32_t companyRecId, int32_t userRecId) {
  return FindConflictRow(status, adminSchema, adminDbPath, kDeviceUploadStep, tableId, companyRecId, userRecId,
                         Conflict::kUsrRecord, UsrSchema, recId);
}

void AddPdaUsrConflict(QX_Status& status, const QX_Schema& adminSchema, QX_SchemaTable* usrTable,
                       QX_SchemaTable* pdaTable, QX_Record& usrRecord, QX_Record& pdaRecord, const QX_Path& adminDbPath,
                       int32_t companyRecId, int32_t userRecId, QX_String& notice) {
  const int32_t recId = GetRecId(usrRecord);
  // A failed search does not prove that no row exists, so the status is tested too. Either way
  // notice stays untouched.
  if (FindPdaUsrConflict(status, adminSchema, adminDbPath, usrTable->Id(), recId, companyRecId, userRecId) ||
      !status.Ok())
    return;
  if (usrTable->FindFieldByName(FLD_Name)) {
    const QX_FieldValue* name = usrRecord.FieldFind(FLD_Name);
    // The notice is set before the row is filed, so it can be filled although filing then fails;
    // the status tells which.
    notice = QXU_Format(
        "The record '%s' from table = '%s' has been changed\nboth on the PDA and in QuickBooks.\nThe current setting "
        "is 'Manual Resolution' .\nChoose either 'QuickBooks Wins' or 'PDA Wins' in MelvarAdmin and try again.",
        name ? name->GetString().c_str() : "", pdaTable->Name().c_str());
  }
  // The row carries the user table's id, the same one the search above asks for.
  AddConflictRow(status, adminSchema, adminDbPath,
                 {kDeviceUploadStep,
                  usrTable->Id(),
                  companyRecId,
                  userRecId,
                  "PDA record is conflict with USR record. Manual resolution is required",
                  {{Conflict::kPdaRecord, pdaTable, &pdaRecord}, {Conflict::kUsrRecord, usrTable, &usrRecord}}});
}
