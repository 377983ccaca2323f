// The layout files the programs print with: each names every value its
// document type fills.
#include "AP_LargeLayoutPrint.h"
#include "AP_SmallLayoutPrint.h"
#include "DibCanvas.h"
#include "QXXML_Document.h"
#include "QX_Path.h"
#include "ValuesPrinter.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {
// Loads the layout files that lie beside the test program and checks that each prints the values
// its document type supplies. One template does the work for both page sizes, with the printer
// class and the file name suffix as its parameters. Each keyword is given its own name as its
// value, so the texts in the built table reveal which keywords the layout asked for. The table is
// only built and read, not printed.
typedef PrintValues Values;
}  // namespace

namespace {
// Builds each document's layout file of one size with every keyword its type
// fills printing as itself, and checks that every one of them is printed.
template <class Printer>
void CheckEveryFilledTextPrints(const std::string& size) {
  const std::vector<std::string> common = {
      "CompanyName", "CompanyAddr1", "CompanyAddr2", "CompanyAddr3", "CompanyAddr4", "CompanyAddr5",
      "CompanyAddr6", "CompanyAddr7", "Number",      "Date",         "Memo",         "TERM",
      "BillTo1",     "BillTo2",      "BillTo3",      "BillTo4",      "BillTo5",      "BillTo6",
      "BillTo7",     "Desc",         "Qty",          "Price",        "Amount",       "Tax",
      "Total",       "PO"};
  const std::vector<std::string> shipTo = {"ShipTo1", "ShipTo2", "ShipTo3", "ShipTo4",
                                           "ShipTo5", "ShipTo6", "ShipTo7"};
  struct Case {
    const char* file;
    const char* type;
    std::vector<std::string> more;
  } const cases[] = {
      {"Invoice", "INVOICE", {"Rep", "Ship", "Via", "FOB", "SubTotal", "AppliedAmount", "BalRemaining"}},
      {"Estimate", "ESTIMATE", {"Rep", "SubTotal"}},
      {"CreditMemo", "CREDITMEMO", {"Rep", "SubTotal"}},
      {"PurchaseOrder", "PURCHASEORDER", {}}};
  char program[MAX_PATH];
  // The files are looked for in the program's own folder, so the result does not depend on the
  // directory the test is started from.
  GetModuleFileNameA(nullptr, program, MAX_PATH);
  std::string folder(program);
  // Keeps the path up to and including the last separator, so "C:\\bin\\tests.exe" becomes
  // "C:\\bin\\" and the file name can be appended directly.
  folder.erase(folder.find_last_of("\\/") + 1);
  for (const Case& c : cases) {
    const std::string file = std::string(c.file) + size + "_USA.xml";
    SCOPED_TRACE(file);
    std::vector<std::string> filled = common;
    filled.insert(filled.end(), c.more.begin(), c.more.end());
    // Estimates are the one type here that supplies no ship-to address, so its layouts are not
    // required to print one.
    if (std::string(c.type) != "ESTIMATE") filled.insert(filled.end(), shipTo.begin(), shipTo.end());
    // Every keyword prints as itself, so the table shows which were asked.
    Values values;
    for (const std::string& keyword : filled) values[keyword] = keyword;
    std::vector<Values> lines(3, values);
    DibCanvas canvas(100, 100);
    ValuesPrinter<Printer> printer(values, lines);
    printer.UseCanvas(canvas, 1000);
    QXXML::Document layout;
    layout.Load(QX_Path((folder + file).c_str()));
    // Loading reports through the thread's status rather than a parameter. It is checked before
    // the root is used, which would not be there after a failed load.
    ASSERT_TRUE(QXU_ThreadStatus().Ok()) << QXU_ThreadStatus().Description().c_str();
    EXPECT_STREQ(c.type, AP_LayoutPrint::Attribute(*layout.Root(), "Type").c_str());
    QX_Status status;
    printer.BuildBands(status, *layout.Root()->FindNode("DocHeader"));
    ASSERT_TRUE(status.Ok()) << status.Description().c_str();
    std::map<std::string, int> printed;
    QX_PrintTable& table = printer.Table();
    for (int32_t r = 0; r < table.rows.Count(); r++)
      for (int32_t c = 0; c < table.rows.GetAt(r)->cells.Count(); c++) {
        QX_PrintCell& cell = *table.rows.GetAt(r)->cells.GetAt(c);
        // A keyword's counter is created at zero on first use, so the map ends up with just the
        // texts that were placed, fixed labels included.
        for (int32_t t = 0; t < cell.texts.Count(); t++) printed[cell.texts.GetAt(t)->text.c_str()]++;
      }
    for (const std::string& keyword : filled) EXPECT_TRUE(printed.count(keyword)) << keyword;
    // Three identical lines were supplied, so exactly three descriptions show that the line band
    // repeats once for each line and that no other band prints one.
    EXPECT_EQ(3, printed["Desc"]);
  }
}
}  // namespace

TEST(LayoutFiles, EachFullPageLayoutPrintsEveryTextItsTypeFills) {
  CheckEveryFilledTextPrints<AP_LargeLayoutPrint>("_Large");
}

TEST(LayoutFiles, EachReceiptLayoutPrintsEveryTextItsTypeFills) {
  CheckEveryFilledTextPrints<AP_SmallLayoutPrint>("_Small");
}
