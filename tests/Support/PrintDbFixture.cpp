/*
 * Writes a small, fixed set of linked records into a database: lookup rows first, then an invoice,
 * an estimate, a credit memo and a purchase order with their lines. Each record goes through
 * AddPrintRecord, which opens the table, adds a row, sets its fields from text and stores it. The
 * links are ids written as text, so a header, its lines and the lookup rows must use the same
 * constants. The amounts are literals that agree with each other; nothing here computes them, so
 * changing a line means changing its header too.
 */
#include "PrintDbFixture.h"

#include "QX_DbDbTableCreate.h"
#include "QX_FieldValue.h"
#include "QX_Filter.h"
#include "QX_Recordset.h"
#include "QX_Status.h"
#include "QX_SchemaTable.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace PrintFixture;

// Opens one table for a single operation: each caller gets its own recordset, destroyed when that
// caller returns. A failed open is reported with the table id.
std::unique_ptr<QX_Recordset> OpenTable(const QX_Path& path, const QX_Schema& schema, int32_t tableId) {
  QX_SchemaTable* table = schema.FindTable(tableId);
  EXPECT_NE(nullptr, table) << tableId;
  std::unique_ptr<QX_Recordset> rs(new QX_Recordset(QX_NEW QX_Filter(table, -1)));
  QX_Status status;
  QX_Ref<QX_DbDbTableCreate> params(QX_NEW QX_DbDbTableCreate(path, true));
  rs->Open(status, params.Get());
  EXPECT_TRUE(status.Ok()) << tableId << ": " << status.Description().c_str();
  return rs;
}

// Applies the texts in order, so a later entry for the same id wins. An empty text clears the
// field instead of being parsed, and an id the table lacks ends the function before the entries
// after it.
void SetFields(QX_Recordset& rs, int32_t tableId, const FieldTexts& fields) {
  for (const auto& field : fields) {
    QX_FieldValue* value = rs.GetFieldById(field.first);
    ASSERT_NE(nullptr, value) << tableId << " has no field " << field.first;
    if (field.second.empty())
      value->Clear();
    else
      EXPECT_TRUE(value->SetAsString(field.second.c_str(), true)) << field.first << " = " << field.second;
  }
}

// The headers' address blocks: Addr1, Addr2, Addr3, City, State, Postal,
// Country from the first id on.
FieldTexts Address(int32_t first, const char* addr1, const char* city) {
  // With first = 8120 this fills 8120 to 8126, so a second block can start at 8127. The third
  // address line is empty and is therefore cleared.
  return {{first, addr1}, {first + 1, "Suite 5"}, {first + 2, ""}, {first + 3, city},
          {first + 4, "IL"}, {first + 5, "62701"}, {first + 6, "USA"}};
}

FieldTexts Join(FieldTexts a, const FieldTexts& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A line of the document: table, its first field id's base (line table id),
// record id, header, line number, item type and record, desc, quantity,
// rate, amount, tax code.
void AddLine(const QX_Path& path, const QX_Schema& schema, int32_t lineTable, int32_t recId, int32_t header,
             int32_t lineNo, int32_t itemType, int32_t item, const char* desc, const char* qty, const char* rate,
             const char* amount, int32_t taxCode) {
  const int32_t t = lineTable;
  // The amount's offset is not the same in each line table: 7900 and 8700 have it at +23 (7923,
  // 8723), the others used here at +21, such as 8321 for 8300.
  const int32_t amountField = t == 7900 ? 7923 : t == 8700 ? 8723 : t + 21;
  FieldTexts fields = {{t + 1, std::to_string(recId)},   {t + 7, std::to_string(lineNo)},
                       {t + 8, std::to_string(itemType)}, {t + 9, std::to_string(header)},
                       {t + 11, std::to_string(item)},    {t + 16, desc},
                       {t + 17, qty},                     {t + 19, rate},
                       {amountField, amount}};
  // A tax code of 0 means none: the field is left out rather than set to 0.
  if (taxCode) fields.push_back({t + 24, std::to_string(taxCode)});
  AddPrintRecord(path, schema, t, fields);
}

}  // namespace

// The record id is one of the listed fields (1701 for table 1700), so the caller chooses it and
// can link to it.
void AddPrintRecord(const QX_Path& path, const QX_Schema& schema, int32_t tableId, const FieldTexts& fields) {
  std::unique_ptr<QX_Recordset> rs = OpenTable(path, schema, tableId);
  QX_Status status;
  rs->AddNew(status);
  SetFields(*rs, tableId, fields);
  rs->Update(status);
  EXPECT_TRUE(status.Ok()) << tableId << ": " << status.Description().c_str();
}

// Changes only the listed fields of an existing record; list an empty text to clear one. A missing
// record ends the function before a field is set.
void SetPrintFields(const QX_Path& path, const QX_Schema& schema, int32_t tableId, int32_t recId,
                    const FieldTexts& fields) {
  std::unique_ptr<QX_Recordset> rs = OpenTable(path, schema, tableId);
  QX_Status status;
  ASSERT_TRUE(rs->FindRecId(status, recId)) << tableId << " has no record " << recId;
  SetFields(*rs, tableId, fields);
  rs->Update(status);
  EXPECT_TRUE(status.Ok()) << tableId << ": " << status.Description().c_str();
}

void DeletePrintRecord(const QX_Path& path, const QX_Schema& schema, int32_t tableId, int32_t recId) {
  std::unique_ptr<QX_Recordset> rs = OpenTable(path, schema, tableId);
  QX_Status status;
  // Delete acts on the record that FindRecId found, so a failed search must stop here.
  ASSERT_TRUE(rs->FindRecId(status, recId)) << tableId << " has no record " << recId;
  rs->Delete(status);
  EXPECT_TRUE(status.Ok()) << tableId << ": " << status.Description().c_str();
}

void WritePrintDb(const QX_Path& path, const QX_Schema& schema) {
  const auto add = [&](int32_t table, const FieldTexts& fields) { AddPrintRecord(path, schema, table, fields); };
  add(1700, Join({{1701, "1"}, {1709, "Northwind Supply"}, {1732, "555-0100"}, {1733, "555-0101"},
                  {1734, "orders@northwind.example"}},
                 Address(1711, "12 Mill Road", "Springfield")));
  // Two terms rows with different texts: documents refer to terms by kTermsRef, the value in field
  // 1507, not by the record id in 1501, so a lookup that lands on the wrong row shows "Wrong
  // Terms".
  add(1500, {{1501, std::to_string(kDecoyTerms)}, {1507, "99"}, {1509, "Wrong Terms"}});
  add(1500, {{1501, std::to_string(kTerms)}, {1507, std::to_string(kTermsRef)}, {1509, "Net 30"}});
  add(6100, {{6101, std::to_string(kRep)}, {6109, "JD"}, {6110, "JDoe"}});
  add(6500, {{6501, std::to_string(kShipMethod)}, {6509, "UPS Ground"}});
  add(2100, {{2101, std::to_string(kMessage)}, {2109, "Thank you for your business"}});
  add(6300, {{6301, std::to_string(kTaxable)}, {6309, "TAX"}, {6311, "1"}, {6312, "Taxable sales"}});
  add(6300, {{6301, std::to_string(kNonTaxable)}, {6309, "NON"}, {6311, "0"}, {6312, "Non-taxable sales"}});
  add(6900, {{6901, std::to_string(kVendor)}, {6909, "Acme Parts"}});
  // DEX parameters 1-8: recipient, two codes, sender, two codes, production
  // or test, line-end style.
  add(1900, {{1901, std::to_string(kCustomer)},
             {1909, "Bob's Deli"},
             {1934, "555-0199"},
             {1939, "bob@deli.example"},
             {1920, "RCV123*A1*B2"},
             {1921, "SND456*C3*D4"},
             {1922, "P*CRLF"}});
  add(2900, {{2901, std::to_string(kWidget)}, {2909, "012345678905"}, {2910, "Widget"}, {2920, "Blue widget"}});
  add(2900, {{2901, std::to_string(kGadget)}, {2909, "012345678912"}, {2910, "Gadget"}, {2920, "Red gadget"}});
  add(2900, {{2901, std::to_string(kGizmo)}, {2909, "012345678929"}, {2910, "Gizmo"}, {2920, "Green gizmo"}});
  add(3500, {{3501, std::to_string(kFreight)}, {3510, "Freight"}, {3527, "Delivery charge"}});
  add(4900, {{4901, std::to_string(kLabor)}, {4910, "Labor"}, {4927, "Hourly labor"}});

  const std::string customer = std::to_string(kCustomer), terms = std::to_string(kTermsRef),
                    rep = std::to_string(kRep), via = std::to_string(kShipMethod), message = std::to_string(kMessage),
                    taxable = std::to_string(kTaxable);
  // The totals follow from the lines below: 4.00 + 5.50 + 3.00 = 12.50 in 8146, and 12.50 + 1.03 -
  // 5.00 = 8.53 in 8153.
  add(8100, Join(Join({{8101, std::to_string(kInvoice)},
                       {8109, "1001"},
                       {8110, customer},
                       {8112, "Bob's Deli"},
                       {8118, "2004-03-05"},
                       {8119, "INV1001"},
                       {8136, "PO-77"},
                       {8137, "2004-04-04"},
                       {8138, terms},
                       {8140, rep},
                       {8142, "Origin"},
                       {8143, "2004-03-08"},
                       {8144, via},
                       {8146, "12.50"},
                       {8150, "1.03"},
                       {8152, "5.00"},
                       {8153, "8.53"},
                       {8154, "Leave at back door"},
                       {8155, message},
                       {8158, taxable}},
                      Address(8120, "1 Main Street", "Springfield")),
                 Address(8127, "9 Dock Lane", "Shelbyville")));
  AddLine(path, schema, 8300, kInvoice + 1, kInvoice, 1, 1, kWidget, "Blue widget", "2", "2", "4.00", kTaxable);
  // A fractional quantity, 2.75 x 2 = 5.50, and the only line with the non-taxable code.
  AddLine(path, schema, 8300, kInvoice + 2, kInvoice, 2, 1, kGadget, "Red gadget", "2.75", "2", "5.50", kNonTaxable);
  AddLine(path, schema, 8300, kInvoice + 3, kInvoice, 3, 1, kGizmo, "Green gizmo", "1", "3", "3.00", kTaxable);

  // One address block only, 7718 to 7724; 7725 is already another field. The total is 25.00 + 5.00
  // = 30.00.
  add(7700, Join({{7701, std::to_string(kEstimate)},
                  {7709, "2001"},
                  {7710, customer},
                  {7716, "2004-03-05"},
                  {7717, "EST2001"},
                  {7725, "PO-88"},
                  {7726, terms},
                  {7729, rep},
                  {7732, "30.00"},
                  {7736, "0.00"},
                  {7738, "30.00"},
                  {7739, "Valid 30 days"},
                  {7740, message},
                  {7743, taxable}},
                 Address(7718, "1 Main Street", "Springfield")));
  // 3 x 8.33333 = 24.99999, which rounds to the stored 25.00. Item type 4 goes with a row of table
  // 4900, as 1 does with 2900.
  AddLine(path, schema, 7900, kEstimate + 1, kEstimate, 1, 4, kLabor, "Hourly labor", "3", "8.33333", "25.00",
          kTaxable);
  // Quantity and rate are empty and so cleared; the line has an amount alone, and no tax code.
  // Item type 3 goes with table 3500.
  AddLine(path, schema, 7900, kEstimate + 2, kEstimate, 2, 3, kFreight, "Delivery charge", "", "", "5.00", 0);

  // One line of 5 x 2 = 10.00, plus 0.83, makes the 10.83 in 7352.
  add(7300, Join(Join({{7301, std::to_string(kCreditMemo)},
                       {7309, "3001"},
                       {7311, customer},
                       {7319, "2004-03-05"},
                       {7320, "CM3001"},
                       {7336, "PO-99"},
                       {7337, terms},
                       {7340, rep},
                       {7346, "10.00"},
                       {7350, "0.83"},
                       {7352, "10.83"},
                       {7353, "Returned goods"},
                       {7354, message},
                       {7357, taxable}},
                      Address(7321, "1 Main Street", "Springfield")),
                 Address(7328, "9 Dock Lane", "Shelbyville")));
  AddLine(path, schema, 7500, kCreditMemo + 1, kCreditMemo, 1, 1, kWidget, "Blue widget", "5", "2", "10.00",
          kTaxable);

  // Refers to the vendor twice: 8510 repeats the text of field 6909, and 8511 holds the record id.
  add(8500, Join(Join({{8501, std::to_string(kPurchaseOrder)},
                       {8509, "4001"},
                       {8510, "Acme Parts"},
                       {8511, std::to_string(kVendor)},
                       {8517, "2004-03-05"},
                       {8518, "PO4001"},
                       {8533, terms},
                       {8537, via},
                       {8540, "40.00"},
                       {8541, "Internal note"},
                       {8542, "Ship promptly"}},
                      Address(8519, "77 Factory Row", "Gary")),
                 Address(8526, "12 Mill Road", "Springfield")));
  // 20 x 2 = 40.00 is the total in 8540; with tax code 0, field 8724 stays unset.
  AddLine(path, schema, 8700, kPurchaseOrder + 1, kPurchaseOrder, 1, 1, kGadget, "Red gadget", "20", "2", "40.00", 0);
}
