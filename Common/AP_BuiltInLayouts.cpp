/*
 * Writes a built-in print layout as one XML string, put together from the inside out: items go
 * into columns, columns into tables, and the tables, in reading order, into a report.
 * AP_BuiltInLayoutXml picks the layout by name, and the layout functions pass the document's name
 * down as the prefix of its data sources. Attr puts values between quotes just as they come, so a
 * text with a quote or an ampersand has to arrive already escaped.
 */
#include "AP_BuiltInLayouts.h"

#include <cstring>
#include <string>

// A name here must also have its branch in AP_BuiltInLayoutXml, or its text comes back empty. The
// service layouts carry the same type as the plain ones, so the type alone does not tell the two
// apart.
const AP_BuiltInLayout kBuiltInLayouts[6] = {
    {"CreditMemo", "CreditMemoPrintLayout"},      {"Estimate", "EstimatePrintLayout"},
    {"Invoice", "InvoicePrintLayout"},            {"PurchaseOrder", "PurchaseOrderPrintLayout"},
    {"Service_Estimate", "EstimatePrintLayout"},  {"Service_Invoice", "InvoicePrintLayout"},
};

namespace {

// The layouts are written from these few pieces, so that the layouts of the
// document types differ only where the documents do.
typedef std::string S;

const char kBold[] = " Bold=\"true\"";
const char kRight[] = " Align=\"right\"";
const char kBoldRight[] = " Bold=\"true\" Align=\"right\"";

// Starting with a std::string makes the additions join text; two character pointers could not be
// added. Attr("Width", "60") gives Width="60" with a space before it.
S Attr(const char* name, const S& value) { return S(" ") + name + "=\"" + value + "\""; }
S Data(const S& source, const char* extra = "") { return "<Data" + Attr("Source", source) + extra + "/>"; }
S Dataset(const S& source, const char* extra = "") { return "<Dataset" + Attr("Source", source) + extra + "/>"; }
S Text(const S& value, const char* extra = "") { return "<Text" + Attr("Value", value) + extra + "/>"; }
S Column(int width, const S& items, const char* extra = "") {
  return "<Column" + Attr("Width", std::to_string(width)) + extra + ">" + items + "</Column>";
}
// Size and bold are texts because they go straight into attributes; only the total in
// ServiceLayout replaces the defaults.
S Table(const char* borders, const S& columns, const char* size = "10", const char* bold = "false") {
  return "<Table Font=\"Sans Serif\"" + Attr("FontSize", size) + Attr("Bold", bold) + Attr("Borders", borders) + ">" +
         columns + "</Table>";
}
S Report(const S& tables) { return "<Report>" + tables + "</Report>"; }

// "{%s, %s  %s} T.P_City,T.P_State,T.P_Postal"
S CityLine(const S& prefix) {
  // Placeholders and sources stand in the same order, city, state, postal, so adding or moving one
  // means changing both halves.
  return "{%s, %s  %s} " + prefix + "_City," + prefix + "_State," + prefix + "_Postal";
}
// The prefix is joined with an underscore: "Invoice.BillAddress" yields Invoice.BillAddress_Addr1
// and so on.
S AddressItems(const S& prefix) {
  return Data(prefix + "_Addr1") + Data(prefix + "_Addr2") + Data(prefix + "_Addr3") + Data(CityLine(prefix));
}
S CompanyItems() { return Data("CompanyData.CompanyName", kBold) + AddressItems("CompanyData.Address"); }
// Used by HeaderTable and by ServiceLayout, so a change here shows in all six layouts.
S ContactItems() {
  return Data("{Phone: %s} CompanyData.Phone") + Data("{Fax: %s} CompanyData.Fax") +
         Data("{Email: %s} CompanyData.Email");
}
S AddressColumn(int width, const char* heading, const S& prefix) {
  return Column(width, Text(heading, kBold) + AddressItems(prefix));
}

// Company address beside the document's number, date, PO number (credit
// memos only) and the company's phone, fax and email.
S HeaderTable(const S& doc, const char* title, bool withPo) {
  // The title doubles as the label: for an estimate the first source is "{ESTIMATE: %s}
  // Estimate.RefNumber".
  S numbers = Data("{" + S(title) + ": %s} " + doc + ".RefNumber") + Data("{Date: %s} " + doc + ".TxnDate");
  if (withPo) numbers += Data("{PO: %s} " + doc + ".PONumber");
  return Table("true", Column(60, CompanyItems()) + Column(40, numbers + ContactItems()));
}

S LineTable(const S& doc, const char* borders, const char* priceHeading) {
  // Joined without a dot, so "Invoice" leads to sources such as InvoiceLineItem.Quantity.
  const S lines = doc + "LineItem.";
  // Each heading shares a column with its values, and both take the same alignment. The widths add
  // up to 100: 15 + 35 + 25 + 25.
  return Table(borders, Column(15, Text("Qty", kBoldRight) + Dataset(lines + "Quantity", kRight)) +
                            Column(35, Text("Description", kBold) + Dataset(lines + "Desc")) +
                            Column(25, Text(priceHeading, kBoldRight) + Dataset(lines + "Rate", kRight)) +
                            Column(25, Text("Amount", kBoldRight) + Dataset(lines + "Amount", kRight)));
}

// Headings and values are separate columns, matched only by position: an item added to one must be
// added to the other at the same place.
S TotalsTable(const S& doc, bool withBalance) {
  S headings = Text("Sub Total", kBold) + Text("Tax", kBold) + Text("Total", kBold);
  S values = Data(doc + ".Subtotal") + Data(doc + ".SalesTaxTotal") + Data(doc + ".Total");
  if (withBalance) {
    headings += Text("Balance", kBold);
    values += Data(doc + ".BalanceRemaining");
  }
  return Table("true", Column(50, "") + Column(25, headings) + Column(25, values));
}

S MemoTable(const S& doc) { return Table("false", Column(100, Data(doc + ".Memo"))); }

// Credit memos and estimates: one bill-to address.
S CustomerLayout(const S& doc, const char* title, bool withPo) {
  return Report(HeaderTable(doc, title, withPo) +
                Table("true", AddressColumn(100, "Bill To", doc + ".BillAddress")) + LineTable(doc, "true", "Price") +
                TotalsTable(doc, false) + MemoTable(doc));
}

S InvoiceLayout() {
  const S doc = "Invoice";
  const S shipping = Column(15, Text("PO", kBold) + Data("Invoice.PONumber")) +
                     Column(17, Text("Terms", kBold) + Data("Invoice.Terms.Name")) +
                     Column(17, Text("Rep", kBold) + Data("Invoice.SalesRep.FullName")) +
                     Column(17, Text("Ship", kBold) + Data("Invoice.ShipDate")) +
                     Column(17, Text("Via", kBold) + Data("Invoice.Via.Name")) +
                     Column(17, Text("FOB", kBold) + Data("Invoice.FOB"));
  return Report(HeaderTable(doc, "INVOICE", false) +
                Table("true", AddressColumn(50, "Bill To", "Invoice.BillAddress") +
                                  AddressColumn(50, "Ship To", "Invoice.ShipAddress")) +
                Table("true", shipping) + LineTable(doc, "true", "Price") + TotalsTable(doc, true) + MemoTable(doc));
}

S PurchaseOrderLayout() {
  const S doc = "PurchaseOrder";
  // Has a total table of its own instead of TotalsTable, so no subtotal, tax or balance is asked
  // for.
  return Report(HeaderTable(doc, "PURCHASE ORDER", false) +
                Table("true", AddressColumn(50, "Vendor", "PurchaseOrder.Address") +
                                  AddressColumn(50, "Ship To", "PurchaseOrder.ShipAddress")) +
                LineTable(doc, "true", "Price") +
                Table("true", Column(50, "") + Column(25, Text("Total", kBold)) + Column(25, Data(doc + ".Total"))) +
                MemoTable(doc));
}

// Invoices and estimates for service businesses: the title and number in a
// box of their own, and only the total at the foot.
S ServiceLayout(const S& doc, const char* title, const char* numberHeading) {
  const char kCentered[] = " Align=\"center\" Borders=\"false\"";
  // Date and number are stacked to match: heading second, value third in both columns. An item
  // inserted above them in one column shifts it against the other.
  const S date = Text("") + Text("Date", " Borders=\"true\"") + Data(doc + ".TxnDate", " Borders=\"True\"") +
                 ContactItems();
  const S number = Text(title, " FontSize=\"14\" Bold=\"true\" Align=\"right\" Borders=\"false\"") +
                   Text(numberHeading, " Align=\"Center\" Borders=\"true\"") +
                   Data(doc + ".RefNumber", " Borders=\"true\"");
  const char kBoxed[] = " Borders=\"true\"";
  return Report(
      Table("false", Column(65, CompanyItems()) + Column(15, date, kCentered) + Column(15, number, kCentered)) +
      Table("true", AddressColumn(50, "Bill To", doc + ".BillAddress")) +
      Table("false", Column(68, "") + Column(15, Text("PO", kBold) + Data(doc + ".PONumber"), kBoxed) +
                         Column(17, Text("Terms", kBold) + Data(doc + ".Terms.Name"), kBoxed)) +
      LineTable(doc, "true", "Rate") +
      Table("false",
            Column(50, "", " Borders=\"false\"") + Column(25, Text("Total: ", kBoldRight)) +
                Column(25, Data(doc + ".Total")),
            "14", "true") +
      MemoTable(doc));
}

}  // namespace

QX_String AP_BuiltInLayoutXml(const char* name) {
  S xml;
  // The names differ, so at most one branch builds a text. The comparison is case-sensitive and
  // needs a name that is not null.
  if (strcmp(name, "CreditMemo") == 0) xml = CustomerLayout("CreditMemo", "CREDIT MEMO", true);
  if (strcmp(name, "Estimate") == 0) xml = CustomerLayout("Estimate", "ESTIMATE", false);
  if (strcmp(name, "Invoice") == 0) xml = InvoiceLayout();
  if (strcmp(name, "PurchaseOrder") == 0) xml = PurchaseOrderLayout();
  // The service variants pass the plain document names, since their data sources are those of the
  // ordinary invoice and estimate.
  if (strcmp(name, "Service_Invoice") == 0) xml = ServiceLayout("Invoice", "INVOICE", "Invoice #");
  if (strcmp(name, "Service_Estimate") == 0) xml = ServiceLayout("Estimate", "ESTIMATE", "ESTIMATE #");
  return QX_String(xml.c_str());
}
