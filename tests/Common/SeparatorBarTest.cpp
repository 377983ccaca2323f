// Rows of dashes that fill the width they are given, measured on a bitmap.
#include "AP_SmallLayoutPrint.h"
#include "DibCanvas.h"
#include "QXXML_Document.h"
#include "ValuesPrinter.h"

#include <gtest/gtest.h>

namespace {
struct CanvasPrinter : ValuesPrinter<AP_SmallLayoutPrint> {
  explicit CanvasPrinter(DibCanvas& canvas) : ValuesPrinter({}, {}) { UseCanvas(canvas, 1000); }
};
}  // namespace

TEST(SeparatorBar, CountsDashesUpToTheWidth) {
  DibCanvas canvas(100, 100);
  CanvasPrinter printer(canvas);
  QX_Status status;
  const QX_PrintFont& font = *printer.Fonts().FindFont(status, "Courier", 10);
  const int32_t dash = printer.MeasureTextWidth(status, "-", font);
  ASSERT_GT(dash, 0);
  // A cell without borders leaves 2 units before its text.
  struct Case {
    int32_t cellWidth;
    int dashes;
  } const cases[] = {{20 * dash + 2, 20}, {20 * dash + 3, 21}, {2, 1}, {0, 1}};
  for (const Case& c : cases) {
    const QX_String bar = printer.SeparatorBar(status, c.cellWidth - 2, font);
    EXPECT_TRUE(status.Ok());
    EXPECT_EQ(c.dashes, bar.Length()) << c.cellWidth;
    EXPECT_EQ(std::string(c.dashes, '-'), bar.c_str());
  }
}

TEST(SeparatorBar, AFontThatCannotBeSelectedEndsTheBar) {
  DibCanvas canvas(100, 100);
  CanvasPrinter printer(canvas);
  QX_Status status;
  const QX_PrintFont unusable;
  EXPECT_TRUE(printer.SeparatorBar(status, 200, unusable).IsEmpty());
  EXPECT_FALSE(status.Ok());
}

TEST(SeparatorBar, AReceiptCellOfTheWholeWidthHoldsAsManyDashesAsItsTextNeeds) {
  int32_t dash = 0;
  {
    DibCanvas canvas(100, 100);
    CanvasPrinter measuring(canvas);
    QX_Status status;
    dash = measuring.MeasureTextWidth(status, "-", *measuring.Fonts().FindFont(status, "Courier", 10));
  }
  ASSERT_GT(dash, 0);
  QXXML::Document layout;
  layout.Parse(
      "<L><DocHeader><C Width='100' Outline='0'><SeparatorBar Fontsize='10' Typeface='Courier'/></C></DocHeader>"
      "<B/><G/><Lines Fontsize='10' Typeface='Courier' NoTitleRow='1'/><T><R/></T></L>");
  // A borderless cell starts its text 2 units in.
  const struct {
    int32_t cellWidth;
    int dashes;
  } cases[] = {{20 * dash + 2, 20}, {20 * dash + 3, 21}};
  for (const auto& c : cases) {
    DibCanvas canvas(100, 100);
    ValuesPrinter<AP_SmallLayoutPrint> printer({}, {});
    printer.UseCanvas(canvas, c.cellWidth);
    QX_Status status;
    printer.BuildBands(status, *layout.Root()->FindNode("DocHeader"));
    ASSERT_TRUE(status.Ok()) << status.Description().c_str();
    const QX_PrintCell& cell = *printer.Table().rows.GetAt(0)->cells.GetAt(0);
    EXPECT_EQ(c.cellWidth, cell.rect.Width());
    EXPECT_EQ(std::string(c.dashes, '-'), cell.texts.GetAt(0)->text.c_str()) << c.cellWidth;
  }
}
