/*
 * Copies a database and its journal, if there is one, and recovers only the copy.
 */
#include "CrashImage.h"

#include "QX_DbJournal.h"
#include "QX_File.h"
#include "QX_Status.h"

#include <gtest/gtest.h>
#include <windows.h>

QX_Path CrashImage(const QX_Path& path, const char* suffix) {
  const QX_Path copy(QX_String(path.c_str()) + suffix);
  EXPECT_TRUE(CopyFileA(path.c_str(), copy.c_str(), FALSE));
  const QX_Path journal = QX_DbJournal::PathFor(path);
  if (QXU_FileExists(journal)) {
    // The journal takes the name that belongs to the copy, where recovering the copy looks for it.
    EXPECT_TRUE(CopyFileA(journal.c_str(), QX_DbJournal::PathFor(copy).c_str(), FALSE));
  }
  QX_Status status;
  QX_DbJournal::Recover(status, copy);
  EXPECT_TRUE(status.Ok()) << status.Description().c_str();
  return copy;
}
