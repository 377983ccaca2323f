#include "DemoSeed.h"

#include "AP_App.h"
#include "AP_ControlRec.h"
#include "AP_DbUpgrade.h"
#include "AP_DbUtility.h"
#include "AP_Schema.h"
#include "AP_SvrToUsrTables.h"
#include "AP_SyncHstToSvr.h"
#include "AP_SyncSvrToUsr.h"
#include "AP_UserDefaults.h"
#include "QX_AppVersion.h"
#include "QX_FieldValue.h"
#include "QX_File.h"
#include "QX_Record.h"

namespace {

// A new administration database carries the current version, so that the
// program's start-up upgrade leaves it as it is.
QX_Path AdminDb(QX_Status& status, const QX_Path& programFolder) {
  const QX_Path path = programFolder + "MelvarAdmin.krv";
  const bool isNew = !QXU_FileExists(path);
  AP_ControlRec control(SvrSchema);
  control.Open(status, path);
  if (isNew && status.Ok()) WriteDbVersion(status, SvrSchema, path, QX_APP_VERSION);
  return path;
}

int32_t NextRecId(QX_Status& status, const QX_Path& adminPath) {
  AP_ControlRec control(SvrSchema);
  control.Open(status, adminPath);
  return status.Ok() ? control.NextRecId(status) : -1;
}

}  // namespace

int32_t DemoAddCompany(QX_Status& status, const QX_Path& programFolder, const QX_String& name,
                       const QX_Path& quickBooksFile, int32_t syncMethod, int32_t frequency, int32_t interval) {
  const QX_Path adminPath = AdminDb(status, programFolder);
  const int32_t recId = status.Ok() ? NextRecId(status, adminPath) : -1;
  QX_Ref<QX_Recordset> rs;
  if (status.Ok()) RS_RsForTable(rs, status, adminPath, SvrSchema.FindTable(700), 701);
  if (!status.Ok()) return -1;
  rs->AddNew(status);
  rs->GetFieldById(701)->SetInt32(recId);
  rs->GetFieldById(708)->SetString(name);
  rs->GetFieldById(704)->SetString(quickBooksFile.GetString());
  rs->GetFieldById(705)->SetString((programFolder + (name + ".krv").c_str()).GetString());
  rs->GetFieldById(709)->SetInt32(syncMethod);
  rs->GetFieldById(711)->SetInt32(frequency);
  rs->GetFieldById(712)->SetInt32(interval);
  rs->Update(status);
  return status.Ok() ? recId : -1;
}

int32_t DemoAddUser(QX_Status& status, const QX_Path& programFolder, const QX_String& name, int32_t pdaType,
                    int32_t companyRecId) {
  const QX_Path adminPath = AdminDb(status, programFolder);
  QX_Ref<QX_Recordset> company;
  if (status.Ok()) RS_RsForTableOrderByRecId(company, status, adminPath, SvrSchema.FindTable(700), companyRecId);
  const int32_t recId = status.Ok() ? NextRecId(status, adminPath) : -1;
  QX_Ref<QX_Recordset> rs;
  if (status.Ok()) RS_RsForTable(rs, status, adminPath, SvrSchema.FindTable(300), 301);
  if (!status.Ok()) return -1;
  const QX_String companyName = company->GetFieldById(708)->GetString();
  const QX_Path userDb = AP_App::BuildUserDbPath(name, QX_Path(company->GetFieldById(705)->GetString()), pdaType);
  rs->AddNew(status);
  QX_Record& user = *rs->GetRecord();
  SetNewUserDefaults(user, name, pdaType);
  SetUserPermissionDefaults(user);
  rs->GetFieldById(301)->SetInt32(recId);
  rs->GetFieldById(306)->SetString(userDb.GetString());
  rs->GetFieldById(307)->SetInt32(companyRecId);
  rs->GetFieldById(310)->SetString(companyName);
  rs->Update(status);
  return status.Ok() ? recId : -1;
}

void DemoAllowAllDocuments(QX_Status& status, const QX_Path& programFolder, int32_t userRecId) {
  const QX_Path adminPath = AdminDb(status, programFolder);
  QX_Ref<QX_Recordset> user;
  if (status.Ok()) RS_RsForTableOrderByRecId(user, status, adminPath, SvrSchema.FindTable(300), userRecId);
  if (!status.Ok()) return;
  // The permissions of invoices, estimates, credit memos and purchase orders.
  for (int32_t field : {383, 374, 352, 449}) {
    QX_FieldValue& permission = *user->GetFieldById(field);
    permission.SetInt32(permission.GetInt32() | AP_DOC_ALL_DOCUMENTS_BIT);
  }
  user->Update(status);
}

void DemoPullCompany(QX_Status& status, const QX_Path& programFolder, int32_t companyRecId) {
  const QX_Path adminPath = AdminDb(status, programFolder);
  QX_Ref<QX_Recordset> company;
  if (status.Ok()) RS_RsForTableOrderByRecId(company, status, adminPath, SvrSchema.FindTable(700), companyRecId);
  if (!status.Ok()) return;
  AP_SyncHstToSvr pull;
  pull.SyncHstToSvr(status, adminPath, QX_Path(company->GetFieldById(704)->GetString()),
                    QX_Path(company->GetFieldById(705)->GetString()), programFolder,
                    company->GetFieldById(710)->GetInt32(), companyRecId, SvrSchema, nullptr, QX_String());
}

void DemoMergeUser(QX_Status& status, const QX_Path& programFolder, int32_t userRecId) {
  const QX_Path adminPath = AdminDb(status, programFolder);
  QX_Ref<QX_Recordset> user;
  if (status.Ok()) RS_RsForTableOrderByRecId(user, status, adminPath, SvrSchema.FindTable(300), userRecId);
  QX_Ref<QX_Recordset> company;
  if (status.Ok())
    RS_RsForTableOrderByRecId(company, status, adminPath, SvrSchema.FindTable(700),
                              user->GetFieldById(307)->GetInt32());
  if (!status.Ok()) return;
  AP_SyncSvrToUsr(SvrSchema, UsrSchema)
      .SyncSvrToUsr(status, adminPath, QX_Path(company->GetFieldById(705)->GetString()),
                    QX_Path(user->GetFieldById(306)->GetString()), company->GetFieldById(710)->GetInt32(), userRecId);
}

void DemoSetHourlyUpdate(QX_Status& status, const QX_Path& programFolder, int32_t secondsPastHour) {
  const int32_t kHourly = 1;
  const QX_Path adminPath = AdminDb(status, programFolder);
  QX_Ref<QX_Recordset> rs;
  if (status.Ok()) RS_RsForTable(rs, status, adminPath, SvrSchema.FindTable(700), 701);
  if (!status.Ok()) return;
  const int32_t count = rs->Count(status);
  rs->MoveFirst(status);
  for (int32_t i = 0; i < count && status.Ok(); ++i, rs->MoveNext(status)) {
    if (rs->GetFieldById(711)->GetInt32() != kHourly) continue;
    rs->GetFieldById(712)->SetInt32(secondsPastHour);
    rs->Update(status);
  }
}
