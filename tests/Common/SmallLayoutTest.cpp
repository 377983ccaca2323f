// The bands of a receipt layout, built on a bitmap 1000 units wide with the
// document's values given by the test: every band is a stack of lines.
#include "AP_SmallLayoutPrint.h"
#include "DibCanvas.h"
#include "QXXML_Document.h"
#include "ValuesPrinter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
const char* const kFont = "Fontsize='10' Typeface='Courier'";

// A whole layout around the parts a test is about.
std::string Layout(const std::string& header, const std::string& lines, const std::string& totals,
                   const std::string& grid = "<Grid/>") {
  // The band builder expects five parts in this order; Second is always empty here, and the grid
  // is empty unless a test passes one. Totals has to hold a child, and its Left and Right put an
  // entry's label at 0 and its value at 500 of the 1000 units.
  return "<Layout Type='INVOICE'>" + header + "<Second/>" + grid + lines + "<Totals><Entries Left='0' Right='50'>" +
         totals + "</Entries></Totals></Layout>";
}

std::string Label(const std::string& width, const std::string& text) {
  return "<Column Width='" + width + "' Outline='0'><Label " + kFont + " Text='" + text + "'/></Column>";
}

const PrintValues kDocument = {{"Number", "1001"}, {"SubTotal", "12.50"}, {"Tax", "1.03"}, {"Total", "13.53"}};
const std::vector<PrintValues> kTwoLines = {{{"Desc", "Widget"}, {"Qty", "2"}, {"Price", "2.00"}, {"Amount", "4.00"}},
                                           {{"Desc", "Gadget"}, {"Qty", "1"}, {"Price", "8.50"}, {"Amount", "8.50"}}};

// Builds the bands once in the constructor and keeps everything they were built from, so a test
// reads finished rows or, on failure, the status.
struct Built {
  DibCanvas canvas{1000, 1000};
  ValuesPrinter<AP_SmallLayoutPrint> printer;
  QXXML::Document layout;
  QX_Status status;

  explicit Built(const std::string& text, const std::vector<PrintValues>& lines = kTwoLines)
      : printer(kDocument, lines) {
    printer.UseCanvas(canvas, 1000);
    layout.Parse(text.c_str());
    QXXML::Node* header = layout.Root() ? layout.Root()->FindNode("DocHeader") : nullptr;
    if (header) printer.BuildBands(status, *header);
  }
  QX_PrintRow& Row(int index) { return *printer.Table().rows.GetAt(index); }
  // Takes a status of its own, so looking up a font leaves the one under test alone. The font has
  // to exist, since the result is dereferenced.
  const QX_PrintFont& Font(const char* face, int32_t size) {
    QX_Status found;
    return *printer.Fonts().FindFont(found, face, size);
  }
  // The height a one-line text takes in a line cell.
  int32_t LineCellHeight(const char* face, int32_t size) {
    // Cells of the document's lines are as high as their measured text, where the other bands use
    // the font's lineHeight; an expected height must come from the matching one.
    return printer.MeasureTextHeight(status, "Xy", Font(face, size), QX_Rect(0, 0, 500, 0));
  }
};

// Five layout parts give seven rows, because the grid and the lines each have a row of titles and
// a row of values: 2 and 3 are the grid's. A part that prints nothing still keeps its row, so
// these indexes do not shift.
enum { kRowHeader = 0, kRowLineTitles = 4, kRowLines = 5, kRowTotals = 6 };
}  // namespace

// Widths are percentages of the 1000 units. The left of a column or field is the sum of the widths
// before it and goes back to 0 once they fill the paper, whether or not the cell opens a new line.
TEST(SmallLayout, EachCellOpensALineUnlessItJoinsTheOneBefore) {
  const std::string lines4 =
      "<Lines NoTitleRow='1' " + std::string(kFont) + " Outline='0'>"
      "<Field Width='100' Source='Desc'/><Field Width='30' Source='Qty'/>"
      "<Field Width='35' Adjust='1' Source='Price'/><Field Width='35' Adjust='1' Justify='Right' Source='Amount'/>"
      "</Lines>";
  // The amount joins a line that is already full, so both cells lie at 0 and cover each other,
  // with the amount justified to the right.
  const std::string lines2 = "<Lines NoTitleRow='1' " + std::string(kFont) +
                             " Outline='0'><Field Width='100' Source='Desc'/>"
                             "<Field Width='100' Adjust='yes' Justify='Right' Source='Amount'/></Lines>";
  // Other is neither a field nor a label and gives no cell; the label is repeated for every
  // document line.
  const std::string labelled = "<Lines NoTitleRow='1' " + std::string(kFont) +
                               " Outline='0'><Label Width='20' Text='Item:'/><Field Width='80' Adjust='1' "
                               "Source='Desc'/><Other Width='10'/></Lines>";
  const std::string noLines = "<Lines NoTitleRow='1' " + std::string(kFont) + "/>";
  const std::string total = "<Entry " + std::string(kFont) + " Label='Total' Source='Total'/>";
  const std::string totals = "<Entry " + std::string(kFont) + " Label='Subtotal' Source='SubTotal'/>" + "<Entry " +
                             kFont + " Adjust='false' Label='Tax' Source='Tax'/>" + "<SeparatorBar " + kFont +
                             "/><Entry " + kFont + " Adjust='False' Label='Total' Source='Total'/>";
  struct Case {
    const char* what;
    std::string layout;
    int row;
    std::vector<int> lineOfCell;
    std::vector<int> left;
    // Null where the text is a separator bar, whose length depends on the font.
    std::vector<const char*> text;
  } const cases[] = {
      {"two free columns of 50",
       Layout("<DocHeader>" + Label("50", "a") + Label("50", "b") + "</DocHeader>", noLines, total),
       kRowHeader,
       {0, 1},
       {0, 500},
       {"a", "b"}},
      {"two free columns of 100",
       Layout("<DocHeader>" + Label("100", "a") + Label("100", "b") + Label("40", "c") + "</DocHeader>", noLines,
              total),
       kRowHeader,
       {0, 1, 2},
       {0, 0, 0},
       {"a", "b", "c"}},
      {"description over quantity and two adjusted columns",
       Layout("<DocHeader/>", lines4, total),
       kRowLines,
       {0, 1, 1, 1, 2, 3, 3, 3},
       {0, 0, 300, 650, 0, 0, 300, 650},
       {"Widget", "2", "2.00", "4.00", "Gadget", "1", "8.50", "8.50"}},
      {"description and adjusted amount, both 100",
       Layout("<DocHeader/>", lines2, total),
       kRowLines,
       {0, 0, 1, 1},
       {0, 0, 0, 0},
       {"Widget", "4.00", "Gadget", "8.50"}},
      {"a label on every line",
       Layout("<DocHeader/>", labelled, total),
       kRowLines,
       {0, 0, 1, 1},
       {0, 200, 0, 200},
       {"Item:", "Widget", "Item:", "Gadget"}},
      {"totals",
       Layout("<DocHeader/>", noLines, totals),
       kRowTotals,
       {0, 1, 1, 1, 2, 3, 4},
       {0, 500, 0, 500, 0, 0, 500},
       {"Subtotal", "12.50", "Tax", "1.03", nullptr, "Total", "13.53"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Built built(c.layout);
    ASSERT_TRUE(built.status.Ok()) << built.status.Description().c_str();
    ASSERT_EQ(7, built.printer.Table().rows.Count());
    QX_PrintRow& row = built.Row(c.row);
    // Every line of these bands is one line of Courier 10 high.
    const int32_t line = c.row == kRowLines ? built.LineCellHeight("Courier", 10) : built.Font("Courier", 10).lineHeight;
    ASSERT_EQ(static_cast<int32_t>(c.lineOfCell.size()), row.cells.Count());
    for (size_t i = 0; i < c.lineOfCell.size(); i++) {
      const QX_PrintCell& cell = *row.cells.GetAt(static_cast<int32_t>(i));
      EXPECT_EQ(c.lineOfCell[i] * line, cell.rect.top) << "cell " << i;
      EXPECT_EQ(line, cell.rect.Height()) << "cell " << i;
      EXPECT_EQ(c.left[i], cell.rect.left) << "cell " << i;
      if (c.text[i]) { EXPECT_STREQ(c.text[i], cell.texts.GetAt(0)->text.c_str()) << "cell " << i; }
    }
    // The last cell stands on the lowest line: that is 4 in the totals, so five lines make the
    // height.
    EXPECT_EQ((c.lineOfCell.back() + 1) * line, row.rect.Height());
  }
}

TEST(SmallLayout, ALineIsAsTallAsItsTallestCellAndTheTableClosesBelowTheLastLine) {
  const std::string lines = "<Lines Fontsize='10' Typeface='Times New Roman' Outline='2'>"
                            "<Field Width='100' Justify='Right' Label='Amount' Source='Amount'/>"
                            "<Label Width='50' Label='What' Text='Item:'/>"
                            "<Field Width='50' Adjust='1' Label='Description' Source='Desc'/></Lines>";
  const std::string wraps =
      "A description that does not fit on one line of half a receipt's width, by far, not even when the paper is "
      "a thousand units wide";
  Built built(Layout("<DocHeader/>", lines, "<Entry " + std::string(kFont) + "/>"),
              {{{"Desc", "Widget"}, {"Amount", "4.00"}}, {{"Desc", wraps}, {"Amount", "8.50"}}});
  ASSERT_TRUE(built.status.Ok()) << built.status.Description().c_str();
  const int32_t line = built.LineCellHeight("Times New Roman", 10);

  // Titles print above their columns, in lines as the document's lines.
  QX_PrintRow& titles = built.Row(kRowLineTitles);
  ASSERT_EQ(3, titles.cells.Count());
  EXPECT_STREQ("Description", titles.cells.GetAt(2)->texts.GetAt(0)->text.c_str());
  const int32_t titleHeight = titles.cells.GetAt(0)->rect.Height();
  // The titles break as the fields do: Amount fills the first line, What and Description share the
  // second at 0 and 500.
  const int32_t titleTops[] = {0, titleHeight, titleHeight}, titleLefts[] = {0, 0, 500};
  for (int32_t i = 0; i < 3; i++) {
    EXPECT_EQ(titleTops[i], titles.cells.GetAt(i)->rect.top) << i;
    EXPECT_EQ(titleLefts[i], titles.cells.GetAt(i)->rect.left) << i;
  }
  EXPECT_EQ(2 * titleHeight, titles.rect.Height());

  QX_PrintRow& band = built.Row(kRowLines);
  ASSERT_EQ(6, band.cells.Count());
  const QX_PrintCell& amount = *band.cells.GetAt(3);
  const QX_PrintCell& label = *band.cells.GetAt(4);
  const QX_PrintCell& description = *band.cells.GetAt(5);
  // The wrapped description makes its line taller and the label beside it
  // is stretched to it.
  const int32_t wrapped = description.texts.GetAt(0)->rect.Height();
  // Without a real wrap the heights below would agree even if no cell were stretched.
  EXPECT_GT(wrapped, line);
  EXPECT_EQ(2 * line, amount.rect.top);
  EXPECT_EQ(3 * line, label.rect.top);
  EXPECT_EQ(3 * line, description.rect.top);
  EXPECT_EQ(500, description.rect.left);
  EXPECT_EQ(wrapped, label.rect.Height());
  EXPECT_EQ(wrapped, description.rect.Height());
  // The Outline of 2 is added once under the last line and not to each line.
  EXPECT_EQ(3 * line + wrapped + 2, band.rect.Height());
  EXPECT_EQ(10, band.spaceAfter);
  EXPECT_TRUE(band.repeat);

  // Borders: each cell's left, each document line's last cell's right, the
  // last document line's bottoms.
  for (int32_t i = 0; i < 6; i++) {
    const QX_PrintCell& cell = *band.cells.GetAt(i);
    EXPECT_TRUE(cell.leftBorder) << i;
    EXPECT_FALSE(cell.topBorder) << i;
    // Cells 2 and 5 are the descriptions. An amount has no right border, although it is alone on
    // its printed line.
    EXPECT_EQ(i == 2 || i == 5, cell.rightBorder) << i;
    EXPECT_EQ(i >= 3, cell.bottomBorder) << i;
  }
  EXPECT_EQ(QX_PrintText::kJustifyRight, amount.texts.GetAt(0)->justify);
}

TEST(SmallLayout, GridAndTitlesCanBeLeftOut) {
  // The document holds no TERM value; its column still takes its full height of lh + 2.
  const std::string grid = "<Grid SpaceAfter='6'><Row " + std::string(kFont) +
                           " Outline='1'><Column Width='100' Label='Date' Source='Number'/>"
                           "<Column Width='100' Label='Terms' Source='TERM'/></Row></Grid>";
  const std::string total = "<Entry " + std::string(kFont) + " Label='Total' Source='Total'/>";
  const std::string titled = "<Lines " + std::string(kFont) + "><Field Width='100' Label='Item' Source='Desc'/></Lines>";
  const std::string untitled =
      "<Lines NoTitleRow='1' " + std::string(kFont) + "><Field Width='100' Label='Item' Source='Desc'/></Lines>";
  {
    Built built(Layout("<DocHeader/>", untitled, total, grid));
    ASSERT_TRUE(built.status.Ok()) << built.status.Description().c_str();
    const int32_t lh = built.Font("Courier", 10).lineHeight;
    // The grid's columns stand one under the other, each lh + 2o high.
    QX_PrintRow& values = built.Row(3);
    ASSERT_EQ(2, values.cells.Count());
    EXPECT_EQ(lh + 2, values.cells.GetAt(1)->rect.top);
    EXPECT_EQ(2 * (lh + 2), values.rect.Height());
    EXPECT_EQ(6, values.spaceAfter);
    // The titles row is as high as the values row, since its two labels stack the same way.
    EXPECT_EQ(2 * (lh + 2), built.Row(2).rect.Height());
    EXPECT_EQ(0, built.Row(kRowLineTitles).cells.Count());
    EXPECT_EQ(0, built.Row(kRowLineTitles).rect.Height());
    EXPECT_EQ(AP_LayoutPrint::kKindLineTitles, built.Row(kRowLineTitles).kind);
  }
  {
    // A grid without columns prints nothing; titles without NoTitleRow print.
    Built built(Layout("<DocHeader/>", titled, total, "<Grid SpaceAfter='6'/>"));
    ASSERT_TRUE(built.status.Ok()) << built.status.Description().c_str();
    // Rows 2 and 3 drop the grid's SpaceAfter of 6 as well, so a grid without columns leaves no
    // gap.
    for (int row : {2, 3}) {
      EXPECT_EQ(0, built.Row(row).cells.Count());
      EXPECT_EQ(0, built.Row(row).rect.Height());
      EXPECT_EQ(0, built.Row(row).spaceAfter);
    }
    EXPECT_EQ(AP_LayoutPrint::kKindGridValues, built.Row(3).kind);
    ASSERT_EQ(1, built.Row(kRowLineTitles).cells.Count());
    EXPECT_STREQ("Item", built.Row(kRowLineTitles).cells.GetAt(0)->texts.GetAt(0)->text.c_str());
  }
}

TEST(SmallLayout, SeparatorBarsFillTheirCellOrThePaper) {
  const std::string header = "<DocHeader><Column Width='50' Outline='0'><SeparatorBar " + std::string(kFont) +
                             "/></Column><Column Width='50' Outline='3'><SeparatorBar " + kFont +
                             "/><Label " + kFont + " Text='x'/></Column></DocHeader>";
  const std::string lines = "<Lines NoTitleRow='1' " + std::string(kFont) + "/>";
  Built built(Layout(header, lines, "<SeparatorBar Fontsize='8' Typeface='Times New Roman'/>"));
  ASSERT_TRUE(built.status.Ok()) << built.status.Description().c_str();
  const QX_PrintFont& courier = built.Font("Courier", 10);
  const QX_PrintFont& times = built.Font("Times New Roman", 8);
  const int32_t dash = built.printer.MeasureTextWidth(built.status, "-", courier);
  const int32_t timesDash = built.printer.MeasureTextWidth(built.status, "-", times);
  // The expected count divides by these widths, so a zero must stop the test first.
  ASSERT_GT(dash, 0);
  ASSERT_GT(timesDash, 0);
  // Rounds up, as the bar does: 498 units and a dash of 12 give 509 / 12 = 42, because 41 dashes
  // would leave 6 units open.
  auto dashes = [](int32_t width, int32_t one) { return static_cast<int32_t>((width + one - 1) / one); };

  const QX_PrintCell& plain = *built.Row(kRowHeader).cells.GetAt(0);
  ASSERT_EQ(1, plain.texts.Count());
  EXPECT_EQ(dashes(500 - 2, dash), plain.texts.GetAt(0)->text.Length());
  EXPECT_EQ(QX_Rect(2, 0, 500, courier.lineHeight).right, plain.texts.GetAt(0)->rect.right);
  EXPECT_EQ(courier.lineHeight, plain.rect.Height());

  // Inside borders of 3: from 2 + 3 to 3 before the right edge.
  const QX_PrintCell& framed = *built.Row(kRowHeader).cells.GetAt(1);
  ASSERT_EQ(2, framed.texts.Count());
  // 500 less 5 in front and 3 behind is 492 units for the dashes.
  EXPECT_EQ(dashes(500 - 5 - 3, dash), framed.texts.GetAt(0)->text.Length());
  // Text positions count from the cell's own corner: this cell begins at 500 on the paper, its bar
  // at 5 within it.
  EXPECT_EQ(5, framed.texts.GetAt(0)->rect.left);
  EXPECT_EQ(3, framed.texts.GetAt(0)->rect.top);
  // The outline is added again between the two texts, so the label stands 3 lower than the bar's
  // end.
  EXPECT_EQ(3 + courier.lineHeight + 3, framed.texts.GetAt(1)->rect.top);
  EXPECT_EQ(courier.lineHeight, framed.rect.top);

  // Across the paper in the totals, its text at the cell's own top-left.
  QX_PrintRow& totals = built.Row(kRowTotals);
  ASSERT_EQ(1, totals.cells.Count());
  const QX_PrintText& bar = *totals.cells.GetAt(0)->texts.GetAt(0);
  // The totals bar ignores the Left and Right of the entries and leaves no 2 units in front, so it
  // is measured against all 1000.
  EXPECT_EQ(dashes(1000, timesDash), bar.text.Length());
  EXPECT_EQ(0, bar.rect.left);
  EXPECT_EQ(0, bar.rect.top);
  EXPECT_EQ(1000, bar.rect.right);
  EXPECT_EQ(times.lineHeight, totals.rect.Height());
  EXPECT_FALSE(totals.cells.GetAt(0)->topBorder || totals.cells.GetAt(0)->leftBorder);
}

TEST(SmallLayout, LayoutsThatCannotBeBuiltFailWithTheirReason) {
  struct Case {
    const char* what;
    std::string layout;
    // The last two layouts are complete, with five parts and a totals child, so only the font can
    // stop them. Courier is found in size 10 by the tests above; no other size is put in for the
    // missing 9.
    const char* message;
  } const cases[] = {
      {"four elements", "<L><DocHeader/><B/><G/><Lines/></L>", "Xml layout file Corrupt"},
      {"totals without a child", "<L><DocHeader/><B/><G/><Lines/><T/></L>", "Xml layout file Corrupt"},
      {"size 9 separator",
       "<L><DocHeader><C Width='10'><SeparatorBar Fontsize='9' Typeface='Courier'/></C></DocHeader>"
       "<B/><G/><Lines/><T><R/></T></L>",
       "Could not find font Courier in size 9"},
      {"lines in an unknown face", "<L><DocHeader/><B/><G/><Lines Fontsize='10' Typeface='Arial'/><T><R/></T></L>",
       "Could not find font Arial in size 10"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Built built(c.layout);
    EXPECT_STREQ(c.message, built.status.Description().c_str());
  }
}
