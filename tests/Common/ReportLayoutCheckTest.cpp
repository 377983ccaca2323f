// The layout check: a layout run on a design-mode data source of the device
// schema, its calls written to "PrintBoyReport.cpp" in the program folder.
// Built-in layouts pass; each kind of bad layout fails with its text and the
// line of the offending element; attributes resolve through the parents.
// The cases run in a private copy of this program, as they write into the
// program folder.
#include "AP_BuiltInLayouts.h"
#include "AP_DataSource.h"
#include "AP_DbUtility.h"
#include "AP_Path.h"
#include "AP_PrintLayoutEntry.h"
#include "AP_Report.h"
#include "AppDbFixture.h"
#include "AppSchemas.h"
#include "PrivateProgram.h"
#include "QX_Buffer.h"
#include "QX_FieldValue.h"
#include "QX_File.h"
#include "TestHooks.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

const char* const kMarker = "AP_LAYOUTCHECK_PRIVATE";

// The report calls of the last run: the lines of the file between its head
// and its closing line.
std::vector<std::string> Calls() {
  // Binary mode keeps the carriage returns; text mode would turn "\r\n" into "\n" on Windows and
  // neither search below would match.
  std::ifstream in((PTH_ProgramFolder() + "PrintBoyReport.cpp").c_str(), std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> lines;
  const std::string head = "ReportLayoutCreate();\n\r\n";
  size_t at = text.find(head);
  // A file that is absent, or lacks the head, yields an empty list rather than a failure, so
  // callers must compare the contents or size.
  if (at == std::string::npos) return lines;
  at += head.size();
  // Each pass takes the text up to the next "\r\n" and steps over those two characters:
  // "A\r\nB\r\n" gives "A" from 0, "B" from 3, then stops at 6. A lone "\n" stays inside its line,
  // and text after the last "\r\n" is dropped.
  for (size_t end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
    lines.push_back(text.substr(at, end - at));
  if (!lines.empty()) lines.pop_back();  // "\nReportLayoutDestroy(m_pReport);"
  return lines;
}

// Keeps the order of the calls and their leading spaces, so expected cells must include the
// indentation.
std::vector<std::string> Cells(const std::vector<std::string>& calls) {
  std::vector<std::string> cells;
  for (const std::string& call : calls)
    if (call.find("ReportLayoutAddTableCell") != std::string::npos) cells.push_back(call);
  return cells;
}

// Runs the check of the layout for the document type; the failure text, ""
// when it passed.
std::string Check(const std::string& xml, int32_t type = 8100, int32_t copies = 1) {
  QXXML::Document doc;
  // Parse takes no status and its outcome is read from the thread's status, so an error left from
  // earlier work must be cleared first or it would be blamed on this layout.
  QXU_ThreadStatus().Reset();
  doc.Parse(xml.c_str(), static_cast<int32_t>(xml.size()));
  EXPECT_TRUE(QXU_ThreadStatus().Ok()) << QXU_ThreadStatus().Description().c_str();
  AP_DataSource source(&PdaSchema, type, -1);
  QX_Status status;
  // The constructor does the whole run, writing the calls file and filling the status; the object
  // itself is not used afterwards.
  AP_Report report(status, doc.Root(), &source, copies);
  return status.Description().c_str();
}

// One column of the items, on line 4.
std::string Column(const std::string& items) {
  return "<Report>\n<Table>\n<Column>\n" + items + "\n</Column>\n</Table>\n</Report>";
}

// Returns void because the ASSERT macros need it; a failed one leaves only this function, and the
// calling test goes on.
void StoreImage(const char* name, int32_t blobSize) {
  QX_Status status;
  QX_Ref<QX_Recordset> rs;
  RS_AdmRsForTableId(rs, status, 480, -1);
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  rs->AddNew(status);
  // Static, so ids run on across calls (901, 902 and so on) and two images never share one within
  // a process.
  static int32_t recId = 900;
  rs->GetFieldById(481)->SetInt32(++recId);
  rs->GetFieldById(486)->SetString("Image");
  rs->GetFieldById(485)->SetString(name);
  // The content is mere filler; the two stored images differ only in name and size.
  const std::string blob(static_cast<size_t>(blobSize), 'B');
  rs->GetFieldById(487)->GetBlob()->WriteAt(0, blob.data(), blobSize);
  rs->Update(status);
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
}

// A data source that counts its answers, to tell copies apart.
class CountingSource : public AP_DataSourceBase {
 public:
  // Counts line fields as well, since GetLineField passes its request on to GetField.
  int fields = 0;
  void GetLineField(QX_String& out, QX_Status& status, const char* reference, int32_t) override {
    GetField(out, status, reference);
  }
  // Incremented before use, so the first answer is "answer 1" and the number in a written cell
  // tells which request produced it.
  void GetField(QX_String& out, QX_Status&, const char*) override { out = QXU_Format("answer %d", ++fields); }
  int32_t GetLineCount(QX_Status&) override { return 1; }
  HBITMAP GetSignatureImage(QX_Status&, const char*) override { return nullptr; }
  HBITMAP GetImage(QX_Status&, const char*) override { return nullptr; }
};

// Every test starts without the files of an earlier one, so Calls() cannot read a stale report.
// The deletes share a status that is not checked, as there may be nothing to remove.
class AP_LayoutCheckInPrivateProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureAppSchemas();
    QX_Status status;
    QXU_RemoveFiles(status, PTH_ProgramFolder(), "MelvarAdmin*", nullptr);
    QXU_FileDelete(status, PTH_ProgramFolder() + "PrintBoyReport.cpp");
  }
  ScratchFolder mFolder;  // the device schema's "Melvar.krv" lies here
};

TEST_F(AP_LayoutCheckInPrivateProgram, BuiltInLayoutsPass) {
  for (const AP_BuiltInLayout& layout : kBuiltInLayouts) {
    // The entry supplies the document type that belongs to the layout, since the check refuses
    // fields that do not fit the type.
    const int32_t type = AP_PrintLayoutEntry(0, layout.type, layout.name).TableId();
    EXPECT_EQ("", Check(AP_BuiltInLayoutXml(layout.name).c_str(), type)) << layout.name;
  }
  // Run again on its own because the file holds only the last layout checked, which after the loop
  // need not be the invoice.
  Check(AP_BuiltInLayoutXml("Invoice").c_str());
  const std::vector<std::string> calls = Calls();
  int tables = 0;
  int lineTableRows = 0;
  for (const std::string& call : calls) {
    // The comparison adds 0 or 1. Rows are counted only while tables is 4, from the start of the
    // fourth table to the start of the fifth, so the totals below mean six tables with two rows in
    // the fourth.
    tables += call == " ReportLayoutBeginTable(m_pReport, 100, false);";
    lineTableRows += tables == 4 && call == "  ReportLayoutBeginTableRow(m_pReport);";
  }
  EXPECT_EQ(6, tables);
  EXPECT_EQ(2, lineTableRows);
  // Guards the fixed indexes below; calls[3] needs at least four entries.
  ASSERT_GE(calls.size(), 4u);
  EXPECT_EQ("ReportLayoutBegin(m_pReport, \"Melvar Report\");", calls[0]);
  EXPECT_EQ("   ReportLayoutAddTableCell(m_pReport, \"CompanyData.CompanyName\", 60, 0, \"Sans Serif\", 10, true, "
            "false, true);",
            calls[3]);
  EXPECT_EQ("ReportLayoutEnd(m_pReport);", calls.back());
  // The design-mode source answers with the reference itself, so a formatted source shows up as
  // field names joined by the punctuation of its format.
  const std::string city = "\"CompanyData.Address_City, CompanyData.Address_State  CompanyData.Address_Postal\"";
  bool found = false;
  for (const std::string& cell : Cells(calls)) found = found || cell.find(city) != std::string::npos;
  EXPECT_TRUE(found);
}

TEST_F(AP_LayoutCheckInPrivateProgram, BadLayoutsFailWithTheLineOfTheElement) {
  // Names are matched without regard to case: the rows below ask for "LOGO" and "short". The
  // 300-byte image passes while the 259-byte one is reported as not well formed.
  StoreImage("Logo", 300);
  StoreImage("Short", 259);
  struct Case {
    std::string xml;
    int32_t type;
    const char* failure;
  };
  // The type decides which fields are allowed: Customer.Phone passes for 8100 but fails for 8500.
  // Each failure names the line where the offending element starts, so the newlines in the XML are
  // part of the test; moving an element changes the expected text.
  const Case cases[] = {
      {"<Report>\n<Table>\n<Column/>\n</Table>\n<Tabel/>\n</Report>", 8100,
       "Line 5 : Unexpected XML Element.\nExpected 'Table', got 'Tabel'"},
      {"<Report>\n<Table>\n<Row/>\n</Table>\n</Report>", 8100,
       "Line 3 : Unexpected XML Element.\nExpected 'Column', got 'Row'"},
      {Column("<Cell/>"), 8100, "Line 4 : Unexpected XML Element.\nExpected 'Data, Text, Dataset', got 'Cell'"},
      {"<Report>\n<Table>\n<Column/>\n</Table>\n<Table/>\n</Report>", 8100,
       "Line 5 : Table exists without columns!\nMust have at lease one column."},
      {Column("<Text Value=\"x\"/>\n<Data/>"), 8100, "Line 5 : Data field MUST have a 'Source'"},
      {Column("<Text/>"), 8100, "Line 4 : Text field MUST have a 'Value'"},
      {Column("<Image/>"), 8100, "Line 4 : Image does not exist"},
      {Column("<Data Source=\"{%s %s} CompanyData.Phone\"/>"), 8100,
       "Line 4 : Invalid data field formatting - {%s %s} CompanyData.Phone"},
      {Column("<Data Source=\"{%s CompanyData.Phone\"/>"), 8100,
       "Line 4 : Invalid data field formatting - {%s CompanyData.Phone"},
      {Column("<Data Source=\"Invoice.RefNumber\"/>"), 7700,
       "Line 4 : Invoice field requested on a Estimate layout."},
      {Column("<Dataset Source=\"InvoiceLineItem.Desc\"/>"), 7300,
       "Line 4 : Invoice line field requested on a Credit Memo layout."},
      {Column("<Data Source=\"Customer.Email\"/>"), 8100, "Line 4 : Cannot find field id for field 'Email'"},
      {Column("<Data Source=\"Customer.Phone\"/>"), 8500,
       "Line 4 : Customer fields not available in Purchase Order"},
      {Column("<Data Source=\"Invoice.Term.Name\"/>"), 8100, "Line 4 : Failed to find field 'Invoice.Term.Name'"},
      {Column("<Data Source=\"Invoice.Tax1Total\"/>"), 8100, "Line 4 : Failed to find Field 'Tax1Total'"},
      {Column("<Data Source=\"InvoiceRefNumber\"/>"), 8100, "Line 4 : No field requested."},
      {Column("<Data Source=\"Invoices.RefNumber\"/>"), 8100, "Line 4 : Failed to find Table 'Invoices'"},
      {Column("<Data Source=\"InvoiceLineItem.Item.Price\"/>"), 8100,
       "Line 4 : Field 'InvoiceLineItem.Item.Price' not valid"},
      {Column("<Image Name=\"Missing\"/>"), 8100,
       "Line 4 : Image named 'Missing' not available.\n\nUse the Images utility to name and attach image files."},
      {Column("<Image Name=\"short\"/>"), 8100, "Line 4 : Image named 'short' not well formed."},
      // What passes beside them.
      {Column("<Image Name=\"LOGO\"/>\n<Data Source=\"Customer.Phone\"/>\n<Data Source=\"Invoice.Terms.Name\"/>\n"
              "<Data Source=\"InvoiceLineItem.SalesTax.IsTaxable\"/>\n<Data Source=\"Invoice.CustomerMessage\"/>\n"
              "<Image Source=\"Invoice.Signature\"/>"),
       8100, ""},
  };
  // An empty failure text means the layout must pass. The comparison is by content, as one side is
  // a std::string.
  for (const Case& c : cases) EXPECT_EQ(c.failure, Check(c.xml, c.type)) << c.xml;
}

// A value is looked for on the item, then its column, then its table, and then on the first table.
// In the "kept by the first table" case the second table sets nothing, yet its cells come out with
// "Mono", 12 and empty fields kept, while the width 40 comes from their own column.
TEST_F(AP_LayoutCheckInPrivateProgram, AttributesResolveThroughTheParents) {
  // Left unclosed so that a case can add attributes before the "/>". The format "{}" has no text
  // and no reference, so the cell is empty.
  const std::string empty = "<Data Source=\"{}\"";
  const std::string a = "<Text Value=\"A\"/>", b = "<Text Value=\"B\"/>";
  auto cell = [](const char* text, int width, int align, const char* font, int size, bool bold) {
    return QXU_Format("   ReportLayoutAddTableCell(m_pReport, \"%s\", %d, %d, \"%s\", %d, %s, false, false);", text,
                      width, align, font, size, bold ? "true" : "false")
        .c_str();
  };
  struct Case {
    const char* what;
    std::string xml;
    std::vector<std::string> cells;
  };
  // Cells are written row by row across the columns. With A and B in the first column and only C
  // in the second, the order is A, C, B and a blank. The blank takes width 70, right alignment (2)
  // and "Serif" from its column, but not C's centring (1) or size 8. Where no level sets a font
  // size, the call carries 65535; an unset width or alignment is 0 and an unset font is "".
  const Case cases[] = {
      {"empty data vanishes", "<Report><Table><Column>" + a + empty + "/>" + b + "</Column></Table></Report>",
       {cell("A", 0, 0, "", 65535, false), cell("B", 0, 0, "", 65535, false)}},
      {"kept by the item",
       "<Report><Table><Column>" + a + empty + " SuppressEmptyField=\"False\"/>" + b + "</Column></Table></Report>",
       {cell("A", 0, 0, "", 65535, false), cell("", 0, 0, "", 65535, false), cell("B", 0, 0, "", 65535, false)}},
      {"kept by the column",
       "<Report><Table><Column SuppressEmptyField=\"false\">" + empty + "/>" + b + "</Column></Table></Report>",
       {cell("", 0, 0, "", 65535, false), cell("B", 0, 0, "", 65535, false)}},
      {"kept by the table",
       "<Report><Table SuppressEmptyField=\"FALSE\"><Column>" + empty + "/>" + b + "</Column></Table></Report>",
       {cell("", 0, 0, "", 65535, false), cell("B", 0, 0, "", 65535, false)}},
      {"kept by the first table",
       "<Report><Table SuppressEmptyField=\"False\" FontSize=\"12\" Font=\"Mono\"><Column>" + a +
           "</Column></Table><Table><Column Width=\"40\">" + empty + "/>" + b + "</Column></Table></Report>",
       {cell("A", 0, 0, "Mono", 12, false), cell("", 40, 0, "Mono", 12, false), cell("B", 40, 0, "Mono", 12, false)}},
      {"element names in any case",
       "<REPORT><table><column><DATA Source=\"CompanyData.Phone\"/><dataset Source=\"InvoiceLineItem.Desc\"/>"
       "<DataSet Source=\"InvoiceLineItem.Amount\"/><text Value=\"t\"/></column></table></REPORT>",
       {cell("CompanyData.Phone", 0, 0, "", 65535, false), cell("InvoiceLineItem.Desc", 0, 0, "", 65535, false),
        cell("InvoiceLineItem.Amount", 0, 0, "", 65535, false), cell("t", 0, 0, "", 65535, false)}},
      {"short columns get the column's format",
       "<Report><Table Bold=\"true\"><Column Width=\"30\">" + a + b +
           "</Column><Column Width=\"70\" Align=\"Right\" Bold=\"False\" Font=\"Serif\"><Text Value=\"C\" "
           "Align=\"Centre\" FontSize=\"8\"/></Column></Table></Report>",
       {cell("A", 30, 0, "", 65535, true), cell("C", 70, 1, "Serif", 8, false), cell("B", 30, 0, "", 65535, true),
        cell("", 70, 2, "Serif", 65535, false)}},
      {"a formatted source with its references", "<Report><Table><Column><Data Source=\"{%s: 100%% %s} "
                                                  "CompanyData.Fax, CompanyData.Email\"/></Column></Table></Report>",
       {cell("CompanyData.Fax: 100%% CompanyData.Email", 0, 0, "", 65535, false)}},
  };
  for (const Case& c : cases) {
    // The check must come first: it rewrites the file that Calls() reads in the next line.
    EXPECT_EQ("", Check(c.xml)) << c.what;
    EXPECT_EQ(c.cells, Cells(Calls())) << c.what;
  }
  // A table whose columns hold no items writes no table; no table at all
  // leaves the report's beginning and end.
  Check("<Report><Table><Column/></Table></Report>");
  EXPECT_EQ((std::vector<std::string>{"ReportLayoutBegin(m_pReport, \"Melvar Report\");", "ReportLayoutEnd(m_pReport);"}),
            Calls());
  Check("<Report/>");
  EXPECT_EQ(2u, Calls().size());
}

// Global because the replacement is passed as a plain function pointer, which cannot carry a
// capture; the test clears it before use.
std::vector<int32_t> gPauses;
void RecordPause(int32_t milliseconds) { gPauses.push_back(milliseconds); }

TEST_F(AP_LayoutCheckInPrivateProgram, CopiesRewriteTheFileAndAnUnwritableFileDoesNotFailTheCheck) {
  gPauses.clear();
  // Records the waits instead of sitting through them; two copies at 60000 milliseconds would take
  // two minutes.
  QX_SeamOverride pause(AP_Report::sCopyPause, &RecordPause);
  QXXML::Document doc;
  doc.Parse("<Report><Table><Column><Data Source=\"CompanyData.Phone\"/></Column></Table></Report>");
  CountingSource source;
  QX_Status status;
  // The layout has one data field, so two copies ask the source twice. The file then holds "answer
  // 2" alone, which shows that the second copy replaced the first instead of being appended.
  AP_Report report(status, doc.Root(), &source, 2);
  EXPECT_TRUE(status.Ok()) << status.Description().c_str();
  EXPECT_EQ(2, source.fields);
  EXPECT_EQ((std::vector<std::string>{"   ReportLayoutAddTableCell(m_pReport, \"answer 2\", 0, 0, \"\", 65535, false, "
                                      "false, false);"}),
            Cells(Calls()));
  EXPECT_EQ((std::vector<int32_t>{60000, 60000}), gPauses) << "the device's minute after each copy";

  // With zero copies the source is never asked, so the count stays at 2.
  AP_Report none(status, doc.Root(), &source, 0);
  EXPECT_EQ(2, source.fields);

  const QX_Path file = PTH_ProgramFolder() + "PrintBoyReport.cpp";
  // The file must go first, as a directory cannot be created under a name in use. The directory
  // then blocks opening the report for writing.
  QXU_FileDelete(status, file);
  ASSERT_TRUE(CreateDirectoryA(file.c_str(), nullptr));
  // Set up before the check so that it catches the message: the unwritable file is only logged,
  // and the result stays empty.
  LogCapture log;
  EXPECT_EQ("", Check(AP_BuiltInLayoutXml("Invoice").c_str()));
  EXPECT_TRUE(log.Contains("PrintBoyReport.cpp"));
  // A real layout error must still be reported while the file cannot be written.
  EXPECT_EQ("Line 4 : Failed to find Field 'Tax1Total'", Check(Column("<Data Source=\"Invoice.Tax1Total\"/>")));
  // Succeeds only on an empty directory, and frees the name for later runs.
  EXPECT_TRUE(RemoveDirectoryA(file.c_str()));
}


}  // namespace
