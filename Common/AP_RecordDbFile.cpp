/*
 * Deletes a database file or its sync-state twin named by a stored path. Both entry points first
 * pass the path through the same folder and extension check, which yields an empty path on
 * refusal, then remove the file and look again whether it is gone.
 */
#include "AP_RecordDbFile.h"

#include "AP_Path.h"
#include "QX_File.h"
#include "QX_Log.h"
#include "QX_Msg.h"
#include "QX_Path.h"

namespace {

bool InDatabaseFolder(const QX_Path& path) {
  const QX_Path admin = PTH_MelvarAdminDbPath();
  if (admin.IsEmpty() || path.GetString().Find('/')) return false;
  return path.GetDriveDir().CompareNoCase(admin.GetDriveDir()) == 0 && path.GetExt().CompareNoCase(".krv") == 0 &&
         !path.GetName().IsEmpty();
}

// A file that stays fails the status.
void RemoveFile(QX_Status& status, const QX_Path& path) {
  if (!QXU_FileExists(path)) return;
  QX_File(path, "").Remove();
  // Success is judged by whether the file is still there afterwards.
  if (QXU_FileExists(path)) {
    QXU_Log("Failed to Remove() '%s'", path.c_str());
    QX_String text;
    QXU_MsgFormat(text, "ERR_FILE_DEL", "file", path.c_str(), nullptr);
    status.SetError(text, "ERR_FILE_DEL");
    return;
  }
  QXU_Log("Deleted '%s'", path.c_str());
}

// The path, or empty when the record's path is no database of the folder.
QX_Path CheckedPath(const QX_String& stored) {
  const QX_Path path(stored);
  if (path.IsEmpty() || InDatabaseFolder(path)) return path;
  QXU_Log("*** Not removing '%s': it is no database file of the program folder ***", path.c_str());
  return QX_Path();
}

}  // namespace

void AP_DeleteRecordDbFile(QX_Status& status, const QX_String& stored) {
  const QX_Path path = CheckedPath(stored);
  if (!path.IsEmpty()) RemoveFile(status, path);
}

void AP_DeleteRecordDbTwin(QX_Status& status, const QX_String& stored) {
  QX_Path path = CheckedPath(stored);
  if (path.IsEmpty()) return;
  // The check needs the stored ".krv" name, so the extension changes only after it; a ".snc" path
  // would be refused.
  path.SetExt("snc");
  RemoveFile(status, path);
}
