// Copies of the program folder's working files (databases, logs, transfer
// and text files) taken before bulk changes, one dated "Backup_" folder per
// backup, the newest twenty kept. Company and user databases kept elsewhere
// are not covered.
#pragma once
#include "QX_Path.h"
#include "QX_Status.h"

#include <cstdint>

class AP_DbBackup {
 public:
  // Prunes to make room for one more folder, then backs up; false when a file
  // could not be copied.
  static bool Backup(QX_Status& status);
  // Removes the oldest "Backup_" entries until fewer than keep remain.
  static void PruneBackups(QX_Status& status, int32_t keep);
  static void CreateBackup(QX_Status& status);
  // Copies every file matching the pattern (a folder joined with a wildcard
  // name) into the folder destination; the first failure stops it.
  static void CopyFiles(QX_Status& status, const QX_Path& destination, const QX_Path& pattern);
  // Failures are logged, never put in the status.
  static void RemoveBackupFolder(QX_Status& status, const QX_Path& folder);
};
