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

}  // namespace

void AP_DeleteRecordDbFile(QX_Status& status, const QX_String& stored) {
  const QX_Path path(stored);
  if (path.IsEmpty()) return;
  if (!InDatabaseFolder(path)) {
    QXU_Log("*** Not removing '%s': it is no database file of the program folder ***", path.c_str());
    return;
  }
  if (!QXU_FileExists(path)) return;
  QX_File(path, "").Remove();
  if (QXU_FileExists(path)) {
    QXU_Log("Failed to Remove() '%s'", path.c_str());
    QX_String text;
    QXU_MsgFormat(text, "ERR_FILE_DEL", "file", path.c_str(), nullptr);
    status.SetError(text, "ERR_FILE_DEL");
    return;
  }
  QXU_Log("Deleted '%s'", path.c_str());
}
