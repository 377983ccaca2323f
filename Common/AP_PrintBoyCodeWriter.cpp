/*
 * Turns report calls into source text, one line for each call. Open starts the file with its head,
 * the report calls append to it in the order they are made, and Close adds the last line. After
 * the head, all text passes through Line, which drops it while the file is closed, so the report
 * methods need no test of their own. The nesting of report, table, row and cell is left to the
 * caller and not checked.
 */
#include "AP_PrintBoyCodeWriter.h"

#include "AP_Path.h"
#include "QX_DateTime.h"

namespace {

const char kRule[] = "//////////////////////////////////////////////////////////////////";

// The report API takes 16-bit numbers: -1 arrives as 65535.
unsigned Word(int32_t value) { return static_cast<uint16_t>(value); }

}  // namespace

// Gives a file still open its closing line when the caller did not call Close.
AP_PrintBoyCodeWriter::~AP_PrintBoyCodeWriter() { Close(); }

void AP_PrintBoyCodeWriter::Open(QX_Status& status) {
  // Closes the file directly, without the closing line, because the same file is about to be
  // replaced.
  mFile.Close();
  mFile.Open(status, PTH_ProgramFolder() + "PrintBoyReport.cpp", "w+b");
  if (!status.Ok()) return;
  const QX_String head[] = {
      kRule,
      "// File    : PrintBoyReport.cpp",
      QX_String("// Created : ") + QXU_TimeNow().FormatDateTime(),
      "// Purpose : Contains raw PrintBoy Report API calls as generated",
      "//           by Melvar print layout.",
      QX_String(kRule) + "\n\n",
      "ReportLayout* m_pReport = ReportLayoutCreate();\n",
  };
  for (const QX_String& line : head) {
    mFile.WriteLine(status, line.c_str(), line.Length());
    // The head reports a failed write, unlike later lines. The file is closed directly, since
    // Close would first try to write one more line to it.
    if (!status.Ok()) {
      mFile.Close();
      return;
    }
  }
}

void AP_PrintBoyCodeWriter::Close() {
  // Lets the destructor follow an explicit Close without a second closing line.
  if (!mFile.IsOpen()) return;
  Line("\nReportLayoutDestroy(m_pReport);");
  mFile.Close();
}

// Writes nothing to the file; WriteExecute is the method that writes the execute line.
int32_t AP_PrintBoyCodeWriter::Execute(QX_Status&) { return 0; }

void AP_PrintBoyCodeWriter::Line(const QX_String& text) {
  if (!mFile.IsOpen()) return;
  // The report methods carry no status, so a failed write ends in this local one and the layout
  // carries on.
  QX_Status dropped;
  mFile.WriteLine(dropped, text.c_str(), text.Length());
}

void AP_PrintBoyCodeWriter::Begin(const char* reportName) {
  Line(QXU_Format("ReportLayoutBegin(m_pReport, \"%s\");", reportName));
}

void AP_PrintBoyCodeWriter::BeginTable(int32_t width, bool borders) {
  // A width beyond 16 bits wraps in Word: 70000 is written as 4464.
  Line(QXU_Format(" ReportLayoutBeginTable(m_pReport, %u, %s);", Word(width), BoolText(borders)));
}

void AP_PrintBoyCodeWriter::BeginTableRow() { Line("  ReportLayoutBeginTableRow(m_pReport);"); }

void AP_PrintBoyCodeWriter::AddTableCell(const char* text, int32_t width, int32_t align, const char* font,
                                         int32_t fontSize, bool bold, bool italic, bool borders) {
  // Width and font size pass through Word, but align is written signed: a width of -1 appears as
  // 65535, an align of -1 as -1.
  Line(QXU_Format("   ReportLayoutAddTableCell(m_pReport, \"%s\", %u, %d, \"%s\", %u, %s, %s, %s);", text, Word(width),
                  align, font, Word(fontSize), BoolText(bold), BoolText(italic), BoolText(borders)));
}

void AP_PrintBoyCodeWriter::AddTableCellBitmap(HBITMAP, int32_t a, int32_t b, int32_t c, int32_t align, bool borders) {
  // The handle is ignored and the name hBitmap written in its place, since a handle's value means
  // nothing in source text.
  Line(QXU_Format("ReportLayoutAddTableCellBitmap(m_pReport, hBitmap, %d, %d, %d, %d, %s)", a, b, c, align,
                  BoolText(borders)));
}

void AP_PrintBoyCodeWriter::EndTableRow() { Line("  ReportLayoutEndTableRow(m_pReport);"); }

void AP_PrintBoyCodeWriter::EndTable() { Line(" ReportLayoutEndTable(m_pReport);"); }

void AP_PrintBoyCodeWriter::End() { Line("ReportLayoutEnd(m_pReport);"); }

void AP_PrintBoyCodeWriter::SkipLines(int32_t count) {
  Line(QXU_Format("ReportLayoutSkipLines(m_pReport, %u);", Word(count)));
}

void AP_PrintBoyCodeWriter::AddText(const char* text, int32_t number, const char* font, int32_t fontSize, bool a,
                                    bool b) {
  Line(QXU_Format("ReportLayoutAddText(m_pReport, \"%s\", %d, \"%s\", %u, %s, %s);", text, number, font,
                  Word(fontSize), BoolText(a), BoolText(b)));
}

void AP_PrintBoyCodeWriter::AddLogo(int32_t logo) { Line(QXU_Format("ReportLayoutAddLogo(m_pReport, %u);", Word(logo))); }

void AP_PrintBoyCodeWriter::AddBitmap(HBITMAP, int32_t x, int32_t y) {
  Line(QXU_Format("ReportLayoutAddBitmap(m_pReport, hBitmap, %u, %u, alignment);", Word(x), Word(y)));
}

int32_t AP_PrintBoyCodeWriter::WriteExecute() {
  Line("\nReportLayoutExecute(m_pReport);");
  return 0;
}

int32_t AP_PrintBoyCodeWriter::GetPageExtent(int32_t x, int32_t y) {
  Line(QXU_Format("ReportLayoutGetPageExtent(%d, %d)", x, y));
  // The answer is the same for all arguments, as nothing is measured here.
  return -1;
}
