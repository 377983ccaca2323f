// Print information of the four sales documents: every layout keyword's text
// per document and line, the computed amounts, the lookups, the load
// failures and the taxable-line test, on the printing tests' database.
#include "AP_PrintInfoCreditMemo.h"
#include "AP_PrintInfoEstimate.h"
#include "AP_PrintInfoInvoice.h"
#include "AP_PrintInfoPurchaseOrder.h"
#include "AppSchemas.h"
#include "PrintDbFixture.h"
#include "QX_File.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace PrintFixture;

// Expected texts by keyword. A keyword missing from the map is expected to print nothing.
typedef std::map<std::string, std::string> Texts;

// Picks the document class by the number of its header table. Callers use the result without a
// null check, so the table must be one of the four listed here.
std::unique_ptr<AP_PrintInfo> MakeInfo(int32_t table, int32_t recId, const QX_Schema* schema, const QX_Path& path) {
  switch (table) {
    case 8100: return std::unique_ptr<AP_PrintInfo>(new AP_PrintInfoInvoice(recId, schema, path));
    case 7700: return std::unique_ptr<AP_PrintInfo>(new AP_PrintInfoEstimate(recId, schema, path));
    case 7300: return std::unique_ptr<AP_PrintInfo>(new AP_PrintInfoCreditMemo(recId, schema, path));
    case 8500: return std::unique_ptr<AP_PrintInfo>(new AP_PrintInfoPurchaseOrder(recId, schema, path));
  }
  ADD_FAILURE() << "no form for " << table;
  return nullptr;
}

// Every keyword a layout may name.
std::vector<std::string> Keywords() {
  // Gives 40 names: these 19 and the three address prefixes with the numbers 1 to 7. A keyword
  // left out here is not checked by the test that walks the list.
  std::vector<std::string> keywords = {"CompanyName", "AppliedAmount", "Amount", "BalRemaining", "Date", "Desc",
                                       "FOB",         "Via",           "Memo",   "Number",       "PO",   "Price",
                                       "Qty",         "Rep",           "Ship",   "SubTotal",     "Tax",  "TERM",
                                       "Total"};
  for (const char* prefix : {"BillTo", "ShipTo", "CompanyAddr"})
    for (int i = 1; i <= 7; ++i) keywords.push_back(prefix + std::to_string(i));
  return keywords;
}

// insert() skips keys that are already there, so the entry of the first map wins when both hold a
// keyword. The first map is a copy, which leaves shared maps such as kCompanyTexts unchanged.
Texts Merge(Texts a, const Texts& b) {
  a.insert(b.begin(), b.end());
  return a;
}

// An address block as the fixture writes it, under keyword prefix.
Texts Address(const std::string& prefix, const char* addr1, const char* city) {
  // Number 3 is left out on purpose of the map's rule: that line of the block is expected to be
  // empty. Only the first line and the city differ between the blocks.
  return {{prefix + "1", addr1}, {prefix + "2", "Suite 5"}, {prefix + "4", city},
          {prefix + "5", "IL"},  {prefix + "6", "62701"},   {prefix + "7", "USA"}};
}

// These texts are expected on all four documents, whatever line is current.
const Texts kCompanyTexts = Merge({{"CompanyName", "Northwind Supply"}}, Address("CompanyAddr", "12 Mill Road", "Springfield"));

class AP_PrintInfoTest : public ::testing::Test {
 protected:
  // The schemas must be ready before the database is written through one of them. Each test starts
  // from a newly written database, so changes made by one do not reach another.
  void SetUp() override {
    EnsureAppSchemas();
    mPath = mFolder.File("user.krv");
    WritePrintDb(mPath, UsrSchema);
  }
  // The info of the document, loaded; the status keeps the load's answer.
  std::unique_ptr<AP_PrintInfo> Loaded(QX_Status& status, int32_t table, int32_t recId) {
    // The info is returned even when Load() failed, so a test can check what it answers in that
    // state.
    std::unique_ptr<AP_PrintInfo> info = MakeInfo(table, recId, &UsrSchema, mPath);
    info->Load(status);
    return info;
  }
  // One keyword's text after loading and going to the line, and the status.
  std::string Text(int32_t table, int32_t recId, const char* keyword, int32_t line = 0) {
    // The line is selected only if it exists, so a document without lines can still be asked for
    // its header texts. A failure is appended after " / ", which makes the result differ from an
    // expected plain text.
    QX_Status status;
    std::unique_ptr<AP_PrintInfo> info = Loaded(status, table, recId);
    if (info->LineCount(status) > line) info->GoToLine(status, line);
    const QX_String text = info->KeywordText(status, keyword);
    return std::string(text.c_str()) + (status.Ok() ? "" : " / " + std::string(status.Description().c_str()));
  }
  ScratchFolder mFolder;
  QX_Path mPath;
};

TEST_F(AP_PrintInfoTest, EveryKeywordGivesItsDocumentsTextAndOthersNothing) {
  // Rates of five digits show at least two, quantities none required.
  SetPrintFields(mPath, UsrSchema, 8300, kInvoice + 1, {{8319, "12.125"}});
  // The new rate and quantity do not change the expected amount: 2.5 at 12.50 would be 31.25, but
  // the line still prints the stored 5.50. The rate 12.5 is filled up to 12.50, the quantity stays
  // 2.5.
  SetPrintFields(mPath, UsrSchema, 8300, kInvoice + 2, {{8319, "12.5"}, {8317, "2.5"}});
  // The emptied quantity of the third line is expected to print as 1.
  SetPrintFields(mPath, UsrSchema, 8300, kInvoice + 3, {{8317, ""}});
  // The total follows from these two values: 100.00 + 8.25 = 108.25. The expected remaining
  // balance stays 8.53 and is not the total less the applied 5.00, which would be 103.25.
  SetPrintFields(mPath, UsrSchema, 8100, kInvoice, {{8146, "100.00"}, {8150, "8.25"}});

  const Texts billTo = Address("BillTo", "1 Main Street", "Springfield");
  const Texts shipTo = Address("ShipTo", "9 Dock Lane", "Shelbyville");
  const Texts customerDoc = {{"Memo", "Thank you for your business"}, {"Rep", "JD"}, {"TERM", "Net 30"}};
  // The header texts are expected again on each line of the document; the entries of lines hold
  // just what changes from line to line.
  struct Document {
    int32_t table, recId;
    const char* party;
    Texts header;
    std::vector<Texts> lines;
  };
  // What is missing here is tested as well: the estimate has no ship-to block, and the purchase
  // order prints no subtotal or sales rep. The invoice writes its dates with spaces, the other
  // three with hyphens.
  const Document documents[] = {
      {8100, kInvoice, "Bob's Deli",
       Merge(Merge(Merge(billTo, shipTo), customerDoc),
             {{"AppliedAmount", "5.00"}, {"BalRemaining", "8.53"}, {"Date", "05 Mar 2004"}, {"Ship", "08 Mar 2004"},
              {"FOB", "Origin"}, {"Via", "UPS Ground"}, {"Number", "INV1001"}, {"PO", "PO-77"},
              {"SubTotal", "100.00"}, {"Tax", "8.25"}, {"Total", "108.25"}}),
       {{{"Desc", "Blue widget"}, {"Qty", "2"}, {"Price", "12.125"}, {"Amount", "4.00"}},
        {{"Desc", "Red gadget"}, {"Qty", "2.5"}, {"Price", "12.50"}, {"Amount", "5.50"}},
        {{"Desc", "Green gizmo"}, {"Qty", "1"}, {"Price", "3.00"}, {"Amount", "3.00"}}}},
      {7700, kEstimate, "Bob's Deli",
       Merge(Merge(billTo, customerDoc),
             {{"Date", "05-Mar-2004"}, {"Number", "EST2001"}, {"PO", "PO-88"}, {"SubTotal", "30.00"},
              {"Tax", "0.00"}, {"Total", "30.00"}}),
       // 25.00 / 3, and an empty quantity prints 1 and prices the amount.
       {{{"Desc", "Hourly labor"}, {"Qty", "3"}, {"Price", "8.33"}, {"Amount", "25.00"}},
        {{"Desc", "Delivery charge"}, {"Qty", "1"}, {"Price", "5.00"}, {"Amount", "5.00"}}}},
      {7300, kCreditMemo, "Bob's Deli",
       Merge(Merge(Merge(billTo, shipTo), customerDoc),
             {{"Date", "05-Mar-2004"}, {"Number", "CM3001"}, {"PO", "PO-99"}, {"SubTotal", "10.00"},
              {"Tax", "0.83"}, {"Total", "10.83"}}),
       {{{"Desc", "Blue widget"}, {"Qty", "5"}, {"Price", "2.00"}, {"Amount", "10.00"}}}},
      // The vendor's address stored on the order is the bill-to block; PO
      // is the transaction number, the memo the vendor message as stored.
      {8500, kPurchaseOrder, "Acme Parts",
       Merge(Merge(Address("BillTo", "77 Factory Row", "Gary"), Address("ShipTo", "12 Mill Road", "Springfield")),
             {{"Date", "05-Mar-2004"}, {"Number", "PO4001"}, {"PO", "4001"}, {"Memo", "Ship promptly"},
              {"TERM", "Net 30"}, {"Tax", "0.00"}, {"Total", "40.00"}}),
       {{{"Desc", "Red gadget"}, {"Qty", "20"}, {"Price", "2.00"}, {"Amount", "40.00"}}}},
  };
  for (const Document& doc : documents) {
    QX_Status status;
    std::unique_ptr<AP_PrintInfo> info = Loaded(status, doc.table, doc.recId);
    // A failed load stops the test here, as the texts compared below would mean nothing.
    ASSERT_TRUE(status.Ok()) << doc.table << ": " << status.Description().c_str();
    EXPECT_EQ(doc.table, info->TableId());
    EXPECT_STREQ(doc.party, info->PartyName(status).c_str());
    // The count must match before the loop, since the expected lines and the document's lines are
    // walked by the same index.
    ASSERT_EQ(static_cast<int32_t>(doc.lines.size()), info->LineCount(status)) << doc.table;
    for (size_t line = 0; line < doc.lines.size(); ++line) {
      info->GoToLine(status, static_cast<int32_t>(line));
      // The company, header and line maps together form the full expectation for one line.
      const Texts expected = Merge(Merge(kCompanyTexts, doc.header), doc.lines[line]);
      // Going through the whole list, not just the expected keywords, also catches a text printed
      // for a keyword this document should leave empty.
      for (const std::string& keyword : Keywords()) {
        const auto found = expected.find(keyword);
        EXPECT_STREQ(found == expected.end() ? "" : found->second.c_str(),
                     info->KeywordText(status, keyword.c_str()).c_str())
            << doc.table << " line " << line << " " << keyword;
      }
      // Asking for a keyword the document does not use must not count as a failure.
      EXPECT_TRUE(status.Ok()) << status.Description().c_str();
    }
    // Keywords are compared exactly.
    EXPECT_STREQ("", info->KeywordText(status, "Terms").c_str());
    // Address keywords end at 7, so the next number is unknown and gives an empty text.
    EXPECT_STREQ("", info->KeywordText(status, "BillTo8").c_str());
  }
}

TEST_F(AP_PrintInfoTest, ComputedAmountsAndLookupsOfChangedDocuments) {
  // table and recId name the record to change, which may be a line, while docTable names the
  // document to print. A case can thus change a record of 7900 and read the price from estimate
  // 7700.
  struct Case {
    int32_t table, recId;
    FieldTexts fields;
    int32_t docTable;  // the document whose text is read
    const char* keyword;
    int32_t line;
    const char* text;
  };
  // Worked values: -20.00 + 1.05 = -18.95 for the total, 10.00 / 8 = 1.25 and -25.00 / 3 = -8.33
  // for the price. An empty tax counts as 0 in the invoice's total but itself prints as nothing.
  const Case cases[] = {
      // An invoice computes its subtotal and total, missing values as 0.
      {8100, kInvoice, {{8146, ""}, {8150, ""}}, 8100, "SubTotal", 0, "0.00"},
      {8100, kInvoice, {{8146, ""}, {8150, ""}}, 8100, "Total", 0, "0.00"},
      {8100, kInvoice, {{8146, ""}, {8150, ""}}, 8100, "Tax", 0, ""},
      {8100, kInvoice, {{8146, "12.5"}, {8150, ""}}, 8100, "Total", 0, "12.50"},
      {8100, kInvoice, {{8146, "-20.00"}, {8150, "1.05"}}, 8100, "Total", 0, "-18.95"},
      // The estimate's stored totals print as stored, empty when empty.
      {7700, kEstimate, {{7738, ""}}, 7700, "Total", 0, ""},
      // No price for a zero amount or quantity, nor for an empty amount.
      {7900, kEstimate + 1, {{7923, "0"}}, 7700, "Price", 0, ""},
      {7900, kEstimate + 1, {{7917, "0"}}, 7700, "Price", 0, ""},
      {7900, kEstimate + 1, {{7923, ""}}, 7700, "Price", 0, ""},
      {7900, kEstimate + 1, {{7923, "10.00"}, {7917, "8"}}, 7700, "Price", 0, "1.25"},
      {7900, kEstimate + 1, {{7923, "-25.00"}}, 7700, "Price", 0, "-8.33"},
      // References of 0 name nothing; no failure.
      {8100, kInvoice, {{8138, "0"}}, 8100, "TERM", 0, ""},
      {8100, kInvoice, {{8140, "0"}}, 8100, "Rep", 0, ""},
      {8100, kInvoice, {{8155, "0"}}, 8100, "Memo", 0, ""},
      {8100, kInvoice, {{8144, "0"}}, 8100, "Via", 0, ""},
      // A terms reference no combined terms record names as its parent,
      // although a record has it as its own RecId.
      {7300, kCreditMemo, {{7337, "10"}}, 7300, "TERM", 0, ""},
      {7300, kCreditMemo, {{7354, "0"}}, 7300, "Memo", 0, ""},
      // An empty date prints nothing.
      {8100, kInvoice, {{8143, ""}}, 8100, "Ship", 0, ""},
      // The purchase order's tax is "0" whatever it holds.
      {8500, kPurchaseOrder, {{8540, "12.00"}}, 8500, "Tax", 0, "0.00"},
      {8700, kPurchaseOrder + 1, {{8717, ""}}, 8500, "Qty", 0, "1"},
      {7500, kCreditMemo + 1, {{7517, ""}}, 7300, "Qty", 0, "1"},
  };
  // The loop variable must stay a reference: the case number used below is its distance from the
  // start of the array.
  for (const Case& c : cases) {
    // Each case changes its own copy of the database.
    const QX_Path fixture = mFolder.File("user.krv");
    // mPath is redirected because Text() loads from it. The source path is therefore built anew in
    // each pass instead of being taken from mPath, which still points to the previous case's copy.
    mPath = mFolder.File((std::to_string(&c - cases) + ".krv").c_str());
    QX_Status copied;
    QXU_FileCopy(copied, fixture, mPath);
    ASSERT_TRUE(copied.Ok()) << copied.Description().c_str();
    SetPrintFields(mPath, UsrSchema, c.table, c.recId, c.fields);
    // The document's RecId is chosen by docTable, since the RecId in the case may be that of a
    // line.
    const int32_t doc = c.docTable == 8100 ? kInvoice : c.docTable == 7700 ? kEstimate
                        : c.docTable == 7300 ? kCreditMemo : kPurchaseOrder;
    EXPECT_EQ(c.text, Text(c.docTable, doc, c.keyword, c.line)) << "case " << (&c - cases) << " " << c.keyword;
  }
}

TEST_F(AP_PrintInfoTest, LoadFailsClearlyAndNeverCreatesADatabase) {
  // The text names the table and the RecId, so a wrong reference can be found from the message
  // alone.
  const std::string missingHeader = "Document not found: Invoice RecId 999.";
  QX_Status status;
  Loaded(status, 8100, 999);
  EXPECT_EQ(missingHeader, status.Description().c_str());

  // The order itself is still there, so the load gets past the header and fails on the vendor it
  // refers to.
  DeletePrintRecord(mPath, UsrSchema, 6900, kVendor);
  // The status still holds the previous failure. Clearing it makes sure the next text comes from
  // the next load.
  status.Reset();
  Loaded(status, 8500, kPurchaseOrder);
  EXPECT_STREQ("Party not found: Vendor RecId 60.", status.Description().c_str());

  // Together with the fixture's own company this makes two records, and the load accepts exactly
  // one.
  AddPrintRecord(mPath, UsrSchema, 1700, {{1701, "2"}, {1709, "Second company"}});
  status.Reset();
  std::unique_ptr<AP_PrintInfo> info = Loaded(status, 8100, kInvoice);
  EXPECT_STREQ("CompanyData must hold exactly one record (found 2).", status.Description().c_str());
  // After the failed load the company name is empty instead of being taken from one of the two
  // records.
  EXPECT_STREQ("", info->CompanyName(status).c_str());
  info.reset();
  // Both records have to go to reach the count of 0, which is refused in the same way as 2.
  DeletePrintRecord(mPath, UsrSchema, 1700, kCompany);
  DeletePrintRecord(mPath, UsrSchema, 1700, 2);
  status.Reset();
  Loaded(status, 8100, kInvoice);
  EXPECT_STREQ("CompanyData must hold exactly one record (found 0).", status.Description().c_str());

  // A wrong path fails with the engine's text and leaves no file behind.
  const QX_Path missing = mFolder.File("missing.krv");
  status.Reset();
  // MakeInfo() is called directly because Loaded() would use the fixture's path.
  info = MakeInfo(8100, kInvoice, &UsrSchema, missing);
  info->Load(status);
  EXPECT_EQ("Failed to open database '" + std::string(missing.c_str()) +
                "'.  Open() called with (create == false).",
            status.Description().c_str());
  EXPECT_FALSE(QXU_FileExists(missing));
  // An info whose load failed can still be asked: it has no lines and its keywords are empty.
  EXPECT_EQ(0, info->LineCount(status));
  EXPECT_STREQ("", info->KeywordText(status, "Number").c_str());
}

TEST_F(AP_PrintInfoTest, ADatabaseWithoutLineAndTermsTablesLoads) {
  // This database gets records for the company, the customer and the invoice header alone.
  const QX_Path bare = mFolder.File("bare.krv");
  AddPrintRecord(bare, UsrSchema, 1700, {{1701, "1"}, {1709, "Bare Co"}});
  AddPrintRecord(bare, UsrSchema, 1900, {{1901, std::to_string(kCustomer)}, {1909, "Bob's Deli"}});
  // The header still refers to terms record 3, so the terms lookup is really tried and must come
  // back empty without a failure.
  AddPrintRecord(bare, UsrSchema, 8100,
                 {{8101, std::to_string(kInvoice)}, {8110, std::to_string(kCustomer)}, {8138, "3"}, {8119, "A1"}});
  QX_Status status;
  std::unique_ptr<AP_PrintInfo> info = MakeInfo(8100, kInvoice, &UsrSchema, bare);
  info->Load(status);
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  EXPECT_EQ(0, info->LineCount(status));
  EXPECT_STREQ("", info->Term(status).c_str());
  // With no line to stand on, the line texts are empty. The quantity is also empty here, not the 1
  // that an existing line with an empty quantity prints.
  EXPECT_STREQ("", info->Desc(status).c_str());
  EXPECT_STREQ("", info->Qty(status).c_str());
  EXPECT_STREQ("A1", info->Number(status).c_str());
  EXPECT_STREQ("Bare Co", info->CompanyName(status).c_str());
  // The empty answers above must not have left a failure in the status.
  EXPECT_TRUE(status.Ok()) << status.Description().c_str();
}

TEST_F(AP_PrintInfoTest, ALineIsTaxableWhenBothTaxCodesAre) {
  struct Case {
    const char* headerCode;
    const char* lineCode;
    bool taxable;
  };
  // Only 50 on both sides gives true. Changing either side alone to 51, or to 0, is enough to make
  // the line not taxable.
  const Case cases[] = {{"50", "50", true}, {"50", "51", false}, {"51", "50", false},
                        {"50", "0", false},  {"99", "50", false}, {"0", "50", false}};
  // Says where each document keeps its two codes: the header record and field, then the line
  // record and field.
  struct Form {
    int32_t header, headerRecId, headerField, line, lineRecId, lineField;
  };
  const Form forms[] = {{8100, kInvoice, 8158, 8300, kInvoice + 1, 8324},
                        {7700, kEstimate, 7743, 7900, kEstimate + 1, 7924},
                        {7300, kCreditMemo, 7357, 7500, kCreditMemo + 1, 7524}};
  for (const Form& form : forms) {
    for (const Case& c : cases) {
      // The cases share one database, so each writes both codes again and nothing is left over
      // from the case before.
      SetPrintFields(mPath, UsrSchema, form.header, form.headerRecId, {{form.headerField, c.headerCode}});
      SetPrintFields(mPath, UsrSchema, form.line, form.lineRecId, {{form.lineField, c.lineCode}});
      QX_Status status;
      // The info is loaded after the codes are written, so that it sees this case's values.
      std::unique_ptr<AP_PrintInfo> info = Loaded(status, form.header, form.headerRecId);
      // The answer depends on the current line, so a line is selected first.
      info->GoToLine(status, 0);
      ASSERT_TRUE(status.Ok()) << status.Description().c_str();
      EXPECT_EQ(c.taxable, info->IsLineTaxable()) << form.header << ": " << c.headerCode << "/" << c.lineCode;
    }
  }
  // The purchase order has no tax codes: never taxable.
  QX_Status status;
  std::unique_ptr<AP_PrintInfo> order = Loaded(status, 8500, kPurchaseOrder);
  // A line is selected here too, so the false below does not come from having no current line.
  order->GoToLine(status, 0);
  EXPECT_FALSE(order->IsLineTaxable());
}

}  // namespace
