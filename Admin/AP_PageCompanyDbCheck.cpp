// The Company page's database check and the rebuild it offers.
#include "AP_App.h"
#include "AP_ControlFieldIds.h"
#include "AP_DbAccessClaim.h"
#include "AP_DbCheck.h"
#include "AP_DbRebuild.h"
#include "AP_MainFrame.h"
#include "AP_PageCompany.h"
#include "AP_PageUser.h"
#include "AP_Path.h"
#include "AP_RegistryKey.h"
#include "AP_ResourceIds.h"
#include "AP_Schema.h"
#include "QX_FieldValue.h"
#include "QX_File.h"
#include "QX_Log.h"
#include "QX_MessageBox.h"
#include "QX_Registry.h"

#include <commctrl.h>
#include <windows.h>

#include <memory>

using namespace AP_FieldId;

namespace {

// WaitForFreeDatabases() receives this as its message, with one %s for the process name. DbCheck()
// passes it both before the check and before the removal, so the wording has to suit either
// moment.
const char kDbCheckRetry[] = "Process %s is seems to be accessing the databases.\n\n\nClick OK to retry.";

// Reads the path anew from the registry at each call. The status is local, so a failed read is not
// reported to the caller.
QX_Path AdminDbPath() {
  QX_Status status;
  return QX_Path(QX_Registry(AP_REGISTRY_KEY).GetString(status, "AdminDb", ""));
}

}  // namespace

// Runs check, report and rebuild as one sequence in which each step can end the method. The user
// is asked twice, once before the check and once before files are removed. After the removal the
// path splits. If the admin database had errors it is deleted as well, and the user must re-attach
// company and users by hand. Otherwise a batch is started for each company record. Both paths rely
// on the databases being free and on the access guard being held.
void AP_PageCompany::DbCheck() {
  const QX_Path adminDb = AdminDbPath();
  if (!WaitForFreeDatabases(kDbCheckRetry)) return;
  // Built here only for the question. The result message takes its path from check.ReportPath(),
  // so moving the report means changing both places.
  const QX_Path report = PTH_ProgramFolder() + "MelvarDbCheckReport.txt";
  const QX_String question = QXU_Format(
      "The database validation routine will perform an integrity check\nof all databases including MelvarAdmin.krv, "
      "Company(s).krv and\nCompany_User(s).krv\n\nThe routine takes a few minutes to complete and presents a\nmessage "
      "box detailing the result of the check.\n\nThe following report file will also be created:\n    %s\n\nShould "
      "errors be detected a course of action to fix may\nalso be presented.\n\nClick Ok     to proceed with the "
      "check.\nClick Cancel to cancel this action.",
      report.c_str());
  if (MessageBox(question.c_str(), "Database Validation Routine", QXMB_OKCANCEL) != QXMB_RESULT_OK) {
    QXU_Log("DbCheck - User decides not to run test.");
    return;
  }
  // Held to the end: a device sync must not write what is checked or removed.
  std::unique_ptr<AP_DbAccessGuard> guard = AP_ClaimDbAccess(*this);
  // Without the claim nothing is checked, and this method adds no message of its own.
  if (!guard) return;
  QXU_Log("DbCheck run started.");
  AP_DbCheck check;
  QX_Status status;
  // False means there is no result to act on. An error on the status is shown, while a false
  // return with a good status ends quietly.
  if (!AP_RunDbCheck(status, check)) {
    if (!status.Ok()) MessageBox(status.Description().c_str());
    return;
  }
  // Both conditions are needed: a run that failed part way may have counted no errors, yet it has
  // not shown the databases to be sound.
  if (status.Ok() && check.ErrorCount() == 0) {
    QXU_Log("DbCheck run completed - no errors detected.");
    MessageBox("No errors were detected.", "Databases Ok", QXMB_OK);
    return;
  }
  // A failed run is reported but still goes on to the rebuild offer. The same status is passed to
  // the removal below and tested after it, so the old error has to be cleared or the removal would
  // look failed.
  if (!status.Ok()) {
    QXU_Log("DbCheck failed; will Reset() status for cleanup; %s", status.Description().c_str());
    MessageBox(status.Description().c_str(), "DbCheck Failed", QXMB_OK);
    status.Reset();
  }
  const QX_String result = QXU_Format(
      "%ld errors were detected.\n\nReport file contains detailed description:\n   %s\n\nThe suggested repair in this "
      "instance is to\nperform a rebuild of the affected files.\n\nThe rebuild will also prepare the repaired "
      "files\nfor the Pda devices...HOWEVER...the repair WILL\ndelete any Invoices, Purchase Orders and other\nchanges "
      "and transactions not yet sent to\nQuickBooks from the Pdas.  Suggested is that\nyou copy or print any such "
      "detail from the Pdas\nfor later re-entry.\n\nThis database check routine can be run at any\ntime.\n\nClick "
      "Ok     to proceed to rebuild the files.\nClick Cancel to return to MelvarAdmin.",
      static_cast<long>(check.ErrorCount()), check.ReportPath().c_str());
  if (MessageBox(result.c_str(), "Database Check Result", QXMB_OKCANCEL) != QXMB_RESULT_OK) {
    QXU_Log("User decides not to rebuild databases.");
    return;
  }
  // Asked a second time because the check and the message boxes can take minutes, in which another
  // program may have opened the databases.
  if (!WaitForFreeDatabases(kDbCheckRetry)) return;
  // Decides both what the removal covers and which of the two endings below is taken.
  const bool adminDamaged = check.AdminErrorCount() > 0;
  RemoveDatabasesForRebuild(status, adminDamaged);
  // After a failed removal no batch is started. The user gets the manual steps instead.
  if (!status.Ok()) {
    QXU_Log("%s", status.Description().c_str());
    const QX_String text = QXU_Format(
        "Remove of files failed with the following error:\n   %s\n\nPlease close MelvarAdmin and delete all "
        "'*.krv'\nfiles from the Program Files\\Zell Technologies\\MelvarMobileSales folder\nusing Windows "
        "Explorer.\n\nThen restart MelvarAdmin and re-attach Company\nand Users.\nThen click "
        "Company->SyncMethod->CommitChanges to start\nrebuild.",
        status.Description().c_str());
    MessageBox(text.c_str(), "Remove Files Failed", QXMB_OK);
    return;
  }
  if (adminDamaged) {
    QXU_Log("There were errors in MelvarAdmin.krv");
    // The page is torn down before its database file is removed, and OnInit() below sets it up
    // again. The steps between them must stay in this order.
    OnDestroy();
    QX_File(adminDb, "").Remove();
    // OnInit inserts the inner tabs anew.
    TabCtrl_DeleteAllItems(GetDlgItem(mHandle, IDC_COMPANY_TABS));
    // The file's presence is the test of whether Remove() worked. It is read before OnInit(), so
    // that the answer concerns the deletion alone and not anything done while the page is set up
    // again.
    const bool stays = QXU_FileExists(adminDb);
    if (stays) QXU_Log("Delete of file '%s' failed - user requested to delete via Windows Explorer.", adminDb.c_str());
    // Done even when the file could not be removed, so that the page is usable again behind either
    // message.
    OnInit();
    AP_App::GetMainFrame()->GetPageUser().DiscoverDeviceUsers();
    Refresh();
    if (stays) {
      const QX_String text = QXU_Format(
          "Unable to remove file:\n   %s\n\nThe file is probably held open by MelvarAdmin.\n\nPlease close MelvarAdmin "
          "and remove the file\nusing Windows Explorer; then restart MelvarAdmin,\nand re-attach Company and "
          "Users.\n\nAfter re-attach of Company and Users click\nCompany->SyncMethod->CommitChanges to start rebuild.",
          adminDb.c_str());
      MessageBox(text.c_str(), "File In Use", QXMB_OK);
      return;
    }
    QXU_Log("Deleted file '%s' ok.", adminDb.c_str());
    AP_App::GetMainFrame()->RefreshPage(0);
    MessageBox(
        "\nThe Database cleanup routine has detached MelvarAdmin\nfrom your QuickBooks company file.\n\nTo complete the "
        "rebuild:\n - Click Add to re-attach your QuickBooks company.\n - Then attach users to the company.\n - Click "
        "Company->SyncMethod->CommitChanges to start rebuild.\n\nAfter rebuild is complete perform a sync to send\nthe "
        "rebuilt data to the Pda.",
        "Cleanup Success", QXMB_OK);
    return;
  }
  // Reached only when the admin database had no errors, so the company records are still there to
  // drive the rebuild.
  QXU_Log("MelvarAdmin.krv was ok - Starting batch builds.");
  QX_Ref<QX_Recordset> companies = AP_App::GetApp()->OpenCompanyRecordset(status);
  if (!status.Ok()) {
    QXU_Log("%s", status.Description().c_str());
    MessageBox(status.Description().c_str());
    return;
  }
  // The chain runs one batch at a time: each waits in the queue for the one
  // before it to end.
  for (companies->MoveFirst(status); status.Ok() && !companies->Bof() && !companies->Eof(); companies->MoveNext(status)) {
    // Testing both Bof() and Eof() in the loop head also covers an empty recordset, for which no
    // batch is started.
    QXU_Log("Starting batch build for '%s'.", companies->GetFieldById(QBCompany::kServerFilePath)->GetString().c_str());
    AP_App::GetMainFrame()->SelectTab(AP_MainFrame::kTabStatus);
    AP_App::GetApp()->StartBatch(companies->GetFieldById(QBCompany::kRecId)->GetInt32());
  }
  // The loop ends in the same way at the last record and on a read error, so the status tells the
  // two apart. Batches started before an error are not taken back.
  if (status.Ok()) return;
  QXU_Log("%s", status.Description().c_str());
  QXU_Log("Batch rebuild failed.");
  MessageBox(status.Description().c_str());
}

// Supplies the admin path to the shared removal routine. The outcome is left on the status for the
// caller to test.
void AP_PageCompany::RemoveDatabasesForRebuild(QX_Status& status, bool adminDamaged) {
  AP_RemoveDatabasesForRebuild(status, AdminDbPath(), adminDamaged);
}
