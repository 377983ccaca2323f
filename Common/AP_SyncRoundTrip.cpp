/*
 * Looks up the settings and paths for one device user, kept in the registry and the administration
 * database, and then drives the merge stages with them. Prepare must succeed before Run, because
 * it fills the members that Run copies into one AP_SyncStep: ReadAdminDbPath yields the database
 * that ReadUser opens, and ReadUser yields the company RecId that ReadCompany searches by. Run
 * reuses that single step object and changes only its kind and, for the pull, its from-date
 * between stages. What goes wrong is left as text in the caller's status, which is tested after
 * each stage.
 */
#include "AP_SyncRoundTrip.h"

#include "AP_BusyCompanies.h"
#include "AP_ControlFieldIds.h"
#include "AP_DbUtility.h"
#include "AP_RegistryKey.h"
#include "AP_SyncStep.h"
#include "AP_SyncUtility.h"
#include "AP_TableIds.h"
#include "QX_FieldValue.h"
#include "QX_File.h"
#include "QX_Record.h"
#include "QX_Ref.h"
#include "QX_Registry.h"
#include "QX_SchemaTable.h"

#include <memory>

using namespace AP_FieldId;

namespace {

const char kAdminDbValue[] = "AdminDb";

// Shared by the name search in ReadUser and the RecId search in Run; an empty user table gets a
// text of its own in ReadUser.
QX_String UnknownUserText(const QX_String& userName) {
  return "User '" + userName + "' is not known to 'Melvar Admin'" + "\n" +
         "Users are added to 'Melvar' via the administration utility." + "\n" +
         "\nYou can launch 'MelvarAdmin' utility from your Start Menu.";
}

}  // namespace

// Both schemas are held by reference and must outlive this object. The RecIds stay 0 and the paths
// empty until Prepare has run.
AP_SyncRoundTrip::AP_SyncRoundTrip(const QX_XmlSchema& svrSchema, const QX_Schema& usrSchema,
                                   const QX_String& userName)
    : mSvrSchema(svrSchema),
      mUsrSchema(usrSchema),
      mUserName(userName),
      mUserRecId(0),
      mCompanyRecId(0),
      mSyncMethod(0),
      mSyncResolution(0),
      mLastReadTime(QXU_TimeNow()) {}

bool AP_SyncRoundTrip::Prepare(QX_Status& status) {
  ReadAdminDbPath(status);
  if (status.Ok()) ReadUser(status);
  if (status.Ok()) ReadCompany(status);
  return status.Ok();
}

void AP_SyncRoundTrip::ReadAdminDbPath(QX_Status& status) {
  const QX_String keyPath = AP_REGISTRY_KEY;
  // A status of its own keeps the registry's failure apart, so that the caller's status gets the
  // text below, which names the registry entry.
  QX_Status read;
  const QX_String value = QX_Registry(AP_REGISTRY_KEY).GetString(read, kAdminDbValue, "");
  if (!read.Ok()) {
    status.SetDesc(QX_String("Unable to launch file 'MelvarAdmin.krv' (Company and User setup)") +
                   "\nbecause a file path is missing from the registry." + "\n" +
                   "\nPath to 'MelvarAdmin.krv' was expected in registry entry:" + "\n    " + keyPath + "\\" +
                   kAdminDbValue);
  } else if (value.IsEmpty()) {
    status.SetDesc(QX_String("Unable to launch file 'MelvarAdmin.krv' (Company and User setup).") + "\n" +
                   "\nThe path to 'MelvarAdmin.krv' is obtained from registry entry:" + "\n   " + keyPath + "\n" +
                   "\nThe registry entry did not contain a file path.");
  } else if (!QX_File(QX_Path(value), "").Exists()) {
    status.SetDesc(QX_String("Unable to launch file 'MelvarAdmin.krv' (Company and User setup)") +
                   "\nbecause the file is not in the expected location." + "\n" +
                   "\nThe path to 'MelvarAdmin.krv' is obtained from registry entry:" + "\n   " + keyPath + "\n" +
                   "\nThe path returned from the registry entry was:" + "\n   " + value + "\n" +
                   "\nA new file can be created by starting MelvarAdmin from StartMenu." +
                   "\nYou will then need to re-add companies and users etc.");
  } else {
    mAdminDbPath = QX_Path(value);
  }
}

void AP_SyncRoundTrip::ReadUser(QX_Status& status) {
  QX_SchemaTable* table = RS_SchemaTableForId(status, mSvrSchema, AP_TableId::kUserConfig);
  QX_Ref<QX_Recordset> users;
  if (table) RS_RsForTable(users, status, mAdminDbPath, table, UserConfig::kUserName);
  if (!status.Ok()) return;
  const int32_t count = users->Count(status);
  if (!status.Ok()) return;
  if (count == 0) {
    status.SetDesc("User '" + mUserName + "' is not known to 'MelvarAdmin'" + "\n" +
                   "Users are added to 'Melvar' via the administration utility." + "\n" +
                   "\nYou can launch the 'MelvarAdmin' utility from your Start Menu.");
    return;
  }
  QX_Ref<QX_FieldValue> name(QX_NEW QX_FieldValue(table->FindField(UserConfig::kUserName), mUserName.c_str()));
  const bool found = users->Find(status, name.Get());
  if (!status.Ok()) return;
  if (!found) {
    status.SetDesc(UnknownUserText(mUserName));
    return;
  }
  QX_Record& user = *users->GetRecord();
  mUsrDbPath = QX_Path(GetTextField(user, UserConfig::kUserFilePath));
  mUserRecId = GetInt32Field(user, UserConfig::kRecId);
  mCompanyRecId = GetInt32Field(user, UserConfig::kUserCompanyRecId);
  // A RecId of 0 means that no company was chosen for the user. Stopping here tells the user where
  // to set it, instead of letting ReadCompany fail with its less helpful text.
  if (mCompanyRecId == 0) {
    status.SetDesc("User '" + mUserName + "' is not associated with a company." + "\n" +
                   "\nUser setup is done within the 'MelvarAdmin' utility in" + "\nthe User, Settings section." +
                   "\n" + "\nPlease fix and re-run HotSync.");
  }
}

void AP_SyncRoundTrip::ReadCompany(QX_Status& status) {
  QX_SchemaTable* table = RS_SchemaTableForId(status, mSvrSchema, AP_TableId::kQBCompany);
  QX_Ref<QX_Recordset> companies;
  if (table) RS_RsForTable(companies, status, mAdminDbPath, table, QBCompany::kRecId);
  const bool found = status.Ok() && companies->FindRecId(status, mCompanyRecId);
  if (!status.Ok()) return;
  if (!found) {
    status.SetDesc("Unable to find Company record for User.");
    return;
  }
  QX_Record& company = *companies->GetRecord();
  mSvrDbPath = QX_Path(GetTextField(company, QBCompany::kServerFilePath));
  mSyncMethod = GetInt32Field(company, QBCompany::kSyncMethod);
  mSyncResolution = GetInt32Field(company, QBCompany::kSyncResolution);
  // A stored 0 stands for a company never read: ModifiedSince turns it into an empty date, which
  // means no limit.
  mLastReadTime = GetInt32Field(company, QBCompany::kLastReadDateTime);
  mQbFilePath = QX_Path(GetTextField(company, QBCompany::kQuickbooksFilePath));
}

void AP_SyncRoundTrip::Run(QX_Status& status, bool callerHoldsCompany) {
  // Stays null when the caller holds the company. Otherwise the claim object lives until Run
  // returns, by whichever path, and so spans all four stages.
  std::unique_ptr<AP_BusyCompanyClaim> claim;
  if (!callerHoldsCompany) {
    claim.reset(new AP_BusyCompanyClaim(mCompanyRecId));
    if (!claim->Claimed()) {
      status.SetDesc("Server is busy.  Try again.");
      return;
    }
  }
  // A company database made by this round trip holds nothing QuickBooks
  // has: the pull reads without a date limit.
  if (!QX_File(mSvrDbPath, "").Exists()) mLastReadTime = 0;
  AP_SyncStep step;
  step.adminDbPath = mAdminDbPath;
  step.qbFilePath = mQbFilePath;
  step.svrDbPath = mSvrDbPath;
  step.usrDbPath = mUsrDbPath;
  step.syncResolution = mSyncResolution;
  step.companyRecId = mCompanyRecId;
  step.userRecId = mUserRecId;
  // The order matters: the push reads the company database, so the device's changes must have been
  // merged into it first. A failure in either stage returns before the pull.
  for (int32_t kind : {AP_SyncStep::kUsrToSvr, AP_SyncStep::kSvrToHst}) {
    step.kind = kind;
    step.Run(status, mSvrSchema, mUsrSchema, nullptr);
    if (!status.Ok()) return;
  }
  // The user's row as Prepare found it: looking the name up again with
  // another letter case rule could miss it after the push went through.
  QX_SchemaTable* table = RS_SchemaTableForId(status, mSvrSchema, AP_TableId::kUserConfig);
  QX_Ref<QX_Recordset> users;
  if (table) RS_RsForTable(users, status, mAdminDbPath, table, UserConfig::kRecId);
  const bool found = status.Ok() && users->FindRecId(status, mUserRecId);
  if (!status.Ok()) return;
  if (!found) {
    status.SetDesc(UnknownUserText(mUserName));
    return;
  }
  // The pull comes after the push, so that what it reads from QuickBooks already includes the
  // device's changes. The last stage must follow the pull, or the user database would get the
  // company's data as it stood before it.
  step.kind = AP_SyncStep::kHstToSvr;
  step.fromDate = AP_SyncStep::ModifiedSince(mLastReadTime);
  step.Run(status, mSvrSchema, mUsrSchema, users.Get());
  if (!status.Ok()) return;
  step.kind = AP_SyncStep::kSvrToUsr;
  step.Run(status, mSvrSchema, mUsrSchema, nullptr);
}
