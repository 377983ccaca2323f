// The bands of a full-page layout, built on a bitmap 1000 units wide with the
// document's values given by the test.
#include "AP_LargeLayoutPrint.h"
#include "DibCanvas.h"
#include "ValuesPrinter.h"
#include "QXXML_Document.h"
#include "QX_Path.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {
// Builds print tables from a layout text and checks their geometry, borders and texts without
// needing a printer. A helper object ties a bitmap canvas, a printer fed with fixed values and the
// parsed layout together, and builds the bands in its constructor, so each test starts from a
// finished table. Expected heights are worked out from the printer's own fonts, while widths
// follow from percentages of 1000 units. One test also prints a row and looks at where the ink
// falls.
typedef PrintValues Values;

// The five bands become seven rows: 0 and 1 are the free bands, 2 and 3 the grid's titles and
// values, 4 and 5 the line titles and the lines, 6 the totals. The tests address rows by these
// numbers, so adding a band shifts them.
const char* const kLayout =
    "<Layout Type='INVOICE'>"
    " <DocHeader SpaceAfter='7'>"
    "  <Column Width='30' Outline='2'>"
    "   <Field Fontsize='12' Typeface='Times New Roman' Source='CompanyName'/>"
    "   <Label Fontsize='10' Typeface='Courier' Text='Invoice'/>"
    "  </Column>"
    "  <Column Width='30' Outline='2' Split='40'>"
    "   <Field Fontsize='10' Typeface='Courier' Label='No.' Source='Number'/>"
    "  </Column>"
    "  <Column Width='20' Outline='0'><Blank Fontsize='8' Typeface='Courier'/></Column>"
    " </DocHeader>"
    " <Second SpaceAfter='0'><Column Width='50'><Label Fontsize='8' Typeface='Courier' Text='x'/></Column></Second>"
    " <Grid SpaceAfter='5'><Row Fontsize='10' Typeface='Courier' Outline='1'>"
    "  <Column Width='40' Label='Date' Source='Date'/><Column Width='40' Label='Terms' Source='TERM'/>"
    " </Row></Grid>"
    " <Lines Fontsize='10' Typeface='Times New Roman' Outline='1'>"
    "  <Column Width='50' Label='Description' Source='Desc'/>"
    "  <Column Width='15' Justify='right' Label='Qty' Source='Qty'/>"
    "  <Column Width='15' Justify='Right' Label='Amount' Source='Amount'/>"
    " </Lines>"
    " <Totals><Entries Left='60' Right='85'>"
    "  <Entry Fontsize='10' Typeface='Courier' Label='Total' Source='Total'/>"
    "  <Entry Fontsize='10' Typeface='Courier' Label='Credit' Source='Credit'/>"
    " </Entries></Totals>"
    "</Layout>";

// Total and Credit differ only by the minus sign, which lets the totals test tell an amount pushed
// to the right edge from one that starts at the left of its cell.
const Values kHeader = {{"CompanyName", "Acme Trading"}, {"Number", "1001"}, {"Date", "05 Mar 2004"},
                        {"TERM", "Net 30"},           {"Total", "12.50"},  {"Credit", "-12.50"}};
const std::vector<Values> kLines = {
    {{"Desc", "A description long enough to wrap over more than one line of its column, so that the "
      "line below it has to move down by the whole height that the wrapped text takes"},
     {"Qty", "2"},
     {"Amount", "10.00"}},
    {{"Desc", "Short"}, {"Qty", "1"}, {"Amount", "2.50"}}};

// Construction does the whole build, and the outcome is left in status for the test to check. The
// canvas is declared before the printer and so outlives it.
struct Built {
  DibCanvas canvas{1100, 1400};
  ValuesPrinter<AP_LargeLayoutPrint> printer;
  QXXML::Document layout;
  QX_Status status;

  explicit Built(const char* text = kLayout, const std::vector<Values>& lines = kLines)
      : printer(kHeader, lines) {
    // The canvas and the printable width are set before the bands are built, since text measuring
    // and column widths depend on them.
    printer.UseCanvas(canvas, 1000);
    layout.Parse(text);
    // A text without a root or a DocHeader builds nothing here, so tests that expect a table check
    // the row count or the status first.
    QXXML::Node* header = layout.Root() ? layout.Root()->FindNode("DocHeader") : nullptr;
    if (header) printer.BuildBands(status, *header);
  }
  QX_PrintRow& Row(int index) { return *printer.Table().rows.GetAt(index); }
  QX_PrintCell& Cell(int row, int cell) { return *Row(row).cells.GetAt(cell); }
  // Asks the same printer for the font it lays out with, so expected heights hold whatever the
  // real line height is. The face and size must be ones the printer can find, because the result
  // is used directly.
  int32_t LineHeight(const char* face, int32_t size) {
    QX_Status found;
    return printer.Fonts().FindFont(found, face, size)->lineHeight;
  }
};
}  // namespace

TEST(LargeLayout, FreeBandCellsSideBySideShareTheirBorderAndHeight) {
  Built built;
  ASSERT_TRUE(built.status.Ok()) << built.status.Description().c_str();
  ASSERT_EQ(7, built.printer.Table().rows.Count());
  QX_PrintRow& band = built.Row(0);
  EXPECT_EQ(AP_LargeLayoutPrint::kKindFreeBand, band.kind);
  EXPECT_EQ(AP_LargeLayoutPrint::kKindSecondFreeBand, built.Row(1).kind);
  EXPECT_EQ(7, band.spaceAfter);
  ASSERT_EQ(3, band.cells.Count());
  QX_PrintCell& first = built.Cell(0, 0);
  QX_PrintCell& second = built.Cell(0, 1);
  EXPECT_TRUE(first.leftBorder && first.topBorder && first.bottomBorder && first.rightBorder);
  // The neighbour's right border already stands between the two cells; a left border here would
  // draw the line twice.
  EXPECT_FALSE(second.leftBorder);
  EXPECT_TRUE(second.topBorder && second.bottomBorder && second.rightBorder);
  EXPECT_FALSE(built.Cell(0, 2).leftBorder || built.Cell(0, 2).topBorder);
  EXPECT_EQ(0, first.rect.left);
  EXPECT_EQ(300, first.rect.right);
  EXPECT_EQ(300, second.rect.left);
  EXPECT_EQ(600, second.rect.right);

  // Two lines below a top border of 2 each, then the bottom border.
  const int32_t lh12 = built.LineHeight("Times New Roman", 12), lh10 = built.LineHeight("Courier", 10);
  EXPECT_EQ(2 + lh12 + 2 + lh10 + 2, first.rect.bottom);
  EXPECT_EQ(first.rect.bottom, band.rect.Height());
  // Each cell takes the height of the tallest one, even the third, which has neither border nor
  // text.
  for (int i = 0; i < 3; i++) EXPECT_EQ(band.rect.Height(), built.Cell(0, i).rect.bottom) << i;

  ASSERT_EQ(2, first.texts.Count());
  EXPECT_STREQ("Acme Trading", first.texts.GetAt(0)->text.c_str());
  EXPECT_EQ(2 + 2, first.texts.GetAt(0)->rect.left);
  EXPECT_EQ(2, first.texts.GetAt(0)->rect.top);
  EXPECT_EQ(2 + lh12 + 2, first.texts.GetAt(1)->rect.top);
  // A label with a split of 40% of 300, the value after it.
  ASSERT_EQ(2, second.texts.Count());
  EXPECT_STREQ("No.", second.texts.GetAt(0)->text.c_str());
  // This cell has no left border of its own, so its text starts at 2, whereas the first cell's
  // starts at 2 + 2 = 4.
  EXPECT_EQ(2, second.texts.GetAt(0)->rect.left);
  // 40% of 300 is 120. The label runs from 2 to 118 and the value starts at 124, which leaves a
  // gap around the split.
  EXPECT_EQ(120 - 4, second.texts.GetAt(0)->rect.Width());
  EXPECT_STREQ("1001", second.texts.GetAt(1)->text.c_str());
  EXPECT_EQ(120 + 4, second.texts.GetAt(1)->rect.left);
  EXPECT_EQ(0, built.Cell(0, 2).texts.Count());
}

TEST(LargeLayout, GridAndLineBandsStackTheirRows) {
  Built built;
  ASSERT_TRUE(built.status.Ok()) << built.status.Description().c_str();
  const int32_t lh = built.LineHeight("Courier", 10);
  QX_PrintRow& titles = built.Row(2);
  QX_PrintRow& values = built.Row(3);
  // The outline is 1 wide. The title row adds only its top border, and the value row adds top and
  // bottom, so the line between the two rows is counted once.
  EXPECT_EQ(lh + 1, titles.rect.Height());
  EXPECT_EQ(lh + 2, values.rect.Height());
  EXPECT_EQ(5, values.spaceAfter);
  EXPECT_TRUE(built.Cell(3, 1).rightBorder && built.Cell(2, 1).rightBorder);
  EXPECT_FALSE(built.Cell(3, 0).rightBorder || built.Cell(2, 0).bottomBorder);
  EXPECT_TRUE(built.Cell(3, 0).bottomBorder && built.Cell(3, 1).bottomBorder);
  EXPECT_STREQ("Net 30", built.Cell(3, 1).texts.GetAt(0)->text.c_str());

  QX_PrintRow& lineTitles = built.Row(4);
  QX_PrintRow& lines = built.Row(5);
  EXPECT_EQ(AP_LargeLayoutPrint::kKindLines, lines.kind);
  EXPECT_TRUE(lines.repeat);
  // The Lines element gives no SpaceAfter, so 10 is what the band takes without one.
  EXPECT_EQ(10, lines.spaceAfter);
  ASSERT_EQ(3, lineTitles.cells.Count());
  // The lines share one row with a flat list of cells: two lines of three columns make six, and
  // column i of the second line is cell 3 + i.
  ASSERT_EQ(6, lines.cells.Count());
  // Only "Right" exactly right-justifies.
  EXPECT_EQ(QX_PrintText::kJustifyLeft, built.Cell(5, 1).texts.GetAt(0)->justify);
  EXPECT_EQ(QX_PrintText::kJustifyRight, built.Cell(5, 2).texts.GetAt(0)->justify);
  EXPECT_EQ(QX_PrintText::kJustifyRight, lineTitles.cells.GetAt(2)->texts.GetAt(0)->justify);

  // The wrapped description makes the first line as tall as its text needs
  // at the text's own width, and pushes the second line down by all of it.
  const int32_t lhTimes = built.LineHeight("Times New Roman", 10);
  QX_PrintCell& description = built.Cell(5, 0);
  const QX_PrintText& text = *description.texts.GetAt(0);
  // The column is 500 wide; the border takes 1 and another 6 are kept free, which leaves 493 for
  // the text. Wrapping has to be measured at this width.
  EXPECT_EQ(500 - 1 - 6, text.rect.Width());
  EXPECT_GT(text.rect.Height(), lhTimes);
  EXPECT_EQ(text.rect.Height(), description.rect.Height());
  for (int i = 0; i < 3; i++) {
    EXPECT_EQ(description.rect.Height(), built.Cell(5, i).rect.Height()) << i;
    EXPECT_EQ(description.rect.bottom, built.Cell(5, 3 + i).rect.top) << i;
    EXPECT_FALSE(built.Cell(5, i).bottomBorder);
    EXPECT_TRUE(built.Cell(5, 3 + i).bottomBorder);
  }
  EXPECT_TRUE(built.Cell(5, 2).rightBorder && built.Cell(5, 5).rightBorder);
  // The row ends 1 below its last cells, which is the bottom border carried by the second line
  // alone.
  EXPECT_EQ(built.Cell(5, 5).rect.bottom + 1, lines.rect.Height());
}

TEST(LargeLayout, ALineCellIsMeasuredAtItsTextsWidth) {
  // A description a little wider than its text's width (500 - 1 - 6) but
  // narrower than its column (500): it wraps only where it is drawn.
  std::string description;
  {
    // A separate build serves only to measure with the printer's own font, so that the text can be
    // sized before the table under test is made.
    Built measuring;
    const QX_PrintFont* font = measuring.printer.Fonts().FindFont(measuring.status, "Times New Roman", 10);
    description = "Words that fill the column nearly to its right edge before the last one grows ";
    while (measuring.printer.MeasureTextWidth(measuring.status, description.c_str(), *font) <= 493) description += "i";
    // The loop stops at the first width above 493. This makes sure the last letter did not carry
    // it past 500, since only a width from 494 to 500 tells the two ways of measuring apart.
    ASSERT_LE(measuring.printer.MeasureTextWidth(measuring.status, description.c_str(), *font), 500);
  }
  Built built(kLayout, {{{"Desc", description}}, {{"Desc", "Next"}}});
  ASSERT_TRUE(built.status.Ok()) << built.status.Description().c_str();
  const QX_PrintCell& first = built.Cell(5, 0);
  const QX_PrintCell& next = built.Cell(5, 3);
  EXPECT_EQ(first.texts.GetAt(0)->rect.Height(), first.rect.Height());
  // Taller than one line proves that the text wrapped. Measured at the full column width it would
  // have counted as a single line, and the next one would overlap it.
  EXPECT_GT(first.rect.Height(), built.LineHeight("Times New Roman", 10));
  EXPECT_EQ(first.rect.bottom, next.rect.top);
}

TEST(LargeLayout, TotalsLineUpAmountsOnTheRight) {
  Built built;
  ASSERT_TRUE(built.status.Ok()) << built.status.Description().c_str();
  QX_PrintRow& totals = built.Row(6);
  EXPECT_EQ(AP_LargeLayoutPrint::kKindTotals, totals.kind);
  // Two entries, each a label cell and a value cell, so cells 2 and 3 belong to the second entry.
  ASSERT_EQ(4, totals.cells.Count());
  const int32_t lh = built.LineHeight("Courier", 10);
  EXPECT_EQ(2 * lh, totals.rect.Height());
  // Left and Right are percentages of the 1000 units: 60 puts the labels at 600 and 85 puts the
  // values at 850, from where they run to the right edge.
  EXPECT_EQ(600, built.Cell(6, 0).rect.left);
  EXPECT_EQ(850, built.Cell(6, 1).rect.left);
  EXPECT_EQ(1000, built.Cell(6, 1).rect.right);
  EXPECT_EQ(lh, built.Cell(6, 2).rect.top);

  // Printed alone: "12.50" ends at the printable width, "-12.50" starts
  // where the values start.
  QX_PrintTable alone;
  alone.rows.Add(QX_Ref<QX_PrintRow>(&totals));
  built.printer.PrintPrintTable(built.status, alone);
  ASSERT_TRUE(built.status.Ok());
  // The strip starts at 820, a little before the values, so ink that begins too early would be
  // seen, and it runs on to 1100 to catch ink beyond the printable width.
  const int first = built.canvas.InkBounds(RECT{820, 0, 1100, lh}).right;
  EXPECT_LE(first, 1000);
  EXPECT_GE(first, 996);
  const RECT second = built.canvas.InkBounds(RECT{820, lh, 1100, 2 * lh});
  EXPECT_GE(second.left, 850);
  EXPECT_LE(second.left, 854);
  // Ending well short of 1000 shows that the negative amount is not pushed to the right edge as
  // the positive one is.
  EXPECT_LT(second.right, 960);
}

TEST(LargeLayout, LayoutsThatCannotBeBuiltFailWithTheirReason) {
  struct Case {
    const char* what;
    std::string layout;
    // The first three layouts fail on their structure, through a missing fifth element or a grid
    // or totals element without a child. The last is complete in structure and fails only on a
    // font size that is not available.
    const char* message;
  } const cases[] = {
      {"four elements", "<L><DocHeader/><B/><G><R/></G><Lines/></L>", "Xml layout file Corrupt"},
      {"grid without a child", "<L><DocHeader/><B/><G/><Lines/><T><R/></T></L>", "Xml layout file Corrupt"},
      {"totals without a child", "<L><DocHeader/><B/><G><R/></G><Lines/><T/></L>", "Xml layout file Corrupt"},
      {"size 9",
       "<L><DocHeader><C Width='10'><Label Fontsize='9' Typeface='Times New Roman' Text='x'/></C></DocHeader>"
       "<B/><G><R/></G><Lines/><T><R/></T></L>",
       "Could not find font Times New Roman in size 9"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Built built(c.layout.c_str());
    EXPECT_STREQ(c.message, built.status.Description().c_str());
  }
}
