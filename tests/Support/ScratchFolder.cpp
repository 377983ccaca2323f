#include "ScratchFolder.h"

#include "QX_File.h"
#include "QX_Path.h"
#include "QX_Status.h"

#include <gtest/gtest.h>

#include <windows.h>

ScratchFolder::ScratchFolder() {
  static int counter = 0;
  mFolder = QXU_GetTempDir() + QXU_Format("apdb_%lu_%d", GetCurrentProcessId(), ++counter);
  QX_Status status;
  // Process ids repeat across runs: a folder left by an earlier run is emptied.
  if (QXU_FileExists(mFolder)) QXU_RemoveTree(status, mFolder);
  QXU_CreateDirectories(status, mFolder);
  EXPECT_TRUE(status.Ok()) << status.Description().c_str();
  mPrevious = QXU_GetCurrentDir().c_str();
  EXPECT_TRUE(SetCurrentDirectoryA(mFolder.c_str()));
}

ScratchFolder::~ScratchFolder() { SetCurrentDirectoryA(mPrevious.c_str()); }
