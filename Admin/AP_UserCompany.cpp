/*
 * Works out the path of a user's database, creates that database and writes path and company name
 * into the user's edit record. AP_AssignUserCompany drives it: it gets the path from
 * AP_UniqueUserDbPath, which asks PathTaken about the other users, then has CreateUserDb open it,
 * and only then deals with an old database. Failures travel in the shared status, and storing the
 * record is left to the caller.
 */
#include "AP_UserCompany.h"

#include "AP_App.h"
#include "AP_ControlFieldIds.h"
#include "AP_DbUtility.h"
#include "AP_RecordDbFile.h"
#include "AP_Schema.h"
#include "AP_TableIds.h"
#include "QX_FieldValue.h"
#include "QX_File.h"
#include "QX_Log.h"
#include "QX_Recordset.h"
#include "QX_Ref.h"
#include "QX_Status.h"

using namespace AP_FieldId;

namespace {

const int32_t kDefaultItemAccounts[] = {UserConfig::kDefaultInventoryItemAccounts,
                                        UserConfig::kDefaultNonInventoryItemAccounts,
                                        UserConfig::kDefaultServiceItemAccounts};

// Whether a user other than recId has the path.
bool PathTaken(QX_Status& status, const QX_Path& adminDbPath, int32_t recId, const QX_Path& path) {
  QX_Ref<QX_Recordset> users;
  RS_RsForTable(users, status, adminDbPath, SvrSchema.FindTable(AP_TableId::kUserConfig), UserConfig::kRecId);
  if (!status.Ok()) return false;
  const int32_t count = users->Count(status);
  users->MoveFirst(status);
  for (int32_t i = 0; i < count && status.Ok(); ++i, users->MoveNext(status)) {
    // The user's own record may already hold this path from an earlier save; counting it as taken
    // would add a needless suffix.
    if (users->GetFieldById(UserConfig::kRecId)->GetInt32() == recId) continue;
    if (users->GetFieldById(UserConfig::kUserFilePath)->GetString().CompareNoCase(path.GetString()) == 0) return true;
  }
  return false;
}

// Creates the user database when it is missing.
void CreateUserDb(QX_Status& status, const QX_Path& path) {
  QX_Ref<QX_Recordset> config;
  // Opening the table is what creates the file; the recordset itself is not used further.
  RS_RsForTable(config, status, path, UsrSchema.FindTable(AP_TableId::kUserConfig), -1);
}

}  // namespace

bool AP_IsKnownPdaType(int32_t pdaType) { return pdaType == 1 || pdaType == 2; }

QX_Path AP_UniqueUserDbPath(QX_Status& status, const QX_Path& adminDbPath, QX_Recordset& rs,
                            const QX_Path& companyDbPath) {
  const int32_t pdaType = rs.GetFieldById(UserConfig::kPdaType)->GetInt32();
  if (!AP_IsKnownPdaType(pdaType)) return QX_Path();
  const int32_t recId = rs.GetFieldById(UserConfig::kRecId)->GetInt32();
  QX_Path path = AP_App::BuildUserDbPath(rs.GetFieldById(UserConfig::kUserName)->GetString(), companyDbPath, pdaType);
  // Two users with the same name, device type and company get the same built path; if the second
  // has record id 12, its file name gains "_12". A failed search also answers false, so the status
  // is tested before the path is given out.
  if (PathTaken(status, adminDbPath, recId, path)) path.AppendToName(QXU_Format("_%d", recId).c_str());
  return status.Ok() ? path : QX_Path();
}

bool AP_AssignUserCompany(QX_Status& status, const QX_Path& adminDbPath, QX_Recordset& users, QX_Recordset* company,
                          bool companyChanged, const std::function<bool()>& removeOld) {
  const QX_String userName = users.GetFieldById(UserConfig::kUserName)->GetString();
  QX_String companyName;
  if (company) {
    companyName = company->GetFieldById(QBCompany::kCompanyName)->GetString();
    const QX_Path path = AP_UniqueUserDbPath(status, adminDbPath, users,
                                             QX_Path(company->GetFieldById(QBCompany::kServerFilePath)->GetString()));
    if (!status.Ok()) return false;
    QXU_Log("User '%s' updated - assigned to company '%s'", userName.c_str(), companyName.c_str());
    if (!path.IsEmpty()) CreateUserDb(status, path);
    if (!status.Ok()) return false;
    // The stored value is the path from before this edit. With companyChanged false oldPath stays
    // empty, so no file is removed and no question asked.
    const QX_String oldPath =
        companyChanged ? users.GetStoredFieldById(UserConfig::kUserFilePath)->GetString() : QX_String();
    if (!oldPath.IsEmpty() && QXU_FileExists(QX_Path(oldPath))) {
      if (removeOld && !removeOld()) return false;
      // A failed deletion does not stop the assignment, hence a status of its own.
      QX_Status ignored;
      AP_DeleteRecordDbFile(ignored, oldPath);
      for (int32_t field : kDefaultItemAccounts) users.GetFieldById(field)->SetString("");
    }
    users.GetFieldById(UserConfig::kUserFilePath)->SetString(path.GetString());
  } else {
    QXU_Log("User '%s' updated - no associated company", userName.c_str());
  }
  // Only a Pda company id of 0 is filled in: with company 5 it becomes 5, and a later move to
  // company 7 leaves the 5.
  if (users.GetFieldById(UserConfig::kUserCompanyRecIdPda)->GetInt32() == 0) {
    users.GetFieldById(UserConfig::kUserCompanyRecIdPda)
        ->SetInt32(users.GetFieldById(UserConfig::kUserCompanyRecId)->GetInt32());
    users.GetFieldById(UserConfig::kUserFilePathPda)->SetString("");
  }
  users.GetFieldById(UserConfig::kCompanyName)->SetString(companyName);
  return true;
}
