// Reads a tab-separated text file line by line and hands each line, split
// into fields, to a subclass.
#pragma once
#include "QX_Buffer.h"
#include "QX_File.h"
#include "QX_Path.h"
#include "QX_Status.h"
#include "QX_StringArray.h"

#include <cstdint>

class QX_Import {
 public:
  QX_Import() {}
  virtual ~QX_Import() {}
  QX_Import(const QX_Import&) = delete;
  QX_Import& operator=(const QX_Import&) = delete;

  // Every line of the open file to the end, including empty ones and a last
  // line without line end. The status is passed along unchanged, and
  // ProcessLine decides what a failure on a line means; a quoting error, a
  // NUL byte in the line, or a line of a UTF-8 file that is no UTF-8 or
  // holds a character the ANSI code page lacks, is set on it before that
  // line is handed on. A read failure ends the import.
  // A file that starts with the UTF-8 byte-order mark (spreadsheets and
  // editors save one), or that is UTF-8 text without it and holds a
  // character beyond ASCII, is read as UTF-8: the mark is skipped and each
  // line handed on in the ANSI code page, as every text of this program is.
  // Any other file is ANSI text, handed on byte for byte.
  virtual void Import(QX_Status& status);
  // Reads the open file to its end and fails on the first line that Import
  // would fail for anything but its quoting: a NUL byte, which no text file
  // has (a file saved as Unicode text holds one in every other byte), or a
  // UTF-8 line that cannot become ANSI text; then goes back to the file's
  // start. An importer that must change nothing unless the whole file can
  // be read calls this first.
  void CheckText(QX_Status& status);
  virtual void ProcessLine(QX_Status&, QX_StringArray&) {}
  // Splits one line into fields: at tabs by the CSV rules (quoted fields may
  // hold tabs), a misplaced quote failing the status. A reader of files whose
  // fields are not quoted by those rules replaces it.
  virtual void SplitLine(QX_Status& status, const char* text, int32_t length, QX_StringArray& fields);

  // The open-file dialog (the file must exist); filter is the dialog's list
  // of NUL-separated description and pattern pairs. Gives the empty path
  // when the user cancels. The current directory is left as it was.
  static void ChooseFile(QX_Path& path, const char* initialDir, const char* filter);
  // Opens the file and reads it through once to learn whether it is UTF-8
  // text; it is left at its start.
  void Open(QX_Status& status, const QX_Path& path);
  void Close(QX_Status& status);

 protected:
  QX_File mFile;

 private:
  // The next line as this program's text: the byte-order mark taken off the
  // first, a UTF-8 file's line turned into ANSI. Why the line is no text,
  // if it is not, goes into refusal; a read failure onto status.
  int32_t ReadTextLine(QX_Status& status, QX_Buffer& line, int32_t number, QX_String& refusal);
  // Whether the open file is read as UTF-8 (see Import); the file is left
  // at its start.
  void LearnEncoding(QX_Status& status);
  void Rewind(QX_Status& status);

  bool mUtf8 = false;
};
