// A fresh, empty folder for a test's files, also the current folder while
// the test runs (device tables always open "Melvar.krv" there).
#pragma once
#include "QX_Path.h"

#include <string>

class ScratchFolder {
 public:
  // Makes an empty folder and makes it the current folder.
  ScratchFolder();
  // Returns to the previous current folder; the folder stays for inspection.
  ~ScratchFolder();
  QX_Path File(const char* name) const { return mFolder + name; }

 private:
  QX_Path mFolder;
  std::string mPrevious;
};
