/*
 * Turns a text file into lines of fields in the ANSI code page. Open reads the file through once
 * to set mUtf8 and goes back to the start; Import and CheckText then both fetch their lines
 * through ReadTextLine, which goes by that flag. Import splits each line and passes it to
 * ProcessLine, while CheckText only looks for refusals and rewinds, so it can run between Open and
 * Import. The file must be open for both.
 */
#include "QX_Import.h"

#include "QX_Assert.h"
#include "QX_Buffer.h"
#include "QX_StringUtility.h"

#include <windows.h>
#include <commdlg.h>

#include <cstring>
#include <vector>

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
  // The dialog can change the process's current directory, so the saved one is set again whether a
  // file was picked or not.
  SetCurrentDirectoryA(current.c_str());
}

namespace {

const uint8_t kUtf8Mark[3] = {0xEF, 0xBB, 0xBF};

bool HoldsNul(const QX_Buffer& line, int32_t length) { return length > 0 && memchr(line.Data(), 0, length); }

bool StartsWithMark(const QX_Buffer& line, int32_t length) {
  return length >= 3 && memcmp(line.Data(), kUtf8Mark, 3) == 0;
}

bool IsAscii(const QX_Buffer& line, int32_t length) {
  for (int32_t i = 0; i < length; ++i)
    if (line.Data()[i] >= 0x80) return false;
  return true;
}

// Answers false for an empty line too, as the conversion returns 0 for no input. LearnEncoding
// never asks about one, because IsAscii accepts it first.
bool IsUtf8(const QX_Buffer& line, int32_t length) {
  return MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, reinterpret_cast<const char*>(line.Data()), length,
                             nullptr, 0) > 0;
}

QX_String NulText(int32_t number) {
  return QXU_Format("Line %ld holds a NUL byte; the file is not plain text.", static_cast<long>(number));
}

// The UTF-8 line as ANSI text, in place (never longer than the UTF-8); the
// line untouched and why, when it is not UTF-8 or holds a character that the
// ANSI code page has no code for (a look-alike would name another item).
QX_String Utf8ToAnsi(QX_Buffer& line, int32_t& length, int32_t number) {
  // The conversion returns 0 for an empty line, which the test below would take for bad UTF-8.
  if (length == 0) return QX_String();
  const char* text = reinterpret_cast<const char*>(line.Data());
  const int wide = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text, length, nullptr, 0);
  if (wide <= 0)
    return QXU_Format("Line %ld is not UTF-8 text, though the file starts with the UTF-8 mark.",
                      static_cast<long>(number));
  std::vector<wchar_t> chars(static_cast<size_t>(wide));
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text, length, chars.data(), wide);
  BOOL lossy = FALSE;
  // This call only measures and sets lossy; the line is not written until the result is known to
  // be lossless and to fit in the bytes it replaces.
  const int ansi = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, chars.data(), wide, nullptr, 0, nullptr, &lossy);
  if (ansi <= 0 || ansi > length || lossy)
    return QXU_Format("Line %ld holds a character that ANSI text has no code for; the file is UTF-8 text.",
                      static_cast<long>(number));
  WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, chars.data(), wide, reinterpret_cast<char*>(line.Data()), ansi,
                      nullptr, nullptr);
  // The text may have shrunk, so the end moves with it: in code page 1252 an e with acute accent
  // goes from the two bytes C3 A9 to the single E9, and length from 2 to 1.
  length = ansi;
  line.Data()[length] = 0;
  return QX_String();
}

}  // namespace

void QX_Import::Open(QX_Status& status, const QX_Path& path) {
  QX_ASSERT(!mFile.IsOpen());
  if (mFile.IsOpen()) return;
  mFile.Open(status, path, "rb");
  if (status.Ok()) LearnEncoding(status);
}

void QX_Import::LearnEncoding(QX_Status& status) {
  // ANSI text with an accent is almost never valid UTF-8, so a file that is
  // valid throughout and holds one is UTF-8 (saved without the mark).
  QX_Buffer line;
  bool beyondAscii = false;
  bool valid = true;
  for (int32_t number = 1; valid && !mFile.Eof(); ++number) {
    const int32_t length = mFile.ReadLine(status, line);
    if (!status.Ok()) return;
    if (number == 1 && StartsWithMark(line, length)) {
      mUtf8 = true;
      return Rewind(status);
    }
    // A plain ASCII line reads the same either way and decides nothing.
    if (IsAscii(line, length)) continue;
    beyondAscii = true;
    valid = IsUtf8(line, length);
  }
  // A file of ASCII alone stays ANSI, since its bytes need no conversion. One accented line that
  // is not valid UTF-8, such as a lone E9 before a letter, makes the whole file ANSI.
  mUtf8 = beyondAscii && valid;
  Rewind(status);
}

void QX_Import::Rewind(QX_Status& status) {
  if (!mFile.Seek(0)) status.KeepFirstError("Seek to the start failed for file: " + mFile.GetPath().GetString());
}

void QX_Import::Close(QX_Status&) {
  QX_ASSERT(mFile.IsOpen());
  mFile.Close();
}

void QX_Import::SplitLine(QX_Status& status, const char* text, int32_t length, QX_StringArray& fields) {
  QXU_CsvSplit(status, text, length, '\t', fields);
}

int32_t QX_Import::ReadTextLine(QX_Status& status, QX_Buffer& line, int32_t number, QX_String& refusal) {
  int32_t length = mFile.ReadLine(status, line);
  if (!status.Ok()) return 0;
  if (number == 1 && mUtf8 && StartsWithMark(line, length)) {
    length -= 3;
    // Moves one byte more than the text, so that the byte after it comes along: for EF BB BF 41 42
    // length drops from 5 to 2, and three bytes move.
    memmove(line.Data(), line.Data() + 3, static_cast<size_t>(length) + 1);
  }
  // Tested before the conversion and for both encodings, so a line with a NUL byte is refused for
  // that and left unconverted.
  if (HoldsNul(line, length))
    refusal = NulText(number);
  else if (mUtf8)
    refusal = Utf8ToAnsi(line, length, number);
  return length;
}

void QX_Import::Import(QX_Status& status) {
  QX_ASSERT(mFile.IsOpen());
  if (!mFile.IsOpen()) return;
  QX_Buffer line;
  for (int32_t number = 1; !mFile.Eof(); ++number) {
    // The read has a status of its own because the caller's may still carry an earlier line's
    // failure, which must not end the import.
    QX_Status read;
    QX_String refusal;
    int32_t length = ReadTextLine(read, line, number, refusal);
    if (!read.Ok()) return status.SetDesc(read.Description());
    // Nothing after the last line end: no line at all.
    if (length == 0 && mFile.Eof()) return;
    QX_StringArray fields;
    QX_Status split;
    SplitLine(split, reinterpret_cast<const char*>(line.Data()), length, fields);
    if (!split.Ok()) status.SetDesc(split.Description());
    if (!refusal.IsEmpty()) status.SetDesc(refusal);
    ProcessLine(status, fields);
  }
}

void QX_Import::CheckText(QX_Status& status) {
  QX_ASSERT(mFile.IsOpen());
  if (!mFile.IsOpen() || !status.Ok()) return;
  QX_Buffer line;
  for (int32_t number = 1; !mFile.Eof(); ++number) {
    QX_String refusal;
    ReadTextLine(status, line, number, refusal);
    if (!status.Ok()) return;
    if (!refusal.IsEmpty()) {
      status.SetDesc(refusal);
      // Leaves the loop instead of returning, so that the file is rewound after a refusal too.
      break;
    }
  }
  Rewind(status);
}
