// Whole print jobs on the test printer, read back from the PostScript.
#include "PostScriptReader.h"
#include "PrintDialogAnswer.h"
#include "PrintTables.h"
#include "QX_Printer.h"
#include "TestPrinter.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {
// Cell rectangle of the first row: left, top, right, bottom.
const QX_Rect kCell(100, 10, 900, 80);
}  // namespace

// Prints two pages through one printer and compares the PostScript read back with positions worked
// out from the row, cell and text rectangles. The page is read after EndDoc, when the job is
// complete.
TEST(PrinterJob, TwoRowsOfTwoPagesLandWhereTheTableSays) {
  TestPrinter device(TestName(), kLetter300);
  ASSERT_TRUE(device.Installed()) << device.Problem();
  QX_Printer printer;
  QX_Status status;
  ASSERT_TRUE(StartDocAnswering(printer, status));
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  EXPECT_EQ(2324, printer.PrintableWidth());

  const QX_PrintFont* font = printer.Fonts().FindFont(status, "Times New Roman", 10);
  ASSERT_TRUE(font != nullptr);
  const QX_Rect textRect(5, 6, 700, font->lineHeight);
  QX_PrintTable first;
  first.rows.Add(MakeRow(100, 20, kCell, MakeText("Alpha 1", textRect, font)));
  first.rows.Add(MakeRow(80, 0, kCell, MakeText("Beta 2", textRect, font)));
  // MakeRow builds a new cell on each call, so this frames Alpha's cell alone. Beta's and Gamma's
  // cells stay without borders, which the line checks at the end rely on.
  QX_PrintCell& framed = *first.rows.GetAt(0)->cells.GetAt(0);
  framed.outlineWidth = 2;
  framed.topBorder = framed.bottomBorder = framed.leftBorder = framed.rightBorder = true;
  QX_PrintTable second;
  second.rows.Add(MakeRow(100, 0, kCell, MakeText("Gamma", textRect, font)));

  printer.NewPage(status);
  printer.PrintPrintTable(status, first);
  printer.NewPage(status);
  printer.PrintPrintTable(status, second);
  printer.EndDoc(status);
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  EXPECT_TRUE(printer.GetDeviceContext() == nullptr);

  std::vector<PsPage> pages = ReadPostScript(device.Output());
  ASSERT_EQ(2u, pages.size()) << "printout: " << device.PortFile();
  const PsTextRun* alpha = pages[0].Find("Alpha 1");
  const PsTextRun* beta = pages[0].Find("Beta 2");
  ASSERT_TRUE(alpha && beta);
  // Text rectangles are relative to their cell: 100 + 5 puts both runs at x = 105.
  EXPECT_EQ(kCell.left + textRect.left, alpha->x);
  EXPECT_EQ(kCell.left + textRect.left, beta->x);
  // The baseline lies inside the text's line.
  EXPECT_GT(alpha->y, kCell.top + textRect.top);
  // With the cell top at 10 and the text top at 6, the baseline must lie above 16 and at most one
  // line height further down.
  EXPECT_LE(alpha->y, kCell.top + textRect.top + font->lineHeight);
  // The second row starts below the first one's height and space after.
  EXPECT_EQ(alpha->y + 100 + 20, beta->y);
  ASSERT_TRUE(pages[1].Find("Gamma"));
  EXPECT_FALSE(pages[1].Find("Alpha 1"));

  // Width 2 on four sides: three lines on each, growing into the cell.
  std::vector<PsLine> expected;
  // For i = 0, 1, 2 the bottom lines lie at y = 80, 79, 78 and the top ones at 10, 11, 12; the
  // right ones at x = 900, 899, 898 and the left ones at 100, 101, 102. Each line keeps the cell's
  // full length, which makes twelve lines in all.
  for (int i = 0; i < 3; i++) {
    expected.push_back({kCell.left, kCell.bottom - i, kCell.right, kCell.bottom - i});
    expected.push_back({kCell.left, kCell.top + i, kCell.right, kCell.top + i});
    expected.push_back({kCell.right - i, kCell.top, kCell.right - i, kCell.bottom});
    expected.push_back({kCell.left + i, kCell.top, kCell.left + i, kCell.bottom});
  }
  std::vector<PsLine> lines = pages[0].lines;
  // Both lists are sorted, so the order in which the borders are drawn does not matter.
  std::sort(expected.begin(), expected.end());
  std::sort(lines.begin(), lines.end());
  EXPECT_EQ(expected, lines);
  EXPECT_TRUE(pages[1].lines.empty());
}

TEST(PrinterJob, CancelledDialogFailsWithItsOwnMessage) {
  TestPrinter device(TestName(), kLetter300);
  ASSERT_TRUE(device.Installed()) << device.Problem();
  QX_Printer printer;
  QX_Status status;
  // The helper's own result is still true here; the cancelled dialog shows in the status.
  ASSERT_TRUE(StartDocAnswering(printer, status, IDCANCEL));
  EXPECT_STREQ("Printing cancelled.", status.Description().c_str());
  EXPECT_TRUE(printer.GetDeviceContext() == nullptr);
  EXPECT_EQ(0, printer.Fonts().Count());
  // Ending a job that did not start must leave the first message in place.
  printer.EndDoc(status);
  EXPECT_STREQ("Printing cancelled.", status.Description().c_str());
}

// Takes a job through a layout error and checks that its device context and fonts are gone, then
// runs a second job on the same printer to show that it can still be used.
TEST(PrinterJob, FailedRunLeavesNoJobContextOrFontsBehind) {
  TestPrinter device(TestName(), kLetter300);
  ASSERT_TRUE(device.Installed()) << device.Problem();
  // Kept outside the block so that the handles can still be tested once the printer object is
  // destroyed.
  std::vector<HFONT> fonts;
  {
    QX_Printer printer;
    QX_Status status;
    ASSERT_TRUE(StartDocAnswering(printer, status));
    ASSERT_TRUE(status.Ok()) << status.Description().c_str();
    // Copied now, because GetDeviceContext returns null after EndDoc.
    const HDC dc = printer.GetDeviceContext();
    for (int32_t i = 0; i < printer.Fonts().Count(); i++) fonts.push_back(printer.Fonts().GetAt(i).mHfont);
    ASSERT_EQ(10u, fonts.size());
    printer.NewPage(status);
    // A layout that asks for a size the printer does not offer.
    EXPECT_EQ(nullptr, printer.Fonts().FindFont(status, "Courier", 9));
    // EndDoc gets a status that has already failed: it must still release the context, and the
    // font message must survive it.
    printer.EndDoc(status);
    EXPECT_STREQ("Could not find font Courier in size 9", status.Description().c_str());
    EXPECT_EQ(0u, GetObjectType(dc));
    EXPECT_TRUE(printer.GetDeviceContext() == nullptr);
  }
  // GetObjectType returns 0 for a handle that no longer names a GDI object.
  for (HFONT font : fonts) EXPECT_EQ(0u, GetObjectType(font));
  // glyphshow is a PostScript operator that paints a glyph, so its absence shows that the failed
  // run printed no text.
  EXPECT_EQ(std::string::npos, device.Output().find("glyphshow"));

  QX_Printer next;
  QX_Status status;
  ASSERT_TRUE(StartDocAnswering(next, status));
  const QX_PrintFont* font = next.Fonts().FindFont(status, "Courier", 10);
  ASSERT_TRUE(font != nullptr);
  QX_PrintTable table;
  table.rows.Add(MakeRow(100, 0, kCell, MakeText("Next job", QX_Rect(0, 0, 500, font->lineHeight), font)));
  next.NewPage(status);
  next.PrintPrintTable(status, table);
  next.EndDoc(status);
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  std::vector<PsPage> pages = ReadPostScript(device.Output());
  // A single page means that nothing of the failed run is mixed into this output.
  ASSERT_EQ(1u, pages.size());
  EXPECT_TRUE(pages[0].Find("Next job"));
}
