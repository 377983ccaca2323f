/*
 * Asks for a path through the Windows open and save dialogs. QXU_ChooseOpenFile and
 * QXU_ChooseSaveFile call through the sChoose seam, which starts out at RunFileDialog; that runs a
 * QX_FileDialog and copies out its path. Both kinds share Run, which saves the current directory,
 * shows the dialog and then puts the directory back.
 */
#include "QX_FileDialog.h"

#include "QX_File.h"

#include <commdlg.h>

#include <cstring>

namespace {

const DWORD kBufferSize = 2048;

void RunFileDialog(QX_Path& path, HWND owner, const char* title, const QX_Path& initialFolder, const char* filter,
                   const QX_Path& initialName, bool open) {
  QX_FileDialog dialog(owner, title, initialFolder, filter, initialName);
  if (open)
    dialog.GetOpenFileName();
  else
    dialog.GetSaveFileName();
  path = dialog.GetPath();
}

}  // namespace

QX_Seam<QX_FileDialog::ChooseFn> QX_FileDialog::sChoose(&RunFileDialog);

QX_FileDialog::QX_FileDialog(HWND owner, const char* title, const QX_Path& initialFolder, const char* filter,
                             const QX_Path& initialName)
    : mOwner(owner),
      mTitle(title ? title : ""),
      mInitialFolder(initialFolder),
      mFilter(filter),
      mInitialName(initialName) {}

void QX_FileDialog::GetOpenFileName() { Run(true); }

void QX_FileDialog::GetSaveFileName() { Run(false); }

void QX_FileDialog::Run(bool open) {
  // Cleared first, so a second run that is cancelled does not leave the earlier path.
  mPath = "";
  // The dialog moves the current directory as the user browses; the
  // program's relative paths must not follow it.
  const QX_String saved = QXU_GetCurrentDir();
  // Done for both kinds of dialog; only the open one also names the folder in lpstrInitialDir.
  if (!mInitialFolder.IsEmpty()) SetCurrentDirectoryA(mInitialFolder.c_str());
  char buffer[kBufferSize];
  memset(buffer, 0, sizeof buffer);
  // The buffer carries the suggested name in and the chosen path out. Copying at most 2047
  // characters into zeroed memory keeps the last byte as the terminator.
  strncpy(buffer, mInitialName.c_str(), kBufferSize - 1);
  OPENFILENAMEA dialog;
  memset(&dialog, 0, sizeof dialog);
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = mOwner;
  dialog.lpstrFilter = mFilter;
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = buffer;
  dialog.nMaxFile = kBufferSize;
  dialog.lpstrTitle = mTitle.c_str();
  BOOL confirmed;
  if (open) {
    dialog.lpstrInitialDir = mInitialFolder.IsEmpty() ? nullptr : mInitialFolder.c_str();
    dialog.Flags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
    confirmed = ::GetOpenFileNameA(&dialog);
  } else {
    dialog.Flags = OFN_HIDEREADONLY;
    confirmed = ::GetSaveFileNameA(&dialog);
  }
  // Cancelling and a dialog error both answer FALSE, which leaves mPath empty.
  if (confirmed) mPath = buffer;
  SetCurrentDirectoryA(saved.c_str());
}

void QXU_ChooseOpenFile(QX_Path& path, QX_Status&, HWND owner, const char* title, const QX_Path& initialFolder,
                        const char* filter, const QX_Path& initialName) {
  QX_FileDialog::sChoose(path, owner, title, initialFolder, filter, initialName, true);
}

void QXU_ChooseSaveFile(QX_Path& path, QX_Status&, HWND owner, const char* title, const QX_Path& initialFolder,
                        const char* filter, const QX_Path& initialName) {
  QX_FileDialog::sChoose(path, owner, title, initialFolder, filter, initialName, false);
}
