#include "AP_NewCompany.h"

#include "AP_DbUtility.h"
#include "AP_Schema.h"
#include "QX_FieldValue.h"
#include "QX_File.h"
#include "QX_Recordset.h"

namespace {

enum Field {
  kRecId = 701,
  kSyncFlags = 702,
  kHeaderRef = 703,
  kQuickBooksFilePath = 704,
  kServerFilePath = 705,
  kLogFilePath = 706,
  kLastReadDateTime = 707,
  kCompanyName = 708,
  kSyncMethod = 709,
  kSyncResolution = 710,
  kAutoFrequency = 711,
  kAutoInterval = 712,
  kBarcode = 713,
};
const int32_t kPdaInitiated = 1, kQuickBooksWins = 2, kDaily = 2, kSixInTheMorning = 21600, kNameAsBarcode = 0;

bool PathTaken(QX_Status& status, const QX_Path& adminDbPath, const QX_Path& path) {
  if (QXU_FileExists(path)) return true;
  QX_Ref<QX_Recordset> others;
  RS_RsForTable(others, status, adminDbPath, SvrSchema.FindTable(700), 701);
  if (!status.Ok()) return false;
  const int32_t count = others->Count(status);
  for (int32_t i = 0; i < count && status.Ok(); ++i) {
    others->Move(status, i);
    if (status.Ok() && QX_Path(others->GetFieldById(kServerFilePath)->GetString()) == path) return true;
  }
  return false;
}

}  // namespace

void AP_FillNewCompany(QX_Status& status, QX_Recordset& companies, const QX_Path& adminDbPath,
                       const QX_Path& dbFolder, const QX_Path& quickBooksFile, int32_t recId) {
  const QX_String name = quickBooksFile.GetName();
  QX_Path dbPath = dbFolder + (name + ".krv");
  const bool taken = PathTaken(status, adminDbPath, dbPath);
  if (!status.Ok()) return;
  if (taken) dbPath = dbFolder + QXU_Format("%s_%d.krv", name.c_str(), static_cast<int>(recId));
  QX_Path logPath = dbPath;
  logPath.SetExt("log");
  auto number = [&](int32_t field, int32_t value) { companies.GetFieldById(field)->SetInt32(value); };
  auto text = [&](int32_t field, const QX_String& value) { companies.GetFieldById(field)->SetString(value); };
  number(kRecId, recId);
  number(kSyncFlags, 0);
  number(kHeaderRef, 0);
  text(kQuickBooksFilePath, quickBooksFile.GetString());
  text(kServerFilePath, dbPath.GetString());
  text(kLogFilePath, logPath.GetString());
  number(kLastReadDateTime, 0);
  text(kCompanyName, name);
  number(kSyncMethod, kPdaInitiated);
  number(kSyncResolution, kQuickBooksWins);
  number(kAutoFrequency, kDaily);
  number(kAutoInterval, kSixInTheMorning);
  number(kBarcode, kNameAsBarcode);
}
