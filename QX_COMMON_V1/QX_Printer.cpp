/*
 * Drives one GDI print job from the choice of printer to the end of the document, and draws a
 * table onto the current page. StartDoc obtains a context if none is set, opens the job and builds
 * the fonts; NewPage must follow before anything is drawn, and EndDoc finishes or aborts the job.
 * Drawing descends from PrintPrintTable through rows and cells to texts, with y carrying the row's
 * position down the page. A failed status stops the loops on the way. The debug dump is kept in
 * process-wide variables, apart from the job's own state.
 */
#include "QX_Printer.h"

#include "QX_Assert.h"
#include "QX_File.h"
#include "QX_MessageBox.h"

#include <commdlg.h>

namespace {
const char* const kDocumentName = "Vadodi Melva";
const char* const kDumpFileName = "QX_PRINTDebugDumpFile.txt";

// One print run at a time: the dump is process-wide.
bool gDumpEnabled = false;
QX_File* gDumpFile = nullptr;

// Frees what the print dialog allocated besides the device context.
void FreeDialogMemory(PRINTDLGA& dialog) {
  if (dialog.hDevMode) GlobalFree(dialog.hDevMode);
  if (dialog.hDevNames) GlobalFree(dialog.hDevNames);
}

RECT ToRect(const QX_Rect& rect) {
  RECT r = {rect.left, rect.top, rect.right, rect.bottom};
  return r;
}

void DrawLine(HDC dc, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  MoveToEx(dc, x1, y1, nullptr);
  LineTo(dc, x2, y2);
}
}  // namespace

// A macro, so that __LINE__ and __FILE__ name the calling place. The message arguments are built
// even while the dump is off, because DumpLine makes that check.
#define QX_PRINT_DUMP(status, ...) QX_Printer::DumpLine(status, __LINE__, __FILE__, __VA_ARGS__)

QX_Printer::QX_Printer() : mPageStarted(false), mJobOpen(false), mDc(nullptr) {}

// The job is aborted before its context is deleted, since AbortDoc needs the context. The fonts go
// last, when mFonts is destroyed after this body, so the deleted context no longer has one
// selected.
QX_Printer::~QX_Printer() {
  AbortJob();
  DeleteDeviceContext();
}

void QX_Printer::SetDeviceContext(HDC dc) {
  // Without this return, setting the same context again would delete it and then keep the dead
  // handle.
  if (dc == mDc) return;
  AbortJob();
  DeleteDeviceContext();
  mDc = dc;
}

HDC QX_Printer::AskForPrinter(QX_Status& status, bool& cancelled) {
  cancelled = false;
  if (!status.Ok()) return nullptr;
  PRINTDLGA dialog;
  ZeroMemory(&dialog, sizeof dialog);
  dialog.lStructSize = sizeof dialog;
  dialog.Flags = PD_RETURNDC;
  dialog.nCopies = 1;
  const BOOL chosen = PrintDlgA(&dialog);
  // Done before the outcome is looked at, so that the memory is freed on every path; the context
  // is a separate field and is not affected.
  FreeDialogMemory(dialog);
  if (chosen && dialog.hDC) return dialog.hDC;
  if (dialog.hDC) DeleteDC(dialog.hDC);
  // The dialog reports why through its own error code; the thread's last
  // error says nothing about it.
  const DWORD code = CommDlgExtendedError();
  // After a dialog that gave no printer, code 0 means that the user closed or cancelled it, which
  // is not an error here; the caller decides what a cancel means.
  if (code == 0)
    cancelled = true;
  else
    status.SetDesc(QXU_Format("PrinterError(%d)", static_cast<int>(code)));
  return nullptr;
}

// After a cancel mDc stays null and the status has failed, so StartDoc stops before it uses the
// context.
void QX_Printer::ChoosePrinterIfNone(QX_Status& status) {
  if (!status.Ok() || mDc) return;
  bool cancelled = false;
  mDc = AskForPrinter(status, cancelled);
  if (cancelled) status.SetDesc("Printing cancelled.");
}

void QX_Printer::StartDoc(QX_Status& status) {
  ChoosePrinterIfNone(status);
  if (!status.Ok()) return;
  DOCINFOA info;
  ZeroMemory(&info, sizeof info);
  info.cbSize = sizeof info;
  info.lpszDocName = kDocumentName;
  // Success returns a job number above zero. On failure mJobOpen is still false, so there is no
  // job to abort later.
  if (::StartDocA(mDc, &info) <= 0) {
    status.SetDesc(ErrorText());
    return;
  }
  // Set before the fonts are built: if Build fails, EndDoc or the destructor still knows that
  // there is a job to abort.
  mJobOpen = true;
  mFonts.Build(status, mDc);
}

// mPageStarted stays set from the first page until the job ends, which is how the first call is
// told from later ones. A later call starts a page only once the one before it has ended.
void QX_Printer::NewPage(QX_Status&) {
  if (!mPageStarted) {
    ::StartPage(mDc);
    mPageStarted = true;
  } else if (::EndPage(mDc) > 0) {
    ::StartPage(mDc);
  }
}

void QX_Printer::EndDoc(QX_Status& status) {
  if (!status.Ok()) {
    AbortJob();
    DeleteDeviceContext();
    return;
  }
  // EndDoc is not tried when EndPage fails. In either failure mJobOpen stays set and the context
  // is kept, so the destructor or SetDeviceContext can still abort the job.
  if (::EndPage(mDc) <= 0 || ::EndDoc(mDc) <= 0) {
    status.SetDesc(ErrorText());
    return;
  }
  mJobOpen = false;
  mPageStarted = false;
  DeleteDeviceContext();
}

// Clearing both flags makes a repeated call harmless, and lets NewPage treat its next call as the
// first of a new job.
void QX_Printer::AbortJob() {
  if (mJobOpen && mDc) ::AbortDoc(mDc);
  mJobOpen = false;
  mPageStarted = false;
}

void QX_Printer::DeleteDeviceContext() {
  if (mDc) DeleteDC(mDc);
  mDc = nullptr;
}

QX_String QX_Printer::ErrorText() {
  // Read before any other call, which could replace the thread's last error.
  const DWORD code = GetLastError();
  char* text = nullptr;
  const DWORD length =
      FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, code, LANG_USER_DEFAULT, reinterpret_cast<char*>(&text), 0, nullptr);
  QX_String result = length > 0 && text ? QX_String(text) : QXU_Format("PrinterError(%d)", static_cast<int>(code));
  // FORMAT_MESSAGE_ALLOCATE_BUFFER makes the system allocate the text, and the caller must release
  // it with LocalFree.
  if (text) LocalFree(text);
  // System messages end in a line break, which would otherwise show up in the status text.
  result.TrimRight();
  return result;
}

int32_t QX_Printer::PrintableWidth() {
  // With a physical width of 5100 and an offset of 100 the result is 5100 - 300 - 1 = 4799.
  return GetDeviceCaps(mDc, PHYSICALWIDTH) - 3 * GetDeviceCaps(mDc, PHYSICALOFFSETX) - 1;
}

int32_t QX_Printer::PrintableHeight() {
  // With a physical height of 6600 and an offset of 100 the result is 6600 - 200 - 60 = 6340.
  return GetDeviceCaps(mDc, PHYSICALHEIGHT) - 2 * GetDeviceCaps(mDc, PHYSICALOFFSETY) - 60;
}

int32_t QX_Printer::TopOffset() { return GetDeviceCaps(mDc, PHYSICALOFFSETY); }

// A missing handle and a refused selection fail alike. The font stays selected afterwards, which
// the measuring and drawing calls rely on.
void QX_Printer::SelectFont(QX_Status& status, const QX_PrintFont& font) {
  if (!status.Ok()) return;
  const HGDIOBJ previous = font.mHfont ? SelectObject(mDc, font.mHfont) : nullptr;
  if (!previous || previous == HGDI_ERROR)
    status.SetDesc(QXU_Format("Could not select font %s in size %ld", font.face.c_str(), static_cast<long>(font.size)));
}

// DT_CALCRECT draws nothing and stretches the rectangle to the text; as left is 0, the right edge
// is the width. DT_NOPREFIX keeps '&' an ordinary character. A failed status gives 0.
int32_t QX_Printer::MeasureTextWidth(QX_Status& status, const QX_String& text, const QX_PrintFont& font) {
  SelectFont(status, font);
  if (!status.Ok()) return 0;
  RECT r = {0, 0, 0, 0};
  DrawTextA(mDc, text.c_str(), -1, &r, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  return r.right;
}

int32_t QX_Printer::MeasureTextHeight(QX_Status& status, const QX_String& text, const QX_PrintFont& font,
                                      const QX_Rect& rect) {
  SelectFont(status, font);
  if (!status.Ok()) return 0;
  RECT r = ToRect(rect);
  // With DT_WORDBREAK the calculation keeps the rectangle's width and moves its bottom, so the
  // result is the height of the text wrapped to that width.
  DrawTextA(mDc, text.c_str(), -1, &r, DT_CALCRECT | DT_WORDBREAK | DT_EXTERNALLEADING | DT_NOPREFIX);
  return r.bottom - r.top;
}

void QX_Printer::SetAlignment(QX_Status&, const char* name) {
  const QX_String alignment(name);
  UINT mode = TA_LEFT;
  if (alignment == "Right")
    mode = TA_RIGHT;
  else if (alignment == "Centre")
    mode = TA_CENTER;
  // TA_TOP makes y the top of the text, and TA_NOUPDATECP makes each call use the coordinates it
  // is given instead of the current position.
  SetTextAlign(mDc, mode | TA_TOP | TA_NOUPDATECP);
}

QX_String QX_Printer::GetAlignment() const {
  // TA_RIGHT (2) is one of the bits of TA_CENTER (6), so the masked value must be compared whole,
  // not bit by bit.
  switch (GetTextAlign(mDc) & (TA_LEFT | TA_RIGHT | TA_CENTER)) {
    case TA_LEFT:
      return "Left";
    case TA_RIGHT:
      return "Right";
    case TA_CENTER:
      return "CENTRE";
  }
  return "";
}

// The font must already be selected, as PrintText does; the font parameter is not used for
// drawing.
void QX_Printer::DrawTextInRect(QX_Status& status, const QX_String& text, const QX_Rect& rect, bool wrap,
                                int32_t justify, const QX_PrintFont&) {
  const bool right = justify == QX_PrintText::kJustifyRight;
  RECT r = ToRect(rect);
  bool drawn;
  if (wrap) {
    // DrawText places its lines itself and needs the left, top alignment.
    SetAlignment(status, "Left");
    drawn = DrawTextA(mDc, text.c_str(), -1, &r, DT_WORDBREAK | DT_NOPREFIX | (right ? DT_RIGHT : DT_LEFT)) != 0;
  } else {
    SetAlignment(status, right ? "Right" : "Left");
    // With right alignment x is where the text ends, hence the right edge. Options of 0 mean that
    // the rectangle neither clips the text nor is filled.
    drawn = ExtTextOutA(mDc, right ? rect.right : rect.left, rect.top, 0, &r, text.c_str(),
                        static_cast<UINT>(text.Length()), nullptr) != 0;
  }
  if (drawn) SetAlignment(status, "Left");
}

// Draws on the page already started and starts none itself, so the caller decides on page breaks.
void QX_Printer::PrintPrintTable(QX_Status& status, QX_PrintTable& table) {
  // Must come before the first dump line, because DumpLine asserts an open file while the dump is
  // on.
  OpenDumpFile(status);
  if (!status.Ok()) return;
  // Texts are drawn without a background box, which would paint over the
  // rules of the cells beside them.
  SetBkMode(mDc, TRANSPARENT);
  QX_PRINT_DUMP(status, "Started PrintPrintTable");
  int32_t y = 0;
  const int32_t count = table.rows.Count();
  for (int32_t i = 0; i < count && status.Ok(); i++) {
    QX_PRINT_DUMP(status, QXU_Format("processing row %d out of %d", i + 1, count).c_str());
    QX_PrintRow& row = *table.rows.GetAt(i);
    PrintTableRow(status, row, y);
    if (!status.Ok()) break;
    // Only heights and gaps place the rows: after a first row of height 100 with 20 of space, the
    // second is drawn at y 120.
    y += row.rect.Height() + row.spaceAfter;
    QX_PRINT_DUMP(status, QXU_Format("NEW y_pos: %d", y).c_str());
  }
  if (status.Ok()) QX_PRINT_DUMP(status, "Finished PrintPrintTable.");
  // A failed row leaves the loop instead of returning, so the dump file is closed in that case
  // too.
  CloseDumpFile();
}

void QX_Printer::PrintTableRow(QX_Status& status, QX_PrintRow& row, int32_t y) {
  for (int32_t i = 0; i < row.cells.Count() && status.Ok(); i++) PrintCell(status, *row.cells.GetAt(i), y);
}

void QX_Printer::PrintCell(QX_Status& status, QX_PrintCell& cell, int32_t y) {
  // The cell's left is already a page coordinate but its top counts from the row: left 50, top 10
  // and y 120 give the origin (50, 130).
  const QX_Point origin(cell.rect.left, cell.rect.top + y);
  QX_PRINT_DUMP(status, QXU_Format("adjust point by y: %d", origin.y).c_str());
  const int32_t count = cell.texts.Count();
  for (int32_t i = 0; i < count && status.Ok(); i++) {
    QX_PRINT_DUMP(status, QXU_Format("processing text array item %d out of %d", i, count).c_str());
    PrintText(status, *cell.texts.GetAt(i), origin);
  }
  if (!status.Ok()) return;
  QX_PRINT_DUMP(status, "row data information");
  QX_PRINT_DUMP(status, QXU_Format("outline width is: %d", cell.outlineWidth).c_str());
  QX_PRINT_DUMP(status, "rect for borderers is ", &cell.rect);
  // Borders follow the texts, so the lines lie on top. They take the unshifted rectangle together
  // with y, which moves them by the same amount as the origin.
  if (cell.bottomBorder) DrawBottomBorder(cell.rect, cell.outlineWidth, y);
  if (cell.topBorder) DrawTopBorder(cell.rect, cell.outlineWidth, y);
  if (cell.rightBorder) DrawRightBorder(cell.rect, cell.outlineWidth, y);
  if (cell.leftBorder) DrawLeftBorder(cell.rect, cell.outlineWidth, y);
}

void QX_Printer::PrintText(QX_Status& status, QX_PrintText& text, const QX_Point& origin) {
  QX_PRINT_DUMP(status, QXU_Format("printing text %s, before adjustment", text.text.c_str()).c_str(), &text.rect);
  // A copy is shifted, so the table keeps its cell-relative rectangles and can be drawn again.
  QX_Rect rect = text.rect;
  rect.left += origin.x;
  rect.right += origin.x;
  rect.top += origin.y;
  rect.bottom += origin.y;
  if (!text.font) {
    status.SetDesc(QXU_Format("No font for the text %s", text.text.c_str()));
    return;
  }
  SelectFont(status, *text.font);
  if (!status.Ok()) return;
  // With a line height of 50, a rectangle 50 high is drawn as one line and one 51 high is wrapped.
  const bool wrap = rect.Height() > text.font->lineHeight;
  QX_PRINT_DUMP(status, QXU_Format("printing text %s, after adjustment", text.text.c_str()).c_str(), &rect);
  DrawTextInRect(status, text.text, rect, wrap, text.justify, *text.font);
}

void QX_Printer::DrawTopBorder(const QX_Rect& rect, int32_t width, int32_t y) {
  // A width of 0 still draws one line; a width of 2 draws at top, top + 1 and top + 2.
  for (int32_t i = 0; i <= width; i++) DrawLine(mDc, rect.left, rect.top + i + y, rect.right, rect.top + i + y);
}

void QX_Printer::DrawBottomBorder(const QX_Rect& rect, int32_t width, int32_t y) {
  // Counts back from the edge to stay inside the rectangle: bottom 100 with width 2 gives lines at
  // 100, 99 and 98.
  for (int32_t i = 0; i <= width; i++)
    DrawLine(mDc, rect.left, rect.bottom - i + y, rect.right, rect.bottom - i + y);
}

void QX_Printer::DrawLeftBorder(const QX_Rect& rect, int32_t width, int32_t y) {
  for (int32_t i = 0; i <= width; i++)
    DrawLine(mDc, rect.left + i, rect.top + y, rect.left + i, rect.bottom + y);
}

void QX_Printer::DrawRightBorder(const QX_Rect& rect, int32_t width, int32_t y) {
  for (int32_t i = 0; i <= width; i++)
    DrawLine(mDc, rect.right - i, rect.top + y, rect.right - i, rect.bottom + y);
}

// The high bit of GetKeyState means that the key is down. The answer is kept until the next call,
// so releasing the key during a run does not stop the dump.
void QX_Printer::ReadDebugKey() { gDumpEnabled = (GetKeyState(VK_CONTROL) & 0x8000) != 0; }

bool QX_Printer::DumpEnabled() { return gDumpEnabled; }

void QX_Printer::OpenDumpFile(QX_Status& status) {
  // Without the dump the file is left alone: a read-only current folder
  // must not stop printing.
  if (!gDumpEnabled || !status.Ok()) return;
  if (!gDumpFile) gDumpFile = new QX_File(kDumpFileName, "wb");
  gDumpFile->Open(status);
  // Drops the object after a failed open, so that a later run begins with a new one.
  if (!status.Ok()) CloseDumpFile();
}

void QX_Printer::CloseDumpFile() {
  delete gDumpFile;
  gDumpFile = nullptr;
}

void QX_Printer::DumpLine(QX_Status& status, int line, const char* file, const char* message, const QX_Rect* rect) {
  if (!gDumpEnabled) return;
  QX_ASSERT(gDumpFile && gDumpFile->IsOpen());
  if (!gDumpFile || !gDumpFile->IsOpen()) return;
  QX_String text = QXU_Format("in file: %s, on line: %d  -- %s", file, line, message);
  if (rect)
    text += QXU_Format(", with rect:  Left:%d,Right%d,Top:%d,Bottom:%d,Height:%d", rect->left, rect->right, rect->top,
                       rect->bottom, rect->Height());
  // The write has a status of its own, so a success cannot clear an error the caller already
  // holds; a failed write is shown, then copied out, which stops the printing loops.
  QX_Status written;
  gDumpFile->WriteLine(written, text.c_str());
  gDumpFile->Flush();
  if (!written.Ok()) {
    QXU_ShowMessage(QXU_Format("problem writting line: %s", written.Description().c_str()).c_str(), "Dump Msg",
                    QXMB_OK);
    status = written;
  }
}
