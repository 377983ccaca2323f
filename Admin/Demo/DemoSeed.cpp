/*
 * Fills a program folder with demo data by running the program's own company, user and sync code.
 * DemoAddCompany and DemoAddUser answer the record ids that later steps take; DemoPullCompany
 * fills the company's database, from which DemoMergeUser fills the user's, and the upload,
 * conflict and stock count steps need those contents. The steps that look up companies or users
 * open the administration database through AdminDb. Errors travel in the caller's status, which is
 * tested between steps.
 */
#include "DemoSeed.h"

#include "AP_App.h"
#include "AP_ConflictRow.h"
#include "AP_ControlFieldIds.h"
#include "AP_ControlRec.h"
#include "AP_DbUpgrade.h"
#include "AP_DbUtility.h"
#include "AP_DevSyncPdaToUsr.h"
#include "AP_FieldNames.h"
#include "AP_ItemFieldIds.h"
#include "AP_ListFieldIds.h"
#include "AP_NewCompany.h"
#include "AP_PrintLayoutProvider.h"
#include "AP_RecordCopy.h"
#include "AP_Schema.h"
#include "AP_SvrToUsrTables.h"
#include "AP_SyncHstToSvr.h"
#include "AP_SyncSvrToUsr.h"
#include "AP_SyncUsrToSvr.h"
#include "AP_SyncUsrToPda.h"
#include "AP_TableIds.h"
#include "AP_TxnFieldIds.h"
#include "AP_UserCompany.h"
#include "AP_UserDefaults.h"
#include "PR_FilePrinter.h"
#include "QX_AppVersion.h"
#include "QX_DbDbTableCreate.h"
#include "QX_FieldValue.h"
#include "QX_File.h"
#include "QX_Record.h"
#include "QX_SchemaTable.h"

#include <windows.h>

using namespace AP_FieldId;

namespace {

// A new administration database carries the current version, so that the
// program's start-up upgrade leaves it as it is.
QX_Path AdminDb(QX_Status& status, const QX_Path& programFolder) {
  const QX_Path path = programFolder + "MelvarAdmin.krv";
  // Asked before control.Open, since the file exists afterwards and a new database could no longer
  // be told from an old one.
  const bool isNew = !QXU_FileExists(path);
  AP_ControlRec control(SvrSchema);
  control.Open(status, path);
  if (isNew && status.Ok()) WriteDbVersion(status, SvrSchema, path, QX_APP_VERSION);
  return path;
}

// Companies and users draw their ids from this one counter, so a company and a user added in turn
// get different numbers. A failed open gives -1 and leaves the reason in the status.
int32_t NextRecId(QX_Status& status, const QX_Path& adminPath) {
  AP_ControlRec control(SvrSchema);
  control.Open(status, adminPath);
  return status.Ok() ? control.NextRecId(status) : -1;
}

}  // namespace

const char* const kDemoPrinterName = "Melvar Demo Printer";

void DemoInstallPrinter(QX_Status& status, const QX_Path& programFolder) {
  PR_InstallFilePrinter(status, kDemoPrinterName, kLetter300, (programFolder + "Printout.ps").c_str());
}

int32_t DemoAddCompany(QX_Status& status, const QX_Path& programFolder, const QX_String& name,
                       const QX_Path& quickBooksFile, int32_t syncMethod, int32_t frequency, int32_t interval) {
  const QX_Path adminPath = AdminDb(status, programFolder);
  const int32_t recId = status.Ok() ? NextRecId(status, adminPath) : -1;
  const QX_Path dbPath =
      status.Ok() ? AP_NewCompanyDbPath(status, adminPath, programFolder, quickBooksFile, recId) : QX_Path();
  QX_Ref<QX_Recordset> rs;
  if (status.Ok()) RS_RsForTable(rs, status, adminPath, SvrSchema.FindTable(AP_TableId::kQBCompany), QBCompany::kRecId);
  if (status.Ok()) rs->AddNew(status);
  // The steps above are skipped once the status has failed, so this one test covers them all. An
  // id already drawn is not given back.
  if (!status.Ok()) return -1;
  // As the Company page's Add fills it; then the demo's name and schedule.
  AP_FillNewCompany(*rs, dbPath, quickBooksFile, recId);
  rs->GetFieldById(QBCompany::kCompanyName)->SetString(name);
  rs->GetFieldById(QBCompany::kSyncMethod)->SetInt32(syncMethod);
  rs->GetFieldById(QBCompany::kAutoFrequency)->SetInt32(frequency);
  rs->GetFieldById(QBCompany::kAutoInterval)->SetInt32(interval);
  rs->Update(status);
  return status.Ok() ? recId : -1;
}

int32_t DemoAddUser(QX_Status& status, const QX_Path& programFolder, const QX_String& name, int32_t pdaType,
                    int32_t companyRecId) {
  const QX_Path adminPath = AdminDb(status, programFolder);
  QX_Ref<QX_Recordset> company;
  if (status.Ok())
    RS_RsForTableOrderByRecId(company, status, adminPath, SvrSchema.FindTable(AP_TableId::kQBCompany), companyRecId);
  const int32_t recId = status.Ok() ? NextRecId(status, adminPath) : -1;
  QX_Ref<QX_Recordset> rs;
  if (status.Ok())
    RS_RsForTable(rs, status, adminPath, SvrSchema.FindTable(AP_TableId::kUserConfig), UserConfig::kRecId);
  if (!status.Ok()) return -1;
  rs->AddNew(status);
  QX_Record& user = *rs->GetRecord();
  // The defaults go in before the id and the company, so that they cannot overwrite those.
  SetNewUserDefaults(user, name, pdaType);
  SetUserPermissionDefaults(user);
  rs->GetFieldById(UserConfig::kRecId)->SetInt32(recId);
  // Must be set before AP_AssignUserCompany, which copies this id into the Pda company id while
  // that one is 0.
  rs->GetFieldById(UserConfig::kUserCompanyRecId)->SetInt32(companyRecId);
  // A new user has no old database, hence false and no removeOld. The answer can be left aside:
  // without a question to refuse, false comes only with a failed status, which the next line
  // tests.
  AP_AssignUserCompany(status, adminPath, *rs, company.Get(), false, nullptr);
  if (status.Ok()) rs->Update(status);
  return status.Ok() ? recId : -1;
}

void DemoWriteActiveSyncProfiles(QX_Status& status, const QX_Path& programFolder,
                                 std::initializer_list<const char*> names) {
  const QX_Path path = programFolder + "CeUtilProfiles.txt";
  if (QXU_FileExists(path)) return;
  QX_File file(path, "w");
  file.Open(status);
  int32_t profileId = 1;
  // The ids count from 1 in eight hexadecimal digits: the first line reads 00000001 and the name,
  // a tenth would begin 0000000a. After a failed write the remaining names are skipped.
  for (const char* name : names)
    if (status.Ok()) file.WriteLine(status, QXU_Format("%08x %s", static_cast<unsigned>(profileId++), name).c_str());
  file.Close();
}

void DemoAllowAllDocuments(QX_Status& status, const QX_Path& programFolder, int32_t userRecId) {
  const QX_Path adminPath = AdminDb(status, programFolder);
  QX_Ref<QX_Recordset> user;
  if (status.Ok())
    RS_RsForTableOrderByRecId(user, status, adminPath, SvrSchema.FindTable(AP_TableId::kUserConfig), userRecId);
  if (!status.Ok()) return;
  // The permissions of invoices, estimates, credit memos and purchase orders.
  for (int32_t field : {UserConfig::kInvoicePermission, UserConfig::kEstimatePermission,
                        UserConfig::kCreditMemoPermission, UserConfig::kPOPermission}) {
    // The bit is added to what the user is already allowed: if it were 8, a permission of 3 would
    // become 11, and a second run would leave 11.
    QX_FieldValue& permission = *user->GetFieldById(field);
    permission.SetInt32(permission.GetInt32() | AP_DOC_ALL_DOCUMENTS_BIT);
  }
  user->Update(status);
}

void DemoPullCompany(QX_Status& status, const QX_Path& programFolder, int32_t companyRecId) {
  const QX_Path adminPath = AdminDb(status, programFolder);
  QX_Ref<QX_Recordset> company;
  if (status.Ok())
    RS_RsForTableOrderByRecId(company, status, adminPath, SvrSchema.FindTable(AP_TableId::kQBCompany), companyRecId);
  if (!status.Ok()) return;
  // The record supplies both ends of the pull, the QuickBooks file and the server database, so the
  // company must have been stored with both paths first.
  AP_SyncHstToSvr pull;
  pull.SyncHstToSvr(status, adminPath, QX_Path(company->GetFieldById(QBCompany::kQuickbooksFilePath)->GetString()),
                    QX_Path(company->GetFieldById(QBCompany::kServerFilePath)->GetString()), programFolder,
                    company->GetFieldById(QBCompany::kSyncResolution)->GetInt32(), companyRecId, SvrSchema, nullptr,
                    QX_String());
}

void DemoMergeUser(QX_Status& status, const QX_Path& programFolder, int32_t userRecId) {
  const QX_Path adminPath = AdminDb(status, programFolder);
  QX_Ref<QX_Recordset> user;
  if (status.Ok())
    RS_RsForTableOrderByRecId(user, status, adminPath, SvrSchema.FindTable(AP_TableId::kUserConfig), userRecId);
  QX_Ref<QX_Recordset> company;
  // The user's record names the company, so this lookup may read user only after the first one has
  // succeeded.
  if (status.Ok())
    RS_RsForTableOrderByRecId(company, status, adminPath, SvrSchema.FindTable(AP_TableId::kQBCompany),
                              user->GetFieldById(UserConfig::kUserCompanyRecId)->GetInt32());
  if (!status.Ok()) return;
  AP_SyncSvrToUsr(SvrSchema, UsrSchema)
      .SyncSvrToUsr(status, adminPath, QX_Path(company->GetFieldById(QBCompany::kServerFilePath)->GetString()),
                    QX_Path(user->GetFieldById(UserConfig::kUserFilePath)->GetString()),
                    company->GetFieldById(QBCompany::kSyncResolution)->GetInt32(), userRecId);
}

void DemoSetHourlyUpdate(QX_Status& status, const QX_Path& programFolder, int32_t secondsPastHour) {
  const int32_t kHourly = 1;
  const QX_Path adminPath = AdminDb(status, programFolder);
  QX_Ref<QX_Recordset> rs;
  if (status.Ok()) RS_RsForTable(rs, status, adminPath, SvrSchema.FindTable(AP_TableId::kQBCompany), QBCompany::kRecId);
  if (!status.Ok()) return;
  const int32_t count = rs->Count(status);
  rs->MoveFirst(status);
  // Rows are walked in record id order, which an update of the interval does not change, so no
  // company is skipped or met twice. The count is taken once, before the first update.
  for (int32_t i = 0; i < count && status.Ok(); ++i, rs->MoveNext(status)) {
    // With 900, a company of frequency 1 gets interval 900; one of frequency 2 keeps its own.
    if (rs->GetFieldById(QBCompany::kAutoFrequency)->GetInt32() != kHourly) continue;
    rs->GetFieldById(QBCompany::kAutoInterval)->SetInt32(secondsPastHour);
    rs->Update(status);
  }
}

namespace {

// The first record's id of a device table, 0 when it has none.
int32_t FirstDeviceRecId(QX_Status& status, int32_t tableId, int32_t recIdField) {
  QX_Ref<QX_Recordset> rs;
  // The relative path means the current folder, which DemoWriteUpload has set to the upload's
  // folder before this runs.
  RS_RsForTable(rs, status, QX_Path("Melvar.krv"), PdaSchema.FindTable(tableId), -1);
  if (!status.Ok()) return 0;
  rs->MoveFirst(status);
  // An empty table leaves the recordset at Bof or Eof after MoveFirst, where there is no record to
  // read. A failure gives 0 as well, so the caller goes by the status.
  return status.Ok() && !rs->Bof() && !rs->Eof() ? rs->GetFieldById(recIdField)->GetInt32() : 0;
}

// One invoice made on the device: its header and one line, both new.
void AddDeviceInvoice(QX_Status& status) {
  // kHeader serves twice, as the invoice's id and as the line's kHeaderRecId; the line belongs to
  // the invoice only while the two agree.
  const int32_t kNew = 0x10, kHeader = 900000001, kLine = 900000002;
  const int32_t customer = FirstDeviceRecId(status, AP_TableId::kCustomer, Customer::kRecId);
  const int32_t item = FirstDeviceRecId(status, AP_TableId::kItem, Item::kRecId);
  QX_Ref<QX_Recordset> headers, lines;
  RS_RsForTable(headers, status, QX_Path("Melvar.krv"), PdaSchema.FindTable(AP_TableId::kInvoice), -1);
  RS_RsForTable(lines, status, QX_Path("Melvar.krv"), PdaSchema.FindTable(AP_TableId::kInvoiceLineItem), -1);
  if (!status.Ok()) return;
  headers->AddNew(status);
  headers->GetFieldById(Invoice::kRecId)->SetInt32(kHeader);
  headers->GetFieldById(Invoice::kSyncFlags)->SetInt32(kNew);
  headers->GetFieldById(Invoice::kCustomerRecId)->SetInt32(customer);
  headers->GetFieldById(Invoice::kRefNumber)->SetString("D1001");
  headers->Update(status);
  // A line whose header was not stored would point to nothing, so the line waits for the header's
  // update.
  if (!status.Ok()) return;
  lines->AddNew(status);
  lines->GetFieldById(InvoiceLineItem::kRecId)->SetInt32(kLine);
  lines->GetFieldById(InvoiceLineItem::kSyncFlags)->SetInt32(kNew);
  lines->GetFieldById(InvoiceLineItem::kLineNo)->SetInt32(1);
  lines->GetFieldById(InvoiceLineItem::kItemType)->SetInt32(1);
  lines->GetFieldById(InvoiceLineItem::kHeaderRecId)->SetInt32(kHeader);
  lines->GetFieldById(InvoiceLineItem::kItemRecId)->SetInt32(item);
  lines->GetFieldById(InvoiceLineItem::kDesc)->SetString("Demo line");
  lines->Update(status);
}

}  // namespace

void DemoWriteUpload(QX_Status& status, const QX_Path& programFolder, const QX_String& userName,
                     const QX_Path& uploadPath) {
  const QX_Path adminPath = AdminDb(status, programFolder);
  QX_Ref<QX_Recordset> users;
  if (status.Ok())
    RS_RsForTableFilterWhereExact(users, status, adminPath, SvrSchema.FindTable(AP_TableId::kUserConfig),
                                  UserConfig::kUserName, userName, -1);
  if (!status.Ok()) return;
  users->MoveFirst(status);
  // A name that matches nobody is not an error of the query; it shows only as an empty recordset,
  // so the message is set here.
  if (!status.Ok() || users->Bof() || users->Eof()) {
    status.KeepFirstError(QXU_Format("No user '%s' to write an upload for.", userName.c_str()));
    return;
  }
  const QX_Path usrDbPath(users->GetFieldById(UserConfig::kUserFilePath)->GetString());
  const QX_Path folder(uploadPath.GetDriveDir());
  // No status is taken here; a folder that could not be made shows when it is entered below.
  QXU_CreateDirectory(folder);
  // A device keeps its database in its current folder.
  const QX_String previous = QXU_GetCurrentDir();
  // The current folder belongs to the whole process, so other threads must not rely on relative
  // paths meanwhile. uploadPath and the user's stored path should be absolute, as they are used
  // after the change.
  if (!SetCurrentDirectoryA(folder.c_str())) {
    status.SetDesc(QXU_Format("The folder '%s' cannot be used for the device database.", folder.c_str()));
    return;
  }
  // The order matters: Run fills the device database from the user's, the invoice takes its
  // customer and item from there, and SyncPdaToUsr then makes the upload from the changed
  // database. From here on there is no early return, so the cleanup below is reached after a
  // failure too.
  AP_SyncUsrToPda(UsrSchema, PdaSchema).Run(status, usrDbPath);
  if (status.Ok()) AddDeviceInvoice(status);
  if (status.Ok()) AP_DevSyncPdaToUsr(PdaSchema, uploadPath).SyncPdaToUsr(status);
  // A status of its own keeps a failed deletion from replacing the outcome of the steps above.
  QX_Status removed;
  QXU_FileDelete(removed, QX_Path("Melvar.krv"));
  // Comes after the deletion, whose relative path needs the upload folder.
  SetCurrentDirectoryA(previous.c_str());
}

void DemoFileDeviceConflict(QX_Status& status, const QX_Path& programFolder, int32_t userRecId,
                            const QX_String& devicePhone) {
  const int32_t kDeviceUpload = 4;
  const QX_Path adminPath = AdminDb(status, programFolder);
  QX_Ref<QX_Recordset> user;
  if (status.Ok())
    RS_RsForTableOrderByRecId(user, status, adminPath, SvrSchema.FindTable(AP_TableId::kUserConfig), userRecId);
  QX_SchemaTable* usrTable = UsrSchema.FindTable(AP_TableId::kCustomer);
  QX_SchemaTable* pdaTable = PdaSchema.FindTable(AP_TableId::kCustomer);
  QX_Ref<QX_Recordset> customers;
  if (status.Ok())
    RS_RsForTable(customers, status, QX_Path(user->GetFieldById(UserConfig::kUserFilePath)->GetString()), usrTable, -1);
  if (status.Ok()) customers->MoveFirst(status);
  if (!status.Ok()) return;
  if (customers->Bof() || customers->Eof()) {
    status.SetDesc("The user's database holds no customer to file a conflict for.");
    return;
  }
  // The device's version starts as a copy of the user's customer and then gets another phone. The
  // new record is first given every field of the device table, so that the copy and the phone have
  // fields to go to.
  QX_Ref<QX_Record> device(QX_NEW QX_Record());
  for (QX_SchemaFieldIter it = pdaTable->FieldIter(); it.Current(); it.Next())
    device->FieldBySchemaField(it.Current(), true);
  CopyFieldsById(pdaTable, *customers->GetRecord(), *device);
  device->FieldById(Customer::kPhone)->SetString(devicePhone);
  // Each record goes with the schema table that describes it, since the device and user tables are
  // separate definitions. The device reference keeps its record alive until the call has returned.
  AddConflictRow(
      status, SvrSchema, adminPath,
      {kDeviceUpload,
       AP_TableId::kCustomer,
       user->GetFieldById(UserConfig::kUserCompanyRecId)->GetInt32(),
       userRecId,
       "PDA record is conflict with USR record. Manual resolution is required",
       {{Conflict::kPdaRecord, pdaTable, device.Get()}, {Conflict::kUsrRecord, usrTable, customers->GetRecord()}}});
}

void DemoAddDeviceStockCount(QX_Status& status, const QX_Path& programFolder, int32_t userRecId,
                             std::initializer_list<double> quantities) {
  const int32_t kNew = 0x10, kInventoryItem = 1;
  const QX_Path adminPath = AdminDb(status, programFolder);
  QX_Ref<QX_Recordset> user, company;
  if (status.Ok())
    RS_RsForTableOrderByRecId(user, status, adminPath, SvrSchema.FindTable(AP_TableId::kUserConfig), userRecId);
  if (status.Ok())
    RS_RsForTableOrderByRecId(company, status, adminPath, SvrSchema.FindTable(AP_TableId::kQBCompany),
                              user->GetFieldById(UserConfig::kUserCompanyRecId)->GetInt32());
  if (!status.Ok()) return;
  const QX_Path usrDbPath(user->GetFieldById(UserConfig::kUserFilePath)->GetString());
  QX_Ref<QX_Recordset> items, counts, lines;
  // FullName order decides which quantity goes to which item: {4, 7.5} gives 4 to the first name
  // and 7.5 to the second.
  RS_RsForTable(items, status, usrDbPath, UsrSchema.FindTable(AP_TableId::kItem), Item::kFullName);
  RS_RsForTable(counts, status, usrDbPath, UsrSchema.FindTable(AP_TableId::kInvAdjustment), -1);
  RS_RsForTable(lines, status, usrDbPath, UsrSchema.FindTable(AP_TableId::kInvAdjustmentLine), -1);
  // Ids for the count and its lines come from the user database's own control record, not from the
  // administration database that NextRecId above uses.
  AP_ControlRec control(UsrSchema);
  if (status.Ok()) control.Open(status, usrDbPath);
  const int32_t countRecId = status.Ok() ? control.NextRecId(status) : 0;
  if (!status.Ok()) return;
  // Read once so that the header and its lines carry the same time.
  const QX_DateTime now = QXU_TimeNow();
  counts->AddNew(status);
  counts->GetFieldById(InvAdjustment::kRecId)->SetInt32(countRecId);
  counts->GetFieldById(InvAdjustment::kSyncFlags)->SetInt32(kNew);
  counts->GetFieldById(InvAdjustment::kTxnDate)->SetInt32(now.GetTime());
  counts->GetFieldById(InvAdjustment::kUserRecId)->SetInt32(userRecId);
  counts->Update(status);
  items->MoveFirst(status);
  int32_t lineNo = 0;
  for (double quantity : quantities) {
    if (!status.Ok()) return;
    // More quantities than items ends the count with an error before the sync; what was stored
    // until then stays in the user database.
    if (items->Bof() || items->Eof()) return status.SetDesc("The user's database holds too few items to count.");
    const int32_t lineRecId = control.NextRecId(status);
    if (!status.Ok()) return;
    lines->AddNew(status);
    lines->GetFieldById(InvAdjustmentLine::kRecId)->SetInt32(lineRecId);
    lines->GetFieldById(InvAdjustmentLine::kSyncFlags)->SetInt32(kNew);
    lines->GetFieldById(InvAdjustmentLine::kLineNo)->SetInt32(++lineNo);
    lines->GetFieldById(InvAdjustmentLine::kHeaderRecId)->SetInt32(countRecId);
    lines->GetFieldById(InvAdjustmentLine::kItemType)->SetInt32(kInventoryItem);
    lines->GetFieldById(InvAdjustmentLine::kItemRecId)->SetInt32(items->GetFieldById(Item::kRecId)->GetInt32());
    lines->GetFieldById(InvAdjustmentLine::kDateTime)->SetInt32(now.GetTime());
    lines->GetFieldById(InvAdjustmentLine::kQuantity)->SetDouble(quantity);
    lines->GetFieldById(InvAdjustmentLine::kSendToQuickBooks)->SetBool(true);
    lines->Update(status);
    if (status.Ok()) items->MoveNext(status);
  }
  if (!status.Ok()) return;
  // Runs once every line is stored, so that the sync finds the count whole.
  AP_SyncUsrToSvr(UsrSchema, SvrSchema)
      .SyncUsrToSvr(status, adminPath, usrDbPath,
                    QX_Path(company->GetFieldById(QBCompany::kServerFilePath)->GetString()),
                    company->GetFieldById(QBCompany::kSyncResolution)->GetInt32(), userRecId);
}

void DemoWriteItemsIif(QX_Status& status, const QX_Path& companyDbPath, const QX_Path& iifPath) {
  struct Kind {
    int32_t tableId;
    int32_t fullNameField;
    const char* type;
  };
  const Kind kinds[] = {{AP_TableId::kItem, Item::kFullName, "INVENTORY"},
                        {AP_TableId::kItemNonInventory, ItemNonInventory::kFullName, "PART"},
                        {AP_TableId::kItemService, ItemService::kFullName, "SERV"}};
  // The rows depend on these column lines: the custom field labelled Barcode has its values under
  // CUSTFLD1, and every INVITEM row must have the same eleven tab-separated columns as the
  // !INVITEM line.
  QX_String text =
      "!HDR\tPROD\tVER\tREL\tIIFVER\r\nHDR\tQuickBooks Pro\tVersion 13.0D\tRelease R1P\t1\r\n"
      "!CUSTITEMDICT\tINDEX\tLABEL\r\nCUSTITEMDICT\t0\tBarcode\r\n"
      "!INVITEM\tNAME\tREFNUM\tTIMESTAMP\tINVITEMTYPE\tDESC\tCUSTFLD1\tCUSTFLD2\tCUSTFLD3\tCUSTFLD4\tCUSTFLD5\r\n";
  // Goes on across the three tables rather than starting again, so REFNUM differs on every row.
  int32_t count = 0;
  for (const Kind& kind : kinds) {
    QX_Ref<QX_Recordset> items;
    RS_RsForTable(items, status, companyDbPath, SvrSchema.FindTable(kind.tableId), -1);
    if (!status.Ok()) return;
    for (items->MoveFirst(status); status.Ok() && !items->Bof() && !items->Eof(); items->MoveNext(status)) {
      ++count;
      // The barcode is five digits of table id and seven of the count: a third row from a table
      // with id 21 would get 000210000003. The empty columns are DESC and CUSTFLD2 to CUSTFLD5.
      text += QXU_Format("INVITEM\t%s\t%d\t0\t%s\t\t%05d%07d\t\t\t\t\r\n",
                         items->GetFieldById(kind.fullNameField)->GetString().c_str(), count, kind.type, kind.tableId,
                         count);
    }
  }
  if (!status.Ok()) return;
  // Opened only after every table was read, so a failed read leaves an existing file alone. Binary
  // mode because the text carries its own line ends, whose carriage return text mode would double.
  QX_File file(iifPath, "wb");
  file.Open(status);
  if (status.Ok()) file.Write(status, text.c_str(), text.Length());
  file.Close();
}

namespace {

// A field of the recordset's table by its name: the three item tables name
// their fields alike under ids of their own.
QX_FieldValue* NamedField(QX_Recordset& rs, const char* name) {
  // The name must be that of a field of this table, as the found field is used at once.
  return rs.GetFieldById(rs.SchemaTable()->FindFieldByName(name)->Id());
}

// The ListID of the table's first active item in FullName order whose named
// account fields are all set.
QX_String FirstItemWithAccounts(QX_Status& status, const QX_Path& companyDb, int32_t tableId,
                                std::initializer_list<const char*> accounts) {
  QX_SchemaTable* table = SvrSchema.FindTable(tableId);
  QX_Ref<QX_Recordset> items;
  // The FullName index holds the active items only.
  RS_RsForTable(items, status, companyDb, table, table->FindFieldByName(FLD_FullName)->Id());
  if (!status.Ok()) return QX_String();
  for (items->MoveFirst(status); status.Ok() && !items->Bof() && !items->Eof(); items->MoveNext(status)) {
    bool complete = true;
    // 0 means that no account is set. An inventory item with income and asset accounts but no cost
    // account is passed over and the next name tried.
    for (const char* account : accounts) complete = complete && NamedField(*items, account)->GetInt32() != 0;
    if (complete) return NamedField(*items, FLD_ListID)->GetString();
  }
  // Reached only without a match; a read error keeps its own message.
  if (status.Ok())
    status.SetDesc(QXU_Format("The company database holds no active %s with its accounts to choose as the default.",
                              table->Name().c_str()));
  return QX_String();
}

// The ListID of the company's active expense account of that name.
QX_String ExpenseAccount(QX_Status& status, const QX_Path& companyDb, const char* name) {
  const int32_t kExpense = 7;
  // The query narrows to expense accounts and the loop compares the names, so an account of
  // another type with the same name is not taken.
  QX_Ref<QX_Recordset> accounts =
      RS_OpenTableWhere(status, SvrSchema, AP_TableId::kAccount, Account::kAccountType, kExpense,
                        Account::kAccountType, QX_DbDbTableCreate(companyDb, false));
  if (!status.Ok()) return QX_String();
  for (accounts->MoveFirst(status); status.Ok() && !accounts->Bof() && !accounts->Eof(); accounts->MoveNext(status))
    if (accounts->GetFieldById(Account::kName)->GetString() == name)
      return accounts->GetFieldById(Account::kListId)->GetString();
  if (status.Ok()) status.SetDesc(QXU_Format("The company database holds no expense account '%s'.", name));
  return QX_String();
}

}  // namespace

void DemoChooseDefaultItems(QX_Status& status, const QX_Path& programFolder, int32_t companyRecId) {
  const QX_Path adminPath = AdminDb(status, programFolder);
  QX_Ref<QX_Recordset> company;
  if (status.Ok())
    RS_RsForTableOrderByRecId(company, status, adminPath, SvrSchema.FindTable(AP_TableId::kQBCompany), companyRecId);
  if (!status.Ok()) return;
  const QX_Path companyDb(company->GetFieldById(QBCompany::kServerFilePath)->GetString());
  struct Choice {
    int32_t companyField;
    QX_String listId;
  };
  // The entries are evaluated in order, and after a failed one the rest come back empty. All four
  // results are gathered before the record is touched, so a missing default leaves the company as
  // it was.
  const Choice choices[] = {
      {QBCompany::kDefaultInventoryItem,
       FirstItemWithAccounts(status, companyDb, AP_TableId::kItem,
                             {FLD_IncomeAccountRef_RecId, FLD_COGSAccount_RecId, FLD_AssetAccountRef_RecId})},
      {QBCompany::kDefaultNonInventoryItem,
       FirstItemWithAccounts(status, companyDb, AP_TableId::kItemNonInventory,
                             {FLD_IncomeAccountRef_RecId, FLD_ExpenseAccountRef_RecId})},
      {QBCompany::kDefaultServiceItem,
       FirstItemWithAccounts(status, companyDb, AP_TableId::kItemService,
                             {FLD_IncomeAccountRef_RecId, FLD_ExpenseAccountRef_RecId})},
      {QBCompany::kAdjustmentAccount, ExpenseAccount(status, companyDb, "Inventory Adjustment")},
  };
  if (!status.Ok()) return;
  for (const Choice& choice : choices) company->GetFieldById(choice.companyField)->SetString(choice.listId);
  company->Update(status);
}

void DemoChooseLayouts(QX_Status& status, const QX_Path& programFolder, int32_t userRecId) {
  const QX_Path adminPath = AdminDb(status, programFolder);
  // Comes before the lookups below, which need the built-in layouts to be stored and to have
  // record ids.
  if (status.Ok()) AP_PrintLayoutProvider::CreateDefaults(status);
  QX_Ref<QX_Recordset> user;
  if (status.Ok())
    RS_RsForTableOrderByRecId(user, status, adminPath, SvrSchema.FindTable(AP_TableId::kUserConfig), userRecId);
  if (!status.Ok()) return;
  struct Choice {
    const char* type;
    const char* name;
    // The first field of the name holds the layout's record id, the second
    // its changed flag.
    const char* userField;
  };
  const Choice choices[] = {{"CreditMemoPrintLayout", "CreditMemo", FLD_CreditMemoLayout},
                            {"EstimatePrintLayout", "Estimate", FLD_EstimateLayout},
                            {"InvoicePrintLayout", "Invoice", FLD_InvoiceLayout},
                            {"PurchaseOrderPrintLayout", "PurchaseOrder", FLD_PurchaseOrderLayout}};
  for (const Choice& choice : choices) {
    AP_PrintLayoutProvider layouts(choice.type);
    layouts.Load(status);
    if (!status.Ok()) return;
    const AP_PrintLayoutEntry* layout = layouts.FindByName(choice.name);
    // A return from inside the loop skips the Update at the end, so the user's stored record gets
    // all four layouts or none.
    if (!layout) return status.SetDesc(QXU_Format("The built-in layout '%s' is not stored.", choice.name));
    // Writes the id field alone; the changed flag of the same name is left as it is.
    NamedField(*user, choice.userField)->SetInt32(layout->GetRecId());
  }
  user->Update(status);
}
