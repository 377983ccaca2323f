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
  return "<Layout Type='INVOICE'>" + header + "<Second/>" + grid + lines + "<Totals><Entries Left='0' Right='50'>" +
         totals + "</Entries></Totals></Layout>";
}

std::string Label(const std::string& width, const std::string& text) {
  return "<Column Width='" + width + "' Outline='0'><Label " + kFont + " Text='" + text + "'/></Column>";
}

const PrintValues kDocument = {{"Number", "1001"}, {"SubTotal", "12.50"}, {"Tax", "1.03"}, {"Total", "13.53"}};
const std::vector<PrintValues> kTwoLines = {{{"Desc", "Widget"}, {"Qty", "2"}, {"Price", "2.00"}, {"Amount", "4.00"}},
                                           {{"Desc", "Gadget"}, {"Qty", "1"}, {"Price", "8.50"}, {"Amount", "8.50"}}};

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
  const QX_PrintFont& Font(const char* face, int32_t size) {
    QX_Status found;
    return *printer.Fonts().FindFont(found, face, size);
  }
  // The height a one-line text takes in a line cell.
  int32_t LineCellHeight(const char* face, int32_t size) {
    return printer.MeasureTextHeight(status, "Xy", Font(face, size), QX_Rect(0, 0, 500, 0));
  }
};

enum { kRowHeader = 0, kRowLineTitles = 4, kRowLines = 5, kRowTotals = 6 };
}  // namespace

TEST(SmallLayout, EachCellOpensALineUnlessItJoinsTheOneBefore) {
  const std::string lines4 =
      "<Lines NoTitleRow='1' " + std::string(kFont) + " Outline='0'>"
      "<Field Width='100' Source='Desc'/><Field Width='30' Source='Qty'/>"
      "<Field Width='35' Adjust='1' Source='Price'/><Field Width='35' Adjust='1' Justify='Right' Source='Amount'/>"
      "</Lines>";
  const std::string lines2 = "<Lines NoTitleRow='1' " + std::string(kFont) +
                             " Outline='0'><Field Width='100' Source='Desc'/>"
                             "<Field Width='100' Adjust='yes' Justify='Right' Source='Amount'/></Lines>";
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
      if (c.text[i]) EXPECT_STREQ(c.text[i], cell.texts.GetAt(0)->text.c_str()) << "cell " << i;
    }
    EXPECT_EQ((c.lineOfCell.back() + 1) * line, row.rect.Height());
  }
}
