/*
 * Sets which QuickBooks field holds a company's barcodes and imports barcodes from an exported
 * file. The choice is bound to the company record, and the import reads it from there, so changes
 * must be applied first. An import checks that the databases are free, asks for a file, claims
 * access, checks again and then writes. For a company in timer mode it can end by starting a
 * batch.
 */
#include "AP_PageCompanySettings.h"

#include "AP_App.h"
#include "AP_ControlFieldIds.h"
#include "AP_DbAccessClaim.h"
#include "AP_ImportBarcodes.h"
#include "AP_MainFrame.h"
#include "AP_PageCompany.h"
#include "AP_RegistryKey.h"
#include "AP_ResourceIds.h"
#include "QX_BoundRecordset.h"
#include "QX_ChoiceComboBoxBoundItem.h"
#include "QX_FieldValue.h"
#include "QX_Log.h"
#include "QX_MessageBox.h"
#include "QX_Msg.h"
#include "QX_Registry.h"

#include <memory>

using namespace AP_FieldId;

namespace {

// The same value as kTimerInitiated in AP_PageCompanySyncMethod.cpp, which stores it in the
// company record. The two must agree.
const int32_t kTimerInitiated = 2;

// The folder of QuickBooks' company file, where its export is saved: the
// program's QBRegKey names the registry key whose Path holds it. Empty when
// a read fails.
QX_String QuickBooksFolder() {
  QX_Status status;
  const QX_String key = QX_Registry(AP_REGISTRY_KEY).GetString(status, "QBRegKey", "");
  if (!status.Ok() || key.IsEmpty()) return QX_String();
  const QX_String path = QX_Registry(key.c_str()).GetString(status, "Path", "");
  return status.Ok() ? QX_Path(path).GetDriveDir() : QX_String();
}

// Chains and device syncs write the databases the import writes.
bool DatabasesBusy(QX_Status& status) {
  // True means busy. The callers then show the status's description, so a true return has to come
  // with an error text, as the batch chain case below sets one itself.
  if (AP_PageCompany::IsDbLocked(status)) return true;
  if (!AP_App::GetApp()->GetBatchChain().IsActive()) return false;
  QX_String text;
  QXU_MsgFormat(text, "ERR_SYNC_IN_PROGRESS", nullptr);
  status.SetError(text, "ERR_SYNC_IN_PROGRESS");
  return true;
}

}  // namespace

AP_PageCompanySettings::AP_PageCompanySettings(QX_Wnd* parent, AP_PageCompany* owner)
    : AP_PageCompanyTab(parent, IDD_PAGE_COMPANY_SETTINGS, owner), mBarcodeField(this) {}

bool AP_PageCompanySettings::OnInit() {
  mBarcodeField.Attach(GetDlgItem(mHandle, IDC_BARCODE_FIELD));
  mBarcodeField.ResetContent();
  mBarcodeField.AddString("Use Name/Code as Barcode", 0);
  // The number stored with each entry is what the record holds: 0 for the name or code, 1 to 5 for
  // that custom field.
  for (int32_t field = 1; field <= 5; ++field)
    mBarcodeField.AddString(QXU_Format("Custom Field %d", static_cast<int>(field)).c_str(), field);
  mBarcodeField.SetCurSel(0);
  Bind(new QX_ChoiceComboBoxBoundItem(CompanyField(QBCompany::kBarcode)), mBarcodeField);
  Refresh();
  return AP_PageCompanyTab::OnInit();
}

void AP_PageCompanySettings::Refresh() { AP_PageCompanyTab::Refresh(); }

bool AP_PageCompanySettings::OnCommand(uint16_t id) {
  if (id == IDC_BARCODE_FIELD) MarkModified();
  if (id == IDC_BARCODE_IMPORT) {
    QX_Status status;
    ImportBarcodes(status);
    // Failures of the import are logged and shown here. Its early exits for a cancelled or refused
    // import leave the status good, so they add no second message.
    if (!status.Ok()) {
      QXU_Log("%s", status.Description().c_str());
      MessageBox(status.Description().c_str());
    }
  }
  return AP_PageCompanyTab::OnCommand(id);
}

void AP_PageCompanySettings::OnDestroy() {
  AP_PageCompanyTab::OnDestroy();
  mBarcodeField.Detach();
}

void AP_PageCompanySettings::ImportBarcodes(QX_Status& status) {
  QX_BoundRecordset* companies = Companies();
  if (!companies || companies->IsNew()) return;
  if (Owner()->IsModified()) {
    MessageBox("You must complete the changes and press apply\nbefore Importing the barcodes", "Zell Technologies Melvar",
               QXMB_OK);
    return;
  }
  // Kept apart from the caller's status, because the busy message is shown right here and
  // OnCommand() would otherwise show it again.
  QX_Status busy;
  if (DatabasesBusy(busy)) {
    MessageBox(busy.Description().c_str());
    return;
  }
  // The values needed from the company record are read before the file dialog opens, and the
  // import works with these copies.
  const QX_String folder = QuickBooksFolder();
  const QX_Path companyDb(companies->GetFieldById(QBCompany::kServerFilePath)->GetString());
  const int32_t setting = companies->GetFieldById(QBCompany::kBarcode)->GetInt32();
  const int32_t recId = companies->GetFieldById(QBCompany::kRecId)->GetInt32();
  const bool timerMode = companies->GetFieldById(QBCompany::kSyncMethod)->GetInt32() == kTimerInitiated;
  QX_Path file;
  // An empty folder is passed as null, so no starting folder is named. The filter is a row of
  // label and pattern pairs split by null characters, and the literal's own terminator supplies
  // the second null that ends it.
  AP_ImportBarcodes::ChooseFile(file, folder.IsEmpty() ? nullptr : folder.c_str(),
                                "QuickBooks Export Files (*.IIF)\0*.iif\0All Files (*.*)\0*.*\0");
  if (file.IsEmpty()) return;
  // Held to the end: a device sync must not write the item tables meanwhile.
  std::unique_ptr<AP_DbAccessGuard> guard = AP_ClaimDbAccess(*this);
  if (!guard) return;
  QXU_Log("Barcode import from file '%s'", file.c_str());
  AP_ImportBarcodes importer;
  importer.Open(status, file);
  if (!status.Ok()) return;
  // The setting and the database path must be in place before ImportOpenFile() runs.
  importer.SetBarcodeSetting(setting);
  importer.SetCompanyDbPath(companyDb);
  // Checked again because a chain or sync may have begun while the file dialog was open. The
  // importer is open by now, so it is closed before leaving.
  if (DatabasesBusy(busy)) {
    importer.Close(status);
    MessageBox(busy.Description().c_str());
    return;
  }
  // A false return with a good status ends the import without a summary, and an error on the
  // status is shown by OnCommand().
  if (!importer.ImportOpenFile(status) || !status.Ok()) return;
  const QX_String summary = QXU_Format("Barcode Import finished.\n\n%d items found\n%d items updated",
                                       importer.FoundCount(), importer.UpdatedCount());
  QXU_Log("%s", summary.c_str());
  MessageBox(summary.c_str(), "Import Barcodes", QXMB_OK);
  // The batch is offered only when at least one item was updated and the company is in timer mode.
  if (!timerMode || importer.UpdatedCount() == 0) return;
  const QX_String question = QX_String("This company is set to run in timer mode.\n") +
                             "In order to complete the barcode processing,\n" +
                             "the batch must be run and then a Hot Sync\n" + "needs to be performed\n\n" +
                             "Would you like to run the batch update now?";
  if (MessageBox(question.c_str(), "Batch Update Required", QXMB_YESNO) != QXMB_RESULT_YES) return;
  QXU_Log("Barcode import - running batch update after barcode import.");
  AP_App* app = AP_App::GetApp();
  // Taken off the schedule before the batch is started, in the same order as in
  // AP_PageCompanySyncMethod::CommitChanges().
  app->UnscheduleCompany(recId);
  app->StartBatch(recId);
  AP_App::GetMainFrame()->SelectTab(AP_MainFrame::kTabStatus);
  QXU_Log("Barcode import - completed batch update after barcode import.");
}
