/*
 * Runs the database check under the database lock, and clears away databases ahead of a rebuild.
 * The removal follows the paths in the administration database: first company files, then user
 * files with their twins, then the conflict records. The first failure in the status stops what
 * comes after it.
 */
#include "AP_DbRebuild.h"

#include "AP_ControlFieldIds.h"
#include "AP_DbCheck.h"
#include "AP_DbLock.h"
#include "AP_DbUtility.h"
#include "AP_RecordDbFile.h"
#include "AP_RegistryKey.h"
#include "AP_Schema.h"
#include "AP_TableIds.h"
#include "QX_FieldValue.h"
#include "QX_File.h"
#include "QX_Log.h"
#include "QX_Registry.h"

#include <cstdint>
#include <functional>

using namespace AP_FieldId;

namespace {

// The administration database's table in stored order, each record handed
// on while the status stays good.
void ForEachRecord(QX_Status& status, const QX_Path& adminDb, int32_t tableId,
                   const std::function<void(QX_Recordset&)>& each) {
  QX_Ref<QX_Recordset> rs;
  RS_RsForTable(rs, status, adminDb, SvrSchema.FindTable(tableId), -1);
  if (!status.Ok()) return;
  for (rs->MoveFirst(status); status.Ok() && !rs->Bof() && !rs->Eof(); rs->MoveNext(status)) each(*rs);
}

void RemoveFile(QX_Status& status, const QX_String& path) {
  // A row without a path, or whose file is already gone, is no failure, so a removal that stopped
  // halfway can be run again.
  if (path.IsEmpty() || !QXU_FileExists(QX_Path(path))) return;
  QXU_Log("Removing file '%s'", path.c_str());
  AP_DeleteRecordDbFile(status, path);
}

}  // namespace

bool AP_RunDbCheck(QX_Status& status, AP_DbCheck& check) {
  if (!AcquireDbLock(status, "Melvar Admin DbCheck", true) || !status.Ok()) return false;
  QX_Registry registry(AP_REGISTRY_KEY);
  registry.SetString(status, "DbLock", "MelvarDbValidator");
  if (status.Ok()) check.Run(status);
  // Clearing uses its own status, so it runs after a failed check too and leaves the check's error
  // for the caller.
  QX_Status released;
  registry.SetString(released, "DbLock", "None");
  if (!released.Ok()) QXU_Log("%s", released.Description().c_str());
  ReleaseDbLock(released);
  return true;
}

void AP_RemoveDatabasesForRebuild(QX_Status& status, const QX_Path& adminDb, bool adminDamaged) {
  ForEachRecord(status, adminDb, AP_TableId::kQBCompany, [&](QX_Recordset& company) {
    RemoveFile(status, company.GetFieldById(QBCompany::kServerFilePath)->GetString());
    // A damaged administration database is not written to, so the stored read time stays; the
    // return leaves only this record, and the walk goes on while the status is good.
    if (!status.Ok() || adminDamaged) return;
    company.GetFieldById(QBCompany::kLastReadDateTime)->SetInt32(0);
    company.Update(status);
  });
  if (!status.Ok()) return;
  ForEachRecord(status, adminDb, AP_TableId::kUserConfig, [&](QX_Recordset& user) {
    const QX_String path = user.GetFieldById(UserConfig::kUserFilePath)->GetString();
    RemoveFile(status, path);
    QX_Path twin(path);
    twin.SetExt("snc");
    // The twin has the same path with the extension snc, and is looked for even when the main file
    // was missing.
    if (!status.Ok() || path.IsEmpty() || !QXU_FileExists(twin)) return;
    QXU_Log("Removing file '%s'", twin.c_str());
    AP_DeleteRecordDbTwin(status, path);
  });
  if (!status.Ok()) return;
  if (adminDamaged) {
    QXU_Log("MelvarAdmin.krv has errors so no attempt to remove Conflict records.");
    return;
  }
  QXU_Log("Removing Conflict records.");
  QX_Ref<QX_Recordset> conflicts;
  RS_RsForTable(conflicts, status, adminDb, SvrSchema.FindTable(AP_TableId::kConflict), -1);
  if (status.Ok()) conflicts->DeleteAll(status);
}
