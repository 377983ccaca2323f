// Rows of dashes that fill the width they are given, measured on a bitmap.
#include "AP_SmallLayoutPrint.h"
#include "DibCanvas.h"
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
    // The count rounds up, so the last dash may run past the width: 20 * dash + 3 leaves 20 * dash
    // + 1 units and takes 21. A room of 0 or of -2 units still gives one dash.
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
  // A font made by default rather than found in the printer's table; 200 units would hold at least
  // one dash, so an empty bar shows the failure.
  const QX_PrintFont unusable;
  EXPECT_TRUE(printer.SeparatorBar(status, 200, unusable).IsEmpty());
  EXPECT_FALSE(status.Ok());
}
