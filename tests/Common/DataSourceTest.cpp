// The data source of print layouts in data mode: references answered from a
// stored document of the printing tests' user database, its lines and the
// records they name; the failures of a database that breaks its rules.
#include "AP_DataSource.h"
#include "AP_Report.h"
#include "AP_ReportFieldValue.h"
#include "AppDbFixture.h"
#include "AppSchemas.h"
#include "PrintDbFixture.h"
#include "QXXML_Document.h"
#include "QX_DbDbTableCreate.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace PrintFixture;

// What a reference gave: the text put out and the status description, empty when nothing failed.
// Both are compared, since a failure may leave either an empty text or the reference itself.
struct Answer {
  std::string text;
  std::string failure;
};

bool operator==(const Answer& a, const Answer& b) { return a.text == b.text && a.failure == b.failure; }
// gtest finds this through the argument's namespace and prints both texts when two answers differ.
std::ostream& operator<<(std::ostream& out, const Answer& a) { return out << "'" << a.text << "' / '" << a.failure << "'"; }

// gtest builds a new fixture for each test, so each has a folder and database of its own and may
// change stored fields without upsetting the others.
class AP_DataSourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureAppSchemas();
    mPath = mFolder.File("user.krv");
    WritePrintDb(mPath, UsrSchema);
  }
  // line -1: a header value.
  Answer Get(int32_t type, int32_t recId, const char* reference, int32_t line = -1) {
    // A source is built for each call, so an answer does not lean on what an earlier call loaded,
    // and fields changed between two calls count.
    AP_DataSource source(&UsrSchema, type, recId, QX_DbDbTableCreate(mPath, false));
    QX_Status status;
    QX_String out;
    if (line == -1)
      source.GetField(out, status, reference);
    else
      source.GetLineField(out, status, reference, line);
    return {out.c_str(), status.Description().c_str()};
  }
  ScratchFolder mFolder;
  QX_Path mPath;
};

TEST_F(AP_DataSourceTest, ReferencesAreAnsweredFromTheStoredDocument) {
  // Invoice.Total must come out as the sum of these two: 100.00 + 8.25 = 108.25.
  SetPrintFields(mPath, UsrSchema, 8100, kInvoice, {{8146, "100.00"}, {8150, "8.25"}});
  // The record changed here is the invoice's line at index 1. Its rate now shows as "7.5%"; the
  // next test leaves it alone and sees 2.00 there.
  SetPrintFields(mPath, UsrSchema, 8300, kInvoice + 2, {{8318, "1"}, {8320, "7.5"}});
  struct Case {
    int32_t type, recId;
    const char* reference;
    int32_t line;
    Answer answer;
  };
  // A reference names a table and a field, or goes through a reference field to the record it
  // names, as Invoice.Terms.Name does. Lines count from 0: index 2 still answers, while 3 is past
  // the end and gives an empty text with a failure. A name that cannot be resolved gives the
  // reference back as the text, also with a failure. An empty value, such as the second estimate
  // line's price, is no failure.
  const Case cases[] = {
      {8100, kInvoice, "Invoice.Total", -1, {"108.25", ""}},
      {8100, kInvoice, "Invoice.TxnDate", -1, {"05-Mar-2004", ""}},
      {8100, kInvoice, "Invoice.RefNumber", -1, {"INV1001", ""}},
      {8100, kInvoice, "Invoice.BillAddress_Province", -1, {"IL", ""}},
      {8100, kInvoice, "InvoiceLineItem.Rate", 0, {"2.00", ""}},
      {8100, kInvoice, "InvoiceLineItem.Rate", 1, {"7.5%", ""}},
      {8100, kInvoice, "InvoiceLineItem.Quantity", 1, {"2.75", ""}},
      {8100, kInvoice, "InvoiceLineItem.Item.Barcode", 2, {"012345678929", ""}},
      {8100, kInvoice, "InvoiceLineItem.SalesTax.IsTaxable", 1, {"No", ""}},
      {8100, kInvoice, "InvoiceLineItem.SalesTax.Name", 0, {"TAX", ""}},
      {8100, kInvoice, "InvoiceLineItem.Desc", 3, {"", "Record index out of range"}},
      {8100, kInvoice, "Invoice.Terms.Name", -1, {"Net 30", ""}},
      {8100, kInvoice, "Invoice.SalesRep.Initial", -1, {"JD", ""}},
      {8100, kInvoice, "Invoice.Via.Name", -1, {"UPS Ground", ""}},
      {8100, kInvoice, "Invoice.CustomerMessage", -1, {"Thank you for your business", ""}},
      {8100, kInvoice, "Customer.Phone", -1, {"555-0199", ""}},
      {8100, kInvoice, "CompanyData.Address_City", -1, {"Springfield", ""}},
      {8100, kInvoice, "Terms.Name", -1, {"Terms.Name", "Failed to find recordset for table: Terms"}},
      {8100, kInvoice, "Invoice.SalesRep.Phone", -1, {"Invoice.SalesRep.Phone", "Failed to find field 'Phone'"}},
      {7700, kEstimate, "EstimateLineItem.Price", 0, {"8.33333", ""}},
      {7700, kEstimate, "EstimateLineItem.Price", 1, {"", ""}},
      {7700, kEstimate, "EstimateLineItem.Item.Name", 1, {"Freight", ""}},
      {7700, kEstimate, "Estimate.Total", -1, {"30.00", ""}},
      {7300, kCreditMemo, "CreditMemo.SalesRep.FullName", -1, {"JDoe", ""}},
      {8500, kPurchaseOrder, "PurchaseOrder.Terms.Name", -1, {"Net 30", ""}},
      {8500, kPurchaseOrder, "PurchaseOrderLineItem.Amount", 0, {"40.00", ""}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.answer, Get(c.type, c.recId, c.reference, c.line)) << c.reference;
}

TEST_F(AP_DataSourceTest, FormattedSourcesInsertEachValueOnce) {
  // Stored values are text, never a format: "%s" and "%n" in them stay.
  SetPrintFields(mPath, UsrSchema, 1700, kCompany, {{1732, "%s %n"}});
  AP_DataSource source(&UsrSchema, 8100, kInvoice, QX_DbDbTableCreate(mPath, false));
  struct Case {
    const char* source;
    int32_t line;
    const char* value;
  };
  // The braces hold the format, and the references after them fill its %s in order, with or
  // without a blank after the comma. In the first row the phone's own "%s" would swallow the
  // e-mail if the result were formatted again. Without references the format itself is the value.
  const Case cases[] = {
      {"{Call %s / %s} CompanyData.Phone, Customer.E-Mail", -1, "Call %s %n / bob@deli.example"},
      {"{%s x %s = %s} InvoiceLineItem.Quantity,InvoiceLineItem.Rate,InvoiceLineItem.Amount", 1, "2.75 x 2.00 = 5.50"},
      {"{Thank you}", -1, "Thank you"},
  };
  for (const Case& c : cases) {
    AP_ReportFieldValue value(&source, c.source, c.line);
    QX_Status status;
    value.Evaluate(status);
    EXPECT_TRUE(status.Ok()) << status.Description().c_str();
    EXPECT_STREQ(c.value, value.Value().c_str());
  }
}

TEST_F(AP_DataSourceTest, ADatabaseThatBreaksItsRulesFailsClearly) {
  // A reference of 0 names nothing; the answer is empty, no failure.
  SetPrintFields(mPath, UsrSchema, 8100, kInvoice, {{8138, "0"}});
  EXPECT_EQ((Answer{"", ""}), Get(8100, kInvoice, "Invoice.Terms.Name"));
  // A terms reference that no record's ParentRef_RecId holds.
  SetPrintFields(mPath, UsrSchema, 7700, kEstimate, {{7726, "77"}});
  EXPECT_EQ((Answer{"Estimate.Terms.Name", "Could not find record with ParentRef_RecId(77) in Table(CombinedTerms)"}),
            Get(7700, kEstimate, "Estimate.Terms.Name"));

  // The second company has to come last: from here on even Invoice.RefNumber, which uses nothing
  // of the company, fails, so the checks on terms above would no longer get their own answers.
  AddPrintRecord(mPath, UsrSchema, 1700, {{1701, "2"}, {1709, "Second company"}});
  const char* two = "CompanyData must hold exactly one record (found 2).";
  EXPECT_EQ((Answer{"Invoice.RefNumber", two}), Get(8100, kInvoice, "Invoice.RefNumber"));
  AP_DataSource source(&UsrSchema, 8100, kInvoice, QX_DbDbTableCreate(mPath, false));
  QXXML::Document doc;
  doc.Parse("<Report>\n<Table>\n<Column>\n<Dataset Source=\"InvoiceLineItem.Desc\"/>\n</Column>\n</Table>\n</Report>");
  QX_Status status;
  // Building the report already asks the source for its number of lines, so the failure shows in
  // the constructor's status without printing anything.
  AP_Report report(status, doc.Root(), &source, 1);
  EXPECT_STREQ("Line 4 : Error in 'LineCount'", status.Description().c_str());
}

}  // namespace
