#include "QX_Import.h"

#include "QX_Assert.h"
#include "QX_Buffer.h"
#include "QX_StringUtility.h"

#include <windows.h>
#include <commdlg.h>

#include <cstring>

void QX_Import::ChooseFile(QX_Path& path, const char* initialDir, const char* filter) {
  path = "";
  QX_String current = QXU_GetCurrentDir();
  char name[MAX_PATH] = "";
  OPENFILENAMEA dialog = {};
  dialog.lStructSize = sizeof(dialog);
  dialog.lpstrFilter = filter;
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = name;
  dialog.nMaxFile = MAX_PATH;
  dialog.lpstrInitialDir = initialDir;
  dialog.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
  if (GetOpenFileNameA(&dialog)) path = name;
  SetCurrentDirectoryA(current.c_str());
}

namespace {

bool HoldsNul(const QX_Buffer& line, int32_t length) { return length > 0 && memchr(line.Data(), 0, length); }

QX_String NulText(int32_t number) {
  return QXU_Format("Line %ld holds a NUL byte; the file is not plain text.", static_cast<long>(number));
}

}  // namespace

void QX_Import::Open(QX_Status& status, const QX_Path& path) {
  QX_ASSERT(!mFile.IsOpen());
  if (mFile.IsOpen()) return;
  mFile.Open(status, path, "rb");
}

void QX_Import::Close(QX_Status&) {
  QX_ASSERT(mFile.IsOpen());
  mFile.Close();
}

void QX_Import::SplitLine(QX_Status& status, const char* text, int32_t length, QX_StringArray& fields) {
  QXU_CsvSplit(status, text, length, '\t', fields);
}

void QX_Import::Import(QX_Status& status) {
  QX_ASSERT(mFile.IsOpen());
  if (!mFile.IsOpen()) return;
  QX_Buffer line;
  for (int32_t number = 1; !mFile.Eof(); ++number) {
    QX_Status read;
    int32_t length = mFile.ReadLine(read, line);
    if (!read.Ok()) return status.SetDesc(read.Description());
    // Nothing after the last line end: no line at all.
    if (length == 0 && mFile.Eof()) return;
    QX_StringArray fields;
    QX_Status split;
    SplitLine(split, reinterpret_cast<const char*>(line.Data()), length, fields);
    if (!split.Ok()) status.SetDesc(split.Description());
    if (HoldsNul(line, length)) status.SetDesc(NulText(number));
    ProcessLine(status, fields);
  }
}

void QX_Import::CheckText(QX_Status& status) {
  QX_ASSERT(mFile.IsOpen());
  if (!mFile.IsOpen() || !status.Ok()) return;
  QX_Buffer line;
  for (int32_t number = 1; !mFile.Eof(); ++number) {
    const int32_t length = mFile.ReadLine(status, line);
    if (!status.Ok()) return;
    if (HoldsNul(line, length)) {
      status.SetDesc(NulText(number));
      break;
    }
  }
  if (!mFile.Seek(0)) status.KeepFirstError("Seek to the start failed for file: " + mFile.GetPath().GetString());
}
