// Texts drawn on a bitmap, read back pixel by pixel.
#include "DibCanvas.h"
#include "PrintTables.h"
#include "QX_Printer.h"

#include <gtest/gtest.h>

namespace {
const char* const kShort = "Total";
// Too wide for kWidth in the font used here, so it has to either wrap or run past the edge.
const char* const kLong = "The quick brown fox jumps over the lazy dog again";
// Not at zero, so a text printed without adding the origin would miss the expected rectangle.
const QX_Point kOrigin(40, 30);
const int kWidth = 200;

// The ink and the rectangle are both in canvas pixels and can be compared directly.
struct Drawn {
  RECT ink;
  int lines;
  QX_Rect rect;  // where the text was placed on the canvas
  QX_String alignment;
};

// Prints one text of the given justification into a rectangle kWidth wide
// and extra units taller than a line of Times New Roman 12.
Drawn Draw(const char* text, int justify, int extra) {
  DibCanvas canvas(600, 300);
  Drawn drawn;
  {
    QX_Printer printer;
    printer.SetDeviceContext(canvas.HandOver());
    QX_Status status;
    printer.Fonts().Build(status, printer.GetDeviceContext());
    const QX_PrintFont* font = printer.Fonts().FindFont(status, "Times New Roman", 12);
    EXPECT_TRUE(font != nullptr);
    if (!font) return drawn;
    // The text's own rectangle starts at 0,0, and PrintText shifts it by kOrigin. On the canvas it
    // therefore spans x from 40 to 240, which is what drawn.rect holds.
    QX_Ref<QX_PrintText> printed = MakeText(text, QX_Rect(0, 0, kWidth, font->lineHeight + extra), font, justify);
    printer.PrintText(status, *printed, kOrigin);
    EXPECT_TRUE(status.Ok()) << status.Description().c_str();
    drawn.rect = QX_Rect(kOrigin, kWidth, font->lineHeight + extra);
    drawn.alignment = printer.GetAlignment();
    // Read while the printer still exists. The bands are searched over the full canvas width of
    // 600, so a line that runs out of the rectangle is counted too.
    drawn.ink = canvas.InkBounds();
    drawn.lines = canvas.InkBands(0, 600);
  }
  return drawn;
}
}  // namespace

TEST(TextDrawing, OneLineTextsAlignOnTheirEdge) {
  const Drawn left = Draw(kShort, QX_PrintText::kJustifyLeft, 0);
  EXPECT_GE(left.ink.left, left.rect.left);
  // A glyph need not begin exactly at its drawing position, so a few pixels of space are allowed.
  EXPECT_LE(left.ink.left, left.rect.left + 3);
  EXPECT_EQ(1, left.lines);

  const Drawn right = Draw(kShort, QX_PrintText::kJustifyRight, 0);
  EXPECT_LE(right.ink.right, right.rect.right);
  EXPECT_GE(right.ink.right, right.rect.right - 3);
  // The ink must start beyond the middle, x = 140. A left-aligned text could not meet this,
  // whatever its width.
  EXPECT_GT(right.ink.left, right.rect.left + kWidth / 2);
  EXPECT_EQ(1, right.lines);
  // Right-justified printing must not leave its alignment behind, or the next text would be placed
  // wrongly.
  EXPECT_STREQ("Left", right.alignment.c_str());
}

TEST(TextDrawing, ALongTextWrapsOnlyInARectTallerThanOneLine) {
  // A single extra unit of height decides: at exactly lineHeight the text stays on one line, at
  // lineHeight + 1 it wraps.
  struct Case {
    int justify, extra;
    bool wraps;
  } const cases[] = {{QX_PrintText::kJustifyLeft, 0, false},
                     {QX_PrintText::kJustifyLeft, 1, true},
                     {QX_PrintText::kJustifyRight, 1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "justify " << c.justify << ", extra " << c.extra);
    const Drawn drawn = Draw(kLong, c.justify, c.extra);
    EXPECT_STREQ("Left", drawn.alignment.c_str());
    if (!c.wraps) {
      // One line, running past the rectangle: nothing clips it.
      EXPECT_EQ(1, drawn.lines);
      EXPECT_GT(drawn.ink.right, drawn.rect.right);
      continue;
    }
    EXPECT_GT(drawn.lines, 1);
    EXPECT_GE(drawn.ink.left, drawn.rect.left);
    EXPECT_LE(drawn.ink.right, drawn.rect.right);
    if (c.justify == QX_PrintText::kJustifyRight) {
      // The widest of the wrapped lines sets this edge, so it has to reach the right side of the
      // rectangle.
      EXPECT_GE(drawn.ink.right, drawn.rect.right - 3);
    }
  }
}

TEST(TextDrawing, MeasuresMatchWhatIsDrawn) {
  DibCanvas canvas(600, 300);
  QX_Printer printer;
  printer.SetDeviceContext(canvas.HandOver());
  QX_Status status;
  printer.Fonts().Build(status, printer.GetDeviceContext());
  const QX_PrintFont* font = printer.Fonts().FindFont(status, "Times New Roman", 12);
  ASSERT_TRUE(font != nullptr);

  const int32_t width = printer.MeasureTextWidth(status, kShort, *font);
  // Drawn from x = 0, so the right edge of the ink is itself the drawn width and can be held
  // against the measured one.
  printer.DrawTextInRect(status, kShort, QX_Rect(0, 0, 300, font->lineHeight), false, QX_PrintText::kJustifyLeft,
                         *font);
  const RECT ink = canvas.InkBounds();
  EXPECT_NEAR(ink.right, width, 3);

  // At 5000 wide the text fits on one line, which gives the height of a single line. Both
  // rectangles are only 10 high, so the height returned for the narrow one must follow from its
  // width, not from its own height.
  const int32_t oneLine = printer.MeasureTextHeight(status, kLong, *font, QX_Rect(0, 0, 5000, 10));
  const int32_t wrapped = printer.MeasureTextHeight(status, kLong, *font, QX_Rect(0, 0, kWidth, 10));
  EXPECT_GT(oneLine, 0);
  EXPECT_LE(oneLine, font->lineHeight);
  // The text needs three or four lines at this width.
  EXPECT_GE(wrapped, 3 * oneLine);
  // Wrapped height must be a whole number of lines, with no extra spacing between them.
  EXPECT_EQ(0, wrapped % oneLine);
  EXPECT_TRUE(status.Ok());

  // A default-constructed font was never built for a device. Measuring with it must give 0 and
  // report the failure through the status.
  QX_PrintFont missing;
  EXPECT_EQ(0, printer.MeasureTextWidth(status, kShort, missing));
  EXPECT_FALSE(status.Ok());
}
