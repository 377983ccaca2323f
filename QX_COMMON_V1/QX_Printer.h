// The printer document: one printer device context, its print job and
// fonts, and the drawing of a finished print table onto the page. Layout
// printers derive from it and build the table. Coordinates are device units
// with the origin at the printable area's top-left corner.
//
// While the Control key is held as a print run starts, every drawing step is
// written to the dump file "QX_PRINTDebugDumpFile.txt" in the current folder.
#pragma once
#include "QX_Point.h"
#include "QX_PrintFontList.h"
#include "QX_PrintTable.h"
#include "QX_Rect.h"
#include "QX_Status.h"
#include "QX_String.h"

#include <windows.h>

#include <cstdint>

class QX_Printer {
 public:
  QX_Printer();
  // Aborts a job still open, deletes the device context and the fonts.
  virtual ~QX_Printer();
  QX_Printer(const QX_Printer&) = delete;
  QX_Printer& operator=(const QX_Printer&) = delete;

  virtual void Init(QX_Status&) {}
  // Subclasses free their run's data, then call this.
  virtual void Release(QX_Status&) {}
  virtual void PrintTableRow(QX_Status& status, QX_PrintRow& row, int32_t y);
  virtual int32_t PrintableWidth();
  virtual int32_t PrintableHeight();
  virtual int32_t TopOffset();

  // Takes a device context chosen elsewhere; the printer deletes it.
  void SetDeviceContext(HDC dc);
  HDC GetDeviceContext() const { return mDc; }
  // The common print dialog: the chosen printer's device context (the
  // caller's to delete), or null with cancelled set or the status failed.
  static HDC AskForPrinter(QX_Status& status, bool& cancelled);
  // Asks for the printer when no device context is set; a cancelled dialog
  // fails with "Printing cancelled.".
  void ChoosePrinterIfNone(QX_Status& status);
  // Asks for the printer first when no device context is set, as above.
  void StartDoc(QX_Status& status);
  // The first call starts a page, each later one ends it and starts the next.
  void NewPage(QX_Status& status);
  // Ends the page and the job and deletes the device context. After a
  // failure the job is aborted instead, and the status left as it is.
  void EndDoc(QX_Status& status);
  // The system's text for the last error, or "PrinterError(<code>)".
  static QX_String ErrorText();

  QX_PrintFontList& Fonts() { return mFonts; }
  void SelectFont(QX_Status& status, const QX_PrintFont& font);
  int32_t MeasureTextWidth(QX_Status& status, const QX_String& text, const QX_PrintFont& font);
  int32_t MeasureTextHeight(QX_Status& status, const QX_String& text, const QX_PrintFont& font,
                            const QX_Rect& rect);
  // "Right", "Left" or "Centre"; anything else aligns left.
  void SetAlignment(QX_Status& status, const char* name);
  // "Left", "Right", "CENTRE", or empty for any other alignment.
  QX_String GetAlignment() const;
  // Draws with the selected font; wrap breaks the text into lines at word
  // boundaries inside the rectangle.
  void DrawTextInRect(QX_Status& status, const QX_String& text, const QX_Rect& rect, bool wrap, int32_t justify,
                      const QX_PrintFont& font);

  // Draws every row on the current page, one under the other.
  void PrintPrintTable(QX_Status& status, QX_PrintTable& table);
  void PrintCell(QX_Status& status, QX_PrintCell& cell, int32_t y);
  // origin is the cell's top-left corner on the page.
  void PrintText(QX_Status& status, QX_PrintText& text, const QX_Point& origin);

  // A border of width w is w + 1 lines, growing into the rectangle, all moved
  // down by y.
  void DrawTopBorder(const QX_Rect& rect, int32_t width, int32_t y);
  void DrawBottomBorder(const QX_Rect& rect, int32_t width, int32_t y);
  void DrawLeftBorder(const QX_Rect& rect, int32_t width, int32_t y);
  void DrawRightBorder(const QX_Rect& rect, int32_t width, int32_t y);

  // The dump follows the Control key as the run starts.
  static void ReadDebugKey();
  static bool DumpEnabled();
  // Opens (and empties) the dump file, only while the dump is on.
  static void OpenDumpFile(QX_Status& status);
  static void CloseDumpFile();
  static void DumpLine(QX_Status& status, int line, const char* file, const char* message,
                       const QX_Rect* rect = nullptr);

 private:
  void AbortJob();
  void DeleteDeviceContext();

  QX_PrintFontList mFonts;
  bool mPageStarted;
  bool mJobOpen;
  HDC mDc;
};
