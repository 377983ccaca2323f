// What a program file says about itself: the folder it lives in and the texts
// of its version resource.
#pragma once
#include "QX_Path.h"
#include "QX_String.h"

#include <windows.h>

class QX_ModuleInfo {
 public:
  // A module of this process; null is the program itself.
  explicit QX_ModuleInfo(HMODULE module) : mLoaded(false), mModule(module) {}
  explicit QX_ModuleInfo(const QX_Path& path) : mLoaded(false), mModule(nullptr), mPath(path) {}

  // Reads the version texts; a file without a version resource leaves them
  // as they were, and the next question tries again.
  void Load();
  QX_String GetProductVersion() { return Loaded(mProductVersion); }
  QX_String GetSpecialBuild() { return Loaded(mSpecialBuild); }
  QX_String GetLegalTrademarks() { return Loaded(mLegalTrademarks); }
  QX_String GetLegalNotice() { return Loaded(mLegalNotice); }
  QX_String GetComments() { return Loaded(mComments); }

  QX_String GetFileName();
  QX_String GetExtension();
  // The drive and folder, ending in '\'. With strip, a build folder is cut
  // off: the folder before the last path component named BLD, else the last
  // Debug, else the last Release (whole components, any case), so that a
  // program run from a build tree finds its data beside the project.
  QX_Path GetDirectory(bool strip);

 private:
  const QX_Path& Path();
  // The text, after loading the version texts when that has not succeeded yet.
  const QX_String& Loaded(const QX_String& text);

  bool mLoaded;
  HMODULE mModule;
  QX_Path mPath;
  QX_String mSpecialBuild;
  QX_String mProductVersion;
  QX_String mLegalTrademarks;
  QX_String mLegalNotice;
  QX_String mComments;
};

// The program folder of module (null: this program): GetDirectory with strip.
void QXU_GetAppDirectory(QX_Path& path, HMODULE module);
