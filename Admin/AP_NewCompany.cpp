/*
 * Chooses where a new company's database goes and fills in the record that describes it. The path
 * comes first: the plain name is tested against the disk and against the paths other companies
 * have recorded, and a taken one gets the record id added. The same path and id then go into the
 * record, whose log path is derived from the database path.
 */
#include "AP_NewCompany.h"

#include "AP_ControlFieldIds.h"
#include "AP_DbUtility.h"
#include "AP_Schema.h"
#include "AP_TableIds.h"
#include "QX_FieldValue.h"
#include "QX_File.h"
#include "QX_Recordset.h"

using namespace AP_FieldId;

namespace {

// The time of day is in seconds since midnight: 6 * 3600 = 21600.
const int32_t kPdaInitiated = 1, kQuickBooksWins = 2, kDaily = 2, kSixInTheMorning = 21600, kNameAsBarcode = 0;

// Looks at the disk first, then at each company record, because a recorded path counts as taken
// even when no file exists there. A failed read also answers false, so the caller must check the
// status before relying on the answer.
bool PathTaken(QX_Status& status, const QX_Path& adminDbPath, const QX_Path& path) {
  if (QXU_FileExists(path)) return true;
  QX_Ref<QX_Recordset> others;
  RS_RsForTable(others, status, adminDbPath, SvrSchema.FindTable(AP_TableId::kQBCompany), QBCompany::kRecId);
  if (!status.Ok()) return false;
  const int32_t count = others->Count(status);
  for (int32_t i = 0; i < count && status.Ok(); ++i) {
    others->Move(status, i);
    if (status.Ok() && QX_Path(others->GetFieldById(QBCompany::kServerFilePath)->GetString()) == path) return true;
  }
  return false;
}

}  // namespace

// With the name Acme and record id 7 the result is Acme.krv, or Acme_7.krv when that is taken. If
// the check fails, the plain path is returned with the status failed.
QX_Path AP_NewCompanyDbPath(QX_Status& status, const QX_Path& adminDbPath, const QX_Path& dbFolder,
                            const QX_Path& quickBooksFile, int32_t recId) {
  const QX_String name = quickBooksFile.GetName();
  const QX_Path dbPath = dbFolder + (name + ".krv");
  const bool taken = PathTaken(status, adminDbPath, dbPath);
  if (!status.Ok() || !taken) return dbPath;
  return dbFolder + QXU_Format("%s_%d.krv", name.c_str(), static_cast<int>(recId));
}

// Only sets fields: the caller makes the new record current beforehand and stores it afterwards.
// For Acme_7.krv the log becomes Acme_7.log, so a changed database name carries over to the log.
void AP_FillNewCompany(QX_Recordset& companies, const QX_Path& dbPath, const QX_Path& quickBooksFile, int32_t recId) {
  QX_Path logPath = dbPath;
  logPath.SetExt("log");
  auto number = [&](int32_t field, int32_t value) { companies.GetFieldById(field)->SetInt32(value); };
  auto text = [&](int32_t field, const QX_String& value) { companies.GetFieldById(field)->SetString(value); };
  number(QBCompany::kRecId, recId);
  number(QBCompany::kSyncFlags, 0);
  number(QBCompany::kHeaderRecId, 0);
  text(QBCompany::kQuickbooksFilePath, quickBooksFile.GetString());
  text(QBCompany::kServerFilePath, dbPath.GetString());
  text(QBCompany::kLogFilePath, logPath.GetString());
  number(QBCompany::kLastReadDateTime, 0);
  text(QBCompany::kCompanyName, quickBooksFile.GetName());
  number(QBCompany::kSyncMethod, kPdaInitiated);
  number(QBCompany::kSyncResolution, kQuickBooksWins);
  number(QBCompany::kAutoFrequency, kDaily);
  number(QBCompany::kAutoInterval, kSixInTheMorning);
  number(QBCompany::kBarcode, kNameAsBarcode);
}
