// Stored documents printed from their full-page layouts on the Letter test
// printer, read back from the PostScript: where the texts land, what each
// layout prints, documents that do not fit, and every failure of a run.
#include "AP_LargeLayoutPrint.h"
#include "AP_PrintInfoCreditMemo.h"
#include "AP_PrintInfoEstimate.h"
#include "AP_PrintInfoInvoice.h"
#include "AP_PrintInfoPurchaseOrder.h"
#include "AppSchemas.h"
#include "PostScriptReader.h"
#include "PrintDbFixture.h"
#include "PrinterMeasure.h"
#include "QXXML_Document.h"
#include "QX_File.h"
#include "ScratchFolder.h"
#include "TestPrinter.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace PrintFixture;

// The folder of this program, where the build puts the layouts.
QX_Path ProgramFolder() {
  char program[MAX_PATH];
  GetModuleFileNameA(nullptr, program, MAX_PATH);
  std::string folder(program);
  folder.erase(folder.find_last_of("\\/") + 1);
  return QX_Path(folder.c_str());
}

// The first run whose text starts with the prefix, or null.
const PsTextRun* FindStart(const PsPage& page, const std::string& prefix) {
  for (const PsTextRun& run : page.runs)
    if (run.text.compare(0, prefix.size(), prefix) == 0) return &run;
  return nullptr;
}

// The line-table keywords.
const char* const kLineKeywords[] = {"Desc", "Qty", "Price", "Amount"};

std::unique_ptr<AP_PrintInfo> MakeInfo(int32_t table, int32_t recId, const QX_Path& path) {
  switch (table) {
    case 8100: return std::unique_ptr<AP_PrintInfo>(new AP_PrintInfoInvoice(recId, &UsrSchema, path));
    case 7700: return std::unique_ptr<AP_PrintInfo>(new AP_PrintInfoEstimate(recId, &UsrSchema, path));
    case 7300: return std::unique_ptr<AP_PrintInfo>(new AP_PrintInfoCreditMemo(recId, &UsrSchema, path));
  }
  return std::unique_ptr<AP_PrintInfo>(new AP_PrintInfoPurchaseOrder(recId, &UsrSchema, path));
}

class LargePrint : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureAppSchemas();
    mPath = mFolder.File("user.krv");
    WritePrintDb(mPath, UsrSchema);
  }
  // Prints the document on the device from the layouts of the folder.
  void Print(QX_Status& status, const TestPrinter& device, int32_t table, int32_t recId,
             const QX_Path& folder = ProgramFolder()) {
    AP_LargeLayoutPrint printer(folder, &UsrSchema, mPath);
    printer.SetDeviceContext(DeviceContext(device));
    printer.Print(status, table, recId);
    EXPECT_TRUE(printer.GetDeviceContext() == nullptr);
  }
  void AddInvoiceLines(int32_t first, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
      const std::string id = std::to_string(1000 + first + i);
      AddPrintRecord(mPath, UsrSchema, 8300,
                     {{8301, id}, {8307, std::to_string(first + i)}, {8308, "1"}, {8309, std::to_string(kInvoice)},
                      {8311, std::to_string(kWidget)}, {8316, "Line " + std::to_string(first + i)}, {8317, "1"},
                      {8319, "1"}, {8321, "1.00"}});
    }
  }
  ScratchFolder mFolder;
  QX_Path mPath;
};

TEST_F(LargePrint, TheFixtureInvoiceLandsWhereItsLayoutSays) {
  TestPrinter device(TestName(), kLetter300);
  ASSERT_TRUE(device.Installed()) << device.Problem();
  PrinterMeasure measure(device);
  const int32_t width = measure.printer.PrintableWidth();
  ASSERT_EQ(2324, width);
  // A description wider than its text's width (54% of the page less the
  // outline 2 and 6) but narrower than its column: it wraps only where it is
  // drawn, into two lines.
  const QX_PrintFont& lineFont = measure.Font("Times New Roman", 10);
  const int32_t column = MulDiv(54, width, 100), textWidth = column - 2 - 6;
  std::string base = "Wrapped words fill the column";
  while (measure.printer.MeasureTextWidth(measure.status, (base + " more Zq").c_str(), lineFont) < textWidth - 60)
    base += " more";
  // The last word "Zq..." grows until the whole is just wider than the text.
  std::string description;
  for (int i = 0; i < 100 && description.empty(); ++i)
    for (const char* end : {"", "'", ".", "l", "r"}) {
      const std::string candidate = base + " Zq" + std::string(static_cast<size_t>(i), 'i') + end;
      const int32_t measured = measure.printer.MeasureTextWidth(measure.status, candidate.c_str(), lineFont);
      if (measured > textWidth && measured <= column - 2) {
        description = candidate;
        break;
      }
    }
  ASSERT_FALSE(description.empty()) << "no text between " << textWidth << " and " << column - 2;
  SetPrintFields(mPath, UsrSchema, 8300, kInvoice + 2, {{8316, description}});
  SetPrintFields(mPath, UsrSchema, 8100, kInvoice, {{8146, "100.00"}, {8150, "8.25"}});
  const int32_t totalWidth = measure.printer.MeasureTextWidth(measure.status, "108.25", measure.Font("Times New Roman", 12));
  // The height of one line of text as drawn, and of the wrapped one.
  const int32_t pitch =
      measure.printer.MeasureTextHeight(measure.status, "Blue widget", lineFont, QX_Rect(0, 0, textWidth, 100));
  const int32_t wrappedHeight =
      measure.printer.MeasureTextHeight(measure.status, description.c_str(), lineFont, QX_Rect(0, 0, textWidth, 100));
  EXPECT_EQ(2 * pitch, wrappedHeight);
  ASSERT_TRUE(measure.status.Ok()) << measure.status.Description().c_str();

  QX_Status status;
  Print(status, device, 8100, kInvoice);
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  const std::vector<PsPage> pages = ReadPostScript(device.Output());
  ASSERT_EQ(1u, pages.size()) << "printout: " << device.PortFile();
  const PsPage& page = pages[0];

  // The company's cell has no border: its text starts 2 in.
  const PsTextRun* company = page.Find("Northwind Supply");
  ASSERT_TRUE(company);
  EXPECT_EQ(2, company->x);
  // The total is right-aligned at the printable width.
  const PsTextRun* total = page.Find("108.25");
  ASSERT_TRUE(total);
  EXPECT_NEAR(width, total->x + totalWidth, 1);

  const PsTextRun* first = page.Find("Blue widget");
  const PsTextRun* wrapped = FindStart(page, "Wrapped words");
  const PsTextRun* tail = FindStart(page, "Zq");
  const PsTextRun* third = page.Find("Green gizmo");
  ASSERT_TRUE(first && wrapped && tail && third);
  EXPECT_EQ(first->y + pitch, wrapped->y);
  EXPECT_EQ(wrapped->y + pitch, tail->y);
  // The wrapped line pushes the next one down by its whole height.
  EXPECT_EQ(wrapped->y + wrappedHeight, third->y);
}

TEST_F(LargePrint, EachLayoutPrintsEveryTextOfItsDocument) {
  struct Case {
    int32_t table, recId;
    std::string name;
  } const cases[] = {{8100, kInvoice, "Invoice"},
                     {7700, kEstimate, "Estimate"},
                     {7300, kCreditMemo, "CreditMemo"},
                     {8500, kPurchaseOrder, "PurchaseOrder"}};
  for (const Case& c : cases) {
    const std::string& name = c.name;
    SCOPED_TRACE(name);
    // The printout of each document is kept for people to look at.
    TestPrinter device(TestName() + "." + name, kLetter300);
    ASSERT_TRUE(device.Installed()) << device.Problem();
    QX_Status status;
    Print(status, device, c.table, c.recId);
    ASSERT_TRUE(status.Ok()) << status.Description().c_str();
    const std::vector<PsPage> pages = ReadPostScript(device.Output());
    ASSERT_EQ(1u, pages.size()) << "printout: " << device.PortFile();
    std::multiset<std::string> printed;
    for (const PsTextRun& run : pages[0].runs) printed.insert(run.text);
    // Nothing is painted white: a text's background box would cover the
    // rules beside it, which then show only beside an empty line.
    EXPECT_EQ(std::string::npos, device.Output().find("1.00 setgray")) << "printout: " << device.PortFile();

    // Every keyword the layout names, read from the document's information.
    QXXML::Document layout;
    layout.Load(ProgramFolder() + QX_String((name + "_Large_USA.xml").c_str()));
    ASSERT_TRUE(QXU_ThreadStatus().Ok()) << QXU_ThreadStatus().Description().c_str();
    std::unique_ptr<AP_PrintInfo> info = MakeInfo(c.table, c.recId, mPath);
    info->Load(status);
    ASSERT_TRUE(status.Ok()) << status.Description().c_str();
    std::set<std::string> keywords;
    std::vector<const QXXML::Node*> stack = {layout.Root()};
    while (!stack.empty()) {
      const QXXML::Node* node = stack.back();
      stack.pop_back();
      const QX_String source = AP_LayoutPrint::Attribute(*node, "Source");
      if (!source.IsEmpty()) keywords.insert(source.c_str());
      for (const QXXML::Node* child = node->FirstChild(); child; child = child->NextSibling()) stack.push_back(child);
    }
    const std::set<std::string> lineKeywords(std::begin(kLineKeywords), std::end(kLineKeywords));
    for (const std::string& keyword : keywords) {
      const int32_t lines = lineKeywords.count(keyword) ? info->LineCount(status) : 1;
      for (int32_t line = 0; line < lines; ++line) {
        info->GoToLine(status, line);
        const std::string text = info->KeywordText(status, keyword.c_str()).c_str();
        if (!text.empty()) { EXPECT_TRUE(printed.count(text)) << keyword << " line " << line << ": " << text; }
      }
    }
    EXPECT_TRUE(status.Ok()) << status.Description().c_str();
  }
}

TEST_F(LargePrint, ADocumentTallerThanThePageStartsNoJob) {
  TestPrinter device(TestName(), kLetter300);
  ASSERT_TRUE(device.Installed()) << device.Problem();
  // Ten lines print whole on one page.
  AddInvoiceLines(4, 7);
  QX_Status status;
  Print(status, device, 8100, kInvoice);
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  std::vector<PsPage> pages = ReadPostScript(device.Output());
  ASSERT_EQ(1u, pages.size()) << "printout: " << device.PortFile();
  for (int32_t line = 4; line <= 10; ++line) EXPECT_TRUE(pages[0].Find("Line " + std::to_string(line))) << line;
  PrinterMeasure measure(device);
  for (const PsTextRun& run : pages[0].runs) EXPECT_LT(run.y, measure.printer.PrintableHeight()) << run.text;

  // A hundred lines do not fit: nothing is printed, no job started.
  const std::string before = device.Output();
  AddInvoiceLines(11, 90);
  Print(status, device, 8100, kInvoice);
  EXPECT_STREQ("Document does not fit on one page.", status.Description().c_str());
  EXPECT_EQ(before, device.Output());
}

TEST_F(LargePrint, AFailedRunSaysWhyAndPrintsNothing) {
  TestPrinter device(TestName(), kLetter300);
  ASSERT_TRUE(device.Installed()) << device.Problem();
  const QX_Path folder = mFolder.File("layouts");
  ASSERT_TRUE(QXU_CreateDirectory(folder));
  const QX_Path invoiceLayout = folder + QX_String("Invoice_Large_USA.xml");
  const std::string fine =
      "<Layout Type='INVOICE'>"
      "<DocHeader><C Width='50'><Label Fontsize='10' Typeface='Times New Roman' Text='x'/></C></DocHeader>"
      "<B/><G><R Fontsize='10' Typeface='Courier'/></G><Lines Fontsize='10' Typeface='Courier'/>"
      "<T><R Left='50' Right='80'/></T></Layout>";
  struct Case {
    const char* what;
    std::string layout;  // empty: no file
    int32_t table, recId;
    std::string text;
    bool prefixOnly;
  } const cases[] = {
      {"no file", "", 8100, kInvoice, "Unable to open file '" + std::string(invoiceLayout.c_str()) + "' (", true},
      {"estimate layout", "<Layout Type='ESTIMATE'><DocHeader/></Layout>", 8100, kInvoice,
       "Unable to find INVOICE layout in file " + std::string(invoiceLayout.c_str()), false},
      {"no DocHeader", "<Layout Type='INVOICE'><Header/><B/><G><R/></G><L/><T><R/></T></Layout>", 8100, kInvoice,
       "Xml layout file Corrupt", false},
      {"four elements", "<Layout Type='INVOICE'><DocHeader/><B/><G><R/></G><L/></Layout>", 8100, kInvoice,
       "Xml layout file Corrupt", false},
      {"size 9",
       "<Layout Type='INVOICE'><DocHeader><C Width='50'><Label Fontsize='9' Typeface='Times New Roman' "
       "Text='x'/></C></DocHeader><B/><G><R/></G><L/><T><R/></T></Layout>",
       8100, kInvoice, "Could not find font Times New Roman in size 9", false},
      {"customer table", fine, 1900, kCustomer, "Could not determine type", false},
      {"malformed", "<Layout Type='INVOICE'>\n<DocHeader>\n</Layout>", 8100, kInvoice, "XML Parser error on line ",
       true},
      {"no such invoice", fine, 8100, 999, "Document not found: Invoice RecId 999.", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QX_Status removed;
    QXU_FileDelete(removed, invoiceLayout);
    if (!c.layout.empty()) std::ofstream(invoiceLayout.c_str(), std::ios::binary) << c.layout;
    QX_Status status;
    Print(status, device, c.table, c.recId, folder);
    const std::string text = status.Description().c_str();
    if (c.prefixOnly)
      EXPECT_EQ(c.text, text.substr(0, c.text.size()));
    else
      EXPECT_EQ(c.text, text);
    EXPECT_EQ("", device.Output());
  }
  // The layout that fails nothing prints.
  std::ofstream(invoiceLayout.c_str(), std::ios::binary) << fine;
  QX_Status status;
  Print(status, device, 8100, kInvoice, folder);
  EXPECT_TRUE(status.Ok()) << status.Description().c_str();
  EXPECT_NE("", device.Output());
}

}  // namespace
