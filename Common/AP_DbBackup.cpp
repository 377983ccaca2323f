/*
 * Copies the program folder's working files into a fresh dated folder. Backup first prunes old
 * folders through PruneBackups, then lets CreateBackup make the new folder and run CopyFiles once
 * per file pattern. A failed status stops the copying, while trouble removing old folders is only
 * logged.
 */
#include "AP_DbBackup.h"

#include "AP_Path.h"
#include "QX_Db.h"
#include "QX_DateTime.h"
#include "QX_File.h"
#include "QX_Log.h"
#include "QX_StringArray.h"

#include <cstring>
#include <initializer_list>

namespace {

const int32_t kBackupsKept = 20;
// Backups taken within one second get a numbered folder each; the number
// keeps byte-wise order chronological.
const int32_t kFoldersPerSecond = 99;

}  // namespace

bool AP_DbBackup::Backup(QX_Status& status) {
  PruneBackups(status, kBackupsKept);
  if (status.Ok()) CreateBackup(status);
  return status.Ok();
}

void AP_DbBackup::PruneBackups(QX_Status& status, int32_t keep) {
  const QX_Path program = PTH_ProgramFolder();
  QX_StringArray found;
  QXU_FindFiles(found, program, "Backup_*");
  QX_StringArray names;
  for (int32_t i = 0; i < found.Count(); ++i) {
    const QX_String& name = found.GetAt(i);
    // Insertion by byte order puts the oldest first, because the names run from year down to
    // second; a name with a number follows the same name without one.
    int32_t at = 0;
    while (at < names.Count() && strcmp(names.GetAt(at).c_str(), name.c_str()) <= 0) ++at;
    names.InsertAt(at, name);
  }
  // With keep at 20 and 20 folders found, one is removed and 19 remain, so the backup that follows
  // makes 20 again. A folder that resists removal still leaves the list, so the loop ends.
  while (names.Count() > 0 && names.Count() >= keep) {
    RemoveBackupFolder(status, program + names.GetAt(0));
    names.RemoveAt(0);
  }
}

void AP_DbBackup::CreateBackup(QX_Status& status) {
  const QX_Path program = PTH_ProgramFolder();
  const QX_String name = "Backup_" + QXU_TimeNow().Format("%Y_%m_%d@%H-%M-%S");
  QX_Path folder = program + name;
  bool created = QXU_CreateDirectory(folder);
  // A number is tried only while the refused folder already exists; any other cause ends the loop
  // at once. The second backup within a second gets _02, the last possible one _99.
  for (int32_t n = 2; !created && n <= kFoldersPerSecond && QXU_FileExists(folder); ++n) {
    folder = program + QXU_Format("%s_%02d", name.c_str(), n);
    created = QXU_CreateDirectory(folder);
  }
  if (!created) {
    QXU_Log("Unable to create backup folder '%s'", folder.c_str());
    return;
  }
  for (const char* pattern : {"*.krv", "*.log", "*.tfr", "*.txt"}) {
    if (!status.Ok()) break;
    CopyFiles(status, folder, program + pattern);
  }
}

void AP_DbBackup::CopyFiles(QX_Status& status, const QX_Path& destination, const QX_Path& pattern) {
  const QX_Path directory = pattern.GetDriveDir();
  QX_StringArray names;
  QXU_FindFiles(names, directory, (pattern.GetName() + pattern.GetExt()).c_str());
  for (int32_t i = 0; i < names.Count() && status.Ok(); ++i) {
    const QX_Path path = directory + names.GetAt(i);
    // A database another thread is changing is copied between two of its
    // changes, never in the middle of one.
    if (path.GetExt().CompareNoCase(".krv") == 0) {
      QX_Db::CopySettled(status, path, destination + names.GetAt(i));
      continue;
    }
    QX_File source(path, "rb");
    source.Open(status);
    source.CopyTo(status, destination + names.GetAt(i));
  }
}

void AP_DbBackup::RemoveBackupFolder(QX_Status& /*status*/, const QX_Path& folder) {
  QX_StringArray names;
  QXU_FindFiles(names, folder, "*.*");
  for (int32_t i = 0; i < names.Count(); ++i) {
    QX_File file(folder + names.GetAt(i), "");
    file.Remove();
    if (file.Exists()) QXU_Log("Unable to remove backup file '%s'", file.GetPath().c_str());
  }
  if (!QXU_RemoveDirectory(folder)) QXU_Log("Unable to remove backup folder '%s'", folder.c_str());
}
