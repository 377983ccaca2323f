/*
 * Lets an administrator pick a user and a transfer file, and applies that file to the user's
 * database. The list carries each user's record id, which OnCommand copies to mUserRecId, while
 * ChooseFile fills mChosenFile; ImportTfrFile refuses to run until both are set. Import wraps the
 * work in a claim on the databases, a check for a running sync and a backup, in that order, and
 * reports the outcome. The transfer state is cleared last, after the upload has been applied.
 */
#include "AP_ImportTfrDialog.h"

#include "AP_App.h"
#include "AP_ControlFieldIds.h"
#include "AP_DbAccessClaim.h"
#include "AP_DbBackup.h"
#include "AP_DbUtility.h"
#include "AP_Path.h"
#include "AP_ResourceIds.h"
#include "AP_Schema.h"
#include "AP_SyncInProgress.h"
#include "AP_SvrSyncPdaToUsr.h"
#include "AP_TableIds.h"
#include "QX_FieldValue.h"
#include "QX_FileDialog.h"
#include "QX_Log.h"
#include "QX_MessageBox.h"
#include "QX_Status.h"

#include <memory>

using namespace AP_FieldId;

namespace {

const char* const kAdminMsgTitle = "Melvar Admin Msg";

// A walk over a table is over at either end: an empty table's recordset is
// before its first record, not past its last.
bool AtEnd(QX_Recordset& rs) { return rs.Eof() || rs.Bof(); }

}  // namespace

AP_ImportTfrDialog::AP_ImportTfrDialog()
    : QX_Frame(IDD_IMPORT_TFR, false, false), mUserList(this), mFileLabel(this), mUserRecId(0) {}

bool AP_ImportTfrDialog::OnInit() {
  mUserList.Attach(GetItemHandle(IDC_IMPORT_USERS));
  mFileLabel.Attach(GetItemHandle(IDC_IMPORT_FILE));
  FillUserList();
  return true;
}

// Each name is added together with its record id, so the choice does not depend on the order in
// which the list shows the names.
void AP_ImportTfrDialog::FillUserList() {
  QX_Status status;
  QX_Ref<QX_Recordset> users;
  RS_AdmRsForUserConfig(users, status, -1);
  if (!status.Ok()) return;
  mUserList.ResetContent();
  users->MoveFirst(status);
  if (!status.Ok() || AtEnd(*users)) {
    MessageBox("There are no users!", "Import Tfr File", QXMB_OK);
    return;
  }
  for (; !AtEnd(*users); users->MoveNext(status)) {
    if (!status.Ok()) return;
    // Removed users stay in the table as marked rows, so they are passed over here rather than by
    // the query.
    if (users->GetFieldById(UserConfig::kMagicNumber)->GetString() == "Removed") continue;
    mUserList.AddString(users->GetFieldById(UserConfig::kUserName)->GetString().c_str(),
                        users->GetFieldById(UserConfig::kRecId)->GetInt32());
  }
  if (!status.Ok()) return;
  // Only shown: the user is picked by the administrator's own choice in the
  // list, which the list reports.
  mUserList.SetCurSel(0);
}

bool AP_ImportTfrDialog::OnCommand(uint16_t id) {
  switch (id) {
    case IDC_IMPORT_USERS:
      // With nothing selected GetCurSel is negative, and the id chosen before is kept.
      if (mUserList.GetCurSel() >= 0) mUserRecId = static_cast<int32_t>(mUserList.GetSelectedData());
      break;
    case IDC_IMPORT_CLOSE:
      EndDialog(0);
      break;
    case IDC_IMPORT_CHOOSE:
      ChooseFile();
      break;
    case IDC_IMPORT_RUN:
      Import();
      break;
  }
  return true;
}

void AP_ImportTfrDialog::ChooseFile() {
  // The dialog is offered the bare file name of the last choice, while the folder it gets is the
  // program folder.
  const QX_Path current(mChosenFile.GetName() + mChosenFile.GetExt());
  QX_Status status;
  QX_Path chosen;
  // The filter is a list of description and pattern pairs split by NUL bytes; the literal's own
  // terminator supplies the second NUL that ends the list.
  QXU_ChooseOpenFile(chosen, status, mHandle, "Choose Transfer File", PTH_ProgramFolder(),
                     "Tfr Files (*.tfr)\0*.tfr\0", current);
  mChosenFile = chosen;
  if (status.Ok() && !chosen.IsEmpty()) mFileLabel.SetText(chosen.c_str());
}

void AP_ImportTfrDialog::Import() {
  // A device sync of the server writes user databases under this claim.
  const std::unique_ptr<AP_DbAccessGuard> guard = AP_ClaimDbAccess(*this);
  // The guard lives until the method returns, so the claim covers the check, the backup and the
  // import alike.
  if (!guard) return;
  QX_Status status;
  AP_CheckNoSyncInProgress(status);
  // The backup comes before the first write, and a failed check or backup keeps ImportTfrFile from
  // being called.
  if (status.Ok() && AP_DbBackup::Backup(status)) ImportTfrFile(status);
  if (status.Ok()) {
    QXU_Log("ImportTfrFile successful");
    MessageBox("Import successful.\n\nNOTE: Do not run the import with same tfr file again; else you'll get "
               "duplicates of the data imported.",
               kAdminMsgTitle, QXMB_OK);
    return;
  }
  QXU_Log("*** ImportTfrFile failed: %s", status.Description().c_str());
  MessageBox(status.Description().c_str(), kAdminMsgTitle, QXMB_OK);
}

void AP_ImportTfrDialog::ImportTfrFile(QX_Status& status) {
  if (mChosenFile.IsEmpty()) {
    status.SetDesc("A PdaToUsrTfr file has not been selected.");
    return;
  }
  // Record id 0 stands for no choice made yet.
  if (mUserRecId == 0) {
    status.SetDesc("A Pda user has not been selected from list.");
    return;
  }
  QX_Ref<QX_Recordset> user;
  RS_AdmRsForUserConfig(user, status, mUserRecId);
  if (!status.Ok()) return;
  const QX_String userName = user->GetFieldById(UserConfig::kUserName)->GetString();
  const QX_Path usrDbPath(user->GetFieldById(UserConfig::kUserFilePath)->GetString());
  QXU_Log("*** ImportTfrFile '%s' to user '%s'", mChosenFile.c_str(), userName.c_str());
  // The user's own ids, as a device sync gives them: the conflicts the
  // upload files name this user and company.
  AP_SvrSyncPdaToUsr(SvrSchema, PdaSchema, UsrSchema, userName, mChosenFile, usrDbPath, 0, PTH_MelvarAdminDbPath(),
                     user->GetFieldById(UserConfig::kUserCompanyRecId)->GetInt32(), mUserRecId)
      .SyncPdaToUsr(status);
  // A failed upload leaves the transfer state as it was, so the next sync is not told to treat the
  // database as new.
  if (!status.Ok()) return;
  QX_Ref<QX_Recordset> state;
  RS_RsForTable(state, status, usrDbPath, UsrSchema.FindTable(AP_TableId::kTfrState), -1);
  if (!status.Ok()) return;
  state->MoveFirst(status);
  if (!status.Ok()) return;
  // With no state row there is nothing to clear, and the import still succeeds.
  if (!AtEnd(*state)) {
    // An empty state makes the next sync take the user database for new.
    state->GetFieldById(TfrState::kState)->SetString("");
    state->Update(status);
    if (!status.Ok()) return;
  }
  QXU_Log("*** ImportTfrFile succeeded.");
}
