// Printing the fixture's documents on the receipt test printer (180 points
// wide) from the layout files beside the program, read back from what the
// printer was sent. The printouts are kept as pictures for people.
#include "AP_LayoutSelector.h"
#include "AP_PrintInfoInvoice.h"
#include "AP_SmallLayoutPrint.h"
#include "AppSchemas.h"
#include "DialogClicker.h"
#include "PostScriptReader.h"
#include "PrintDbFixture.h"
#include "PrinterMeasure.h"
#include "QX_File.h"
#include "QX_Log.h"
#include "ScratchFolder.h"
#include "TestPrinter.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {
using namespace PrintFixture;

// The last separator is cut off too, so C:\build\tests.exe gives C:\build and callers add their
// own backslash before a file name.
std::string ProgramFolder() {
  char program[MAX_PATH];
  GetModuleFileNameA(nullptr, program, MAX_PATH);
  std::string folder(program);
  return folder.erase(folder.find_last_of("\\/"));
}

// Each test writes a new database in its own folder, so invoice lines added by one test are not
// seen by another.
class SmallPrintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureAppSchemas();
    mDb = mFolder.File("user.krv");
    WritePrintDb(mDb, UsrSchema);
  }

  // Prints the document through the print dialog, as the database viewer
  // does: the receipt printer is chosen there, then the run prints.
  void PrintChosen(AP_SmallLayoutPrint& printer, QX_Status& status, int32_t table, int32_t recId) {
    AP_LayoutSelector selector;
    {
      // The clicker has to be waiting before the dialog opens, since ChoosePrinter does not return
      // until a button is pressed.
      DialogClicker clicker("Print", IDOK);
      ASSERT_TRUE(selector.ChoosePrinter(status)) << status.Description().c_str();
    }
    ASSERT_TRUE(selector.IsNarrowPaper(status));
    // The context goes from the selector to the printer and must be set before Print. After the
    // run the printer no longer holds it, so another run needs a new one.
    printer.SetDeviceContext(selector.TakeDeviceContext());
    printer.Print(status, table, recId);
  }

  ScratchFolder mFolder;
  QX_Path mDb;
};

// The text of each cell's texts that occur once in the table, by band.
std::vector<std::vector<std::string>> UniqueTextsByBand(QX_PrintTable& table) {
  // Works in two passes: the first counts each text over the whole table and collects it by band,
  // the second drops those counted more than once. A text that stands in two bands could not be
  // tied to either one on the printed page.
  std::map<std::string, int> count;
  std::vector<std::vector<std::string>> bands(static_cast<size_t>(table.rows.Count()));
  for (int32_t r = 0; r < table.rows.Count(); r++)
    for (int32_t c = 0; c < table.rows.GetAt(r)->cells.Count(); c++) {
      QX_PrintCell& cell = *table.rows.GetAt(r)->cells.GetAt(c);
      for (int32_t t = 0; t < cell.texts.Count(); t++) {
        const std::string text = cell.texts.GetAt(t)->text.c_str();
        // True for an empty text as well as for one of spaces only.
        if (text.find_first_not_of(' ') == std::string::npos) continue;
        count[text]++;
        bands[static_cast<size_t>(r)].push_back(text);
      }
    }
  // This must wait until the whole table is counted, because the repeat of a text may stand in a
  // later band.
  for (std::vector<std::string>& band : bands)
    band.erase(std::remove_if(band.begin(), band.end(), [&](const std::string& t) { return count[t] > 1; }),
               band.end());
  return bands;
}
}  // namespace

TEST_F(SmallPrintTest, EachReceiptLayoutPrintsItsDocumentBandAfterBand) {
  struct Document {
    const char* name;
    int32_t table, recId;
    std::vector<std::string> shown;
    bool titles;
  } const documents[] = {
      {"Invoice", 8100, kInvoice, {"Northwind Supply", "INV1001", "Blue widget", "Green gizmo", "13.53", "8.53"}, false},
      {"Estimate", 7700, kEstimate, {"Northwind Supply", "EST2001", "Hourly labor", "30.00"}, false},
      {"CreditMemo", 7300, kCreditMemo, {"Northwind Supply", "Blue widget", "10.83"}, false},
      {"PurchaseOrder", 8500, kPurchaseOrder, {"Northwind Supply", "Item", "Qty", "Price", "Amount"}, true},
  };
  for (const Document& d : documents) {
    SCOPED_TRACE(d.name);
    TestPrinter device(TestName() + d.name, kReceipt180);
    ASSERT_TRUE(device.Installed()) << device.Problem();
    AP_SmallLayoutPrint printer(ProgramFolder().c_str(), &UsrSchema, mDb);
    QX_Status status;
    PrintChosen(printer, status, d.table, d.recId);
    ASSERT_TRUE(status.Ok()) << status.Description().c_str();

    const std::vector<PsPage> pages = ReadPostScript(device.Output());
    ASSERT_EQ(1u, pages.size()) << "printout: " << device.PortFile();
    const PsPage& page = pages[0];
    for (const std::string& text : d.shown) EXPECT_TRUE(page.Find(text)) << text;
    // The column titles must be on paper for the purchase order and absent from the other three
    // documents.
    EXPECT_EQ(d.titles, page.Find("Qty") != nullptr);

    // Each band's texts lie below all of the band before: no two bands share
    // a stretch of the paper.
    QX_PrintTable& table = printer.Table();
    ASSERT_EQ(7, table.rows.Count());
    // Row 4 is the band of the column titles. It stays in the table without cells when a document
    // prints none, so the number of rows is 7 either way.
    EXPECT_EQ(d.titles, table.rows.GetAt(4)->cells.Count() > 0);
    // Everything starts on the paper.
    const int32_t width = table.rows.GetAt(0)->rect.Width();
    for (const PsTextRun& run : page.runs) {
      EXPECT_GE(run.x, 0) << run.text;
      EXPECT_LT(run.x, width) << run.text;
    }
    // Starts at the lowest int so that the first band with a printed text passes whatever its
    // position.
    int previousBottom = INT_MIN;
    int bandsSeen = 0;
    for (const std::vector<std::string>& band : UniqueTextsByBand(table)) {
      // y grows down the page, so top is the smallest y of the band's runs and bottom the largest.
      // With runs at 40 and 52, the next band has to start at 53 or more.
      int top = INT_MAX, bottom = INT_MIN;
      for (const std::string& text : band) {
        const PsTextRun* run = page.Find(text);
        if (!run) continue;  // wrapped into several runs
        top = std::min(top, run->y);
        bottom = std::max(bottom, run->y);
      }
      // A band of which no text was found has no position. It is passed over, and the next one is
      // compared with the last band that had one.
      if (top == INT_MAX) continue;
      EXPECT_GT(top, previousBottom) << band.front();
      previousBottom = bottom;
      bandsSeen++;
    }
    // Without a minimum the loop would also pass if no text had been found at all.
    EXPECT_GE(bandsSeen, 4);

    // The totals' amounts end at the paper's right edge. The totals come
    // last: an amount's runs, top to bottom, end with those of its entries.
    PrinterMeasure measure(device);
    QX_PrintRow& totals = *table.rows.GetAt(table.rows.Count() - 1);
    // The totals' amounts grouped by their text, since the same amount can stand in several
    // totals.
    std::map<std::string, std::vector<const QX_PrintText*>> entries;
    for (int32_t c = 0; c < totals.cells.Count(); c++) {
      if (totals.cells.GetAt(c)->texts.Count() == 0) continue;
      const QX_PrintText* text = totals.cells.GetAt(c)->texts.GetAt(0).Get();
      // Only texts starting with a digit are taken as amounts, which leaves out the labels. The
      // cast is needed because isdigit is undefined for negative char values.
      if (isdigit(static_cast<unsigned char>(text->text.c_str()[0]))) entries[text->text.c_str()].push_back(text);
    }
    int amounts = 0;
    for (const auto& entry : entries) {
      std::vector<const PsTextRun*> runs;
      for (const PsTextRun& run : page.runs)
        if (run.text == entry.first) runs.push_back(&run);
      std::sort(runs.begin(), runs.end(), [](const PsTextRun* a, const PsTextRun* b) { return a->y < b->y; });
      // Must hold before the subtraction below, which is unsigned and would wrap around with fewer
      // runs than entries.
      ASSERT_GE(runs.size(), entry.second.size()) << entry.first;
      for (size_t i = 0; i < entry.second.size(); i++) {
        // Picks the last runs, as many as there are entries. With five runs and two entries, i = 0
        // gives index 3 and i = 1 gives index 4.
        const PsTextRun& run = *runs[runs.size() - entry.second.size() + i];
        // The right edge is the run's start plus the text's width, measured in the entry's own
        // font on the same printer. One unit either way allows for rounding.
        EXPECT_NEAR(width, run.x + measure.Width(entry.first.c_str(), *entry.second[i]->font), 1) << entry.first;
        amounts++;
      }
    }
    ASSERT_TRUE(measure.status.Ok()) << measure.status.Description().c_str();
    EXPECT_GE(amounts, 2);
  }
}

TEST_F(SmallPrintTest, AReceiptLongerThanThePagePrintsNothing) {
  // The fixture's invoice already has three lines, so numbering goes on from 4 and the receipt
  // ends up with 60.
  for (int32_t line = 4; line <= 60; line++)
    AddPrintRecord(mDb, UsrSchema, 8300,
                   {{8301, std::to_string(kInvoice + 1000 + line)}, {8307, std::to_string(line)}, {8308, "1"},
                    {8309, std::to_string(kInvoice)}, {8311, std::to_string(kWidget)},
                    {8316, "Widget " + std::to_string(line)}, {8317, "1"}, {8319, "2"}, {8321, "2.00"}});
  TestPrinter device(TestName(), kReceipt180);
  ASSERT_TRUE(device.Installed()) << device.Problem();
  AP_SmallLayoutPrint printer(ProgramFolder().c_str(), &UsrSchema, mDb);
  QX_Status status;
  PrintChosen(printer, status, 8100, kInvoice);
  EXPECT_STREQ("Document does not fit on one page.", status.Description().c_str());
  // Shows that the run was refused for its height. The table's height can still be read after the
  // failure.
  EXPECT_GT(printer.TableHeight(), printer.PrintableHeight());
  EXPECT_TRUE(device.Output().empty());
  // The context is given up even though no job was started.
  EXPECT_TRUE(printer.GetDeviceContext() == nullptr);
}

TEST_F(SmallPrintTest, RunsThatCannotPrintSayWhyAndPrintNothing) {
  TestPrinter device(TestName(), kReceipt180);
  ASSERT_TRUE(device.Installed()) << device.Problem();
  // The layout beside the program is the starting point, and most failing cases change one thing
  // in it.
  const std::string good = [] {
    std::ifstream in(ProgramFolder() + "\\Invoice_Small_USA.xml");
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }();
  // If the layout lacked this size, the "size 9" case would replace nothing and test an unchanged
  // layout.
  ASSERT_NE(std::string::npos, good.find("Fontsize=\"12\""));
  // The good layout with every from made to.
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string text = good;
    // The search goes on behind the inserted text, so a replacement that contains the searched
    // text is not replaced again. Changing DocHeader to Header alters the opening and closing tags
    // alike, which keeps the XML well-formed.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
      text.replace(at, from.size(), to);
    return text;
  };
  const std::string path = std::string(mFolder.File("Invoice_Small_USA.xml").c_str());
  QX_Status missing;
  // The expected message for a missing invoice is taken from the document's own Load, so the last
  // case checks that Print passes it on unchanged.
  AP_PrintInfoInvoice(999, &UsrSchema, mDb).Load(missing);
  ASSERT_FALSE(missing.Ok());

  struct Case {
    const char* what;
    // Only tells whether a file is written; its contents are in text.
    const char* layout;  // null: no file
    std::string text;
    int32_t table, recId;
    std::string message;
    // Set where the end of the message is not fixed here, such as the position of a parser error.
    bool prefixOnly;
  } const cases[] = {
      {"no layout file", nullptr, "", 8100, kInvoice, "Unable to open file '" + path + "' (", true},
      {"an estimate's layout", "x", replaced("\"INVOICE\"", "\"ESTIMATE\""), 8100, kInvoice,
       "Unable to find INVOICE layout in file " + path, false},
      {"no DocHeader", "x", replaced("DocHeader", "Header"), 8100, kInvoice, "Xml layout file Corrupt", false},
      {"only four elements", "x", replaced("<Grid SpaceAfter=\"0\"/>", ""), 8100, kInvoice,
       "Xml layout file Corrupt", false},
      {"size 9", "x", replaced("Fontsize=\"12\"", "Fontsize=\"9\""), 8100, kInvoice,
       "Could not find font Times New Roman in size 9", false},
      {"not a document table", "x", good, 1900, kInvoice, "Could not determine type", false},
      {"not well-formed", "x", replaced("</DocHeader>", "</Header>"), 8100, kInvoice, "XML Parser error on line ",
       true},
      {"no such invoice", "x", good, 8100, 999, missing.Description().c_str(), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Removes the layout of the case before, so that the case without a file really finds none. It
    // does no harm when there is nothing to delete.
    DeleteFileA(path.c_str());
    if (c.layout) std::ofstream(path, std::ios::binary) << c.text;
    AP_SmallLayoutPrint printer(mFolder.File(""), &UsrSchema, mDb);
    // These runs skip the print dialog and open the context by the printer's name. Each case needs
    // a new one, because Print gives it up even when it fails.
    printer.SetDeviceContext(CreateDCA("WINSPOOL", device.Name().c_str(), nullptr, nullptr));
    ASSERT_TRUE(printer.GetDeviceContext() != nullptr);
    QX_Status status;
    printer.Print(status, c.table, c.recId);
    const std::string said = status.Description().c_str();
    if (c.prefixOnly)
      EXPECT_EQ(c.message, said.substr(0, c.message.size())) << said;
    else
      EXPECT_EQ(c.message, said);
    EXPECT_TRUE(printer.GetDeviceContext() == nullptr);
    // An error left in the thread's status would outlast this run and could be taken for one of
    // the next case.
    EXPECT_TRUE(QXU_ThreadStatus().Ok());
  }
  // One printer serves all the cases, so a single look at its output at the end covers them all.
  EXPECT_TRUE(device.Output().empty());
}
