// The common dialogs that ask for a file to open or a name to save under.
// Neither changes the process's current directory, and neither fails: a
// cancelled dialog, a dialog error or a path longer than the buffer gives
// an empty path.
#pragma once
#include "QX_Path.h"
#include "QX_Seam.h"
#include "QX_String.h"

#include <windows.h>
#include <commdlg.h>

class QX_Status;

class QX_FileDialog {
 public:
  // What QXU_ChooseOpenFile (open true) and QXU_ChooseSaveFile answer:
  // the common dialog; tests put in answers the dialog is not relied on to
  // give (a path longer than the usual limit).
  typedef void (*ChooseFn)(QX_Path& path, HWND owner, const char* title, const QX_Path& initialFolder,
                           const char* filter, const QX_Path& initialName, bool open);
  static QX_Seam<ChooseFn> sChoose;

  // The filter is Win32's: pairs of description and pattern, each ended by
  // a NUL, the list by a second NUL; not copied.
  QX_FileDialog(HWND owner, const char* title, const QX_Path& initialFolder, const char* filter,
                const QX_Path& initialName);

  // Only existing files; the dialog starts in the initial folder.
  void GetOpenFileName();
  // Any name, existing or not, without asking.
  void GetSaveFileName();
  // Empty unless the user confirmed.
  const QX_Path& GetPath() const { return mPath; }

 private:
  void Run(bool open);

  HWND mOwner;
  QX_String mTitle;
  QX_Path mInitialFolder;
  const char* mFilter;
  QX_Path mInitialName;
  QX_Path mPath;
};

void QXU_ChooseOpenFile(QX_Path& path, QX_Status& status, HWND owner, const char* title, const QX_Path& initialFolder,
                        const char* filter, const QX_Path& initialName);
void QXU_ChooseSaveFile(QX_Path& path, QX_Status& status, HWND owner, const char* title, const QX_Path& initialFolder,
                        const char* filter, const QX_Path& initialName);
