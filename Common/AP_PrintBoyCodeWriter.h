// Stands where a device would call the PrintBoy report API: each call is
// written as one line of source text into "PrintBoyReport.cpp" in the
// program folder, so that a developer can see what a layout produces.
// Nothing reads the file back. The format is described in
// docs/printboy-report-file.md.
#pragma once
#include "QX_File.h"
#include "QX_Status.h"
#include "QX_String.h"

#include <cstdint>

typedef struct HBITMAP__* HBITMAP;

class AP_PrintBoyCodeWriter {
 public:
  AP_PrintBoyCodeWriter() {}
  ~AP_PrintBoyCodeWriter();
  AP_PrintBoyCodeWriter(const AP_PrintBoyCodeWriter&) = delete;
  AP_PrintBoyCodeWriter& operator=(const AP_PrintBoyCodeWriter&) = delete;

  // Replaces the file and writes its head; a failure leaves the writer
  // closed, and the call lines after it write nothing.
  void Open(QX_Status& status);
  // Writes the closing line and closes the file; nothing when closed.
  void Close();
  bool IsOpen() const { return mFile.IsOpen(); }
  // The device would run the report here; the desktop has nothing to run.
  int32_t Execute(QX_Status& status);

  void Begin(const char* reportName);
  void BeginTable(int32_t width, bool borders);
  void BeginTableRow();
  void AddTableCell(const char* text, int32_t width, int32_t align, const char* font, int32_t fontSize, bool bold,
                    bool italic, bool borders);
  void AddTableCellBitmap(HBITMAP bitmap, int32_t a, int32_t b, int32_t c, int32_t align, bool borders);
  void EndTableRow();
  void EndTable();
  void End();

  // Calls of the report API that no layout produces.
  void SkipLines(int32_t count);
  void AddText(const char* text, int32_t number, const char* font, int32_t fontSize, bool a, bool b);
  void AddLogo(int32_t logo);
  void AddBitmap(HBITMAP bitmap, int32_t x, int32_t y);
  int32_t WriteExecute();
  int32_t GetPageExtent(int32_t x, int32_t y);

  static const char* BoolText(bool flag) { return flag ? "true" : "false"; }

 private:
  // One line and CR LF; a failed write is dropped, the file may then miss
  // lines.
  void Line(const QX_String& text);

  QX_File mFile;
};
