// The company schema's qbXML mapping: how many message and tag rows each
// table carries, that every message name leads back to its table, and a set
// of rows checked one by one. A dropped or misplaced row makes a request
// omit a field or a response lose a value without any error.
#include "AppSchemas.h"
#include "QX_XmlSchemaField.h"
#include "QX_XmlSchemaTable.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace {

class SchemaXmlTest : public ::testing::Test {
 protected:
  void SetUp() override { EnsureAppSchemas(); }
};

int CountMessageRows(const QX_XmlSchemaTable* table) {
  int n = 0;
  while (table->XmlNameCount(n) > 0) ++n;
  return n;
}

int CountTagRows(const QX_XmlSchemaTable* table) {
  int n = 0;
  for (QX_XmlSchemaFieldIter it = table->FieldIter(); !it.Eof(); it.Next()) n += it.Current()->HasXmlRow();
  return n;
}

TEST_F(SchemaXmlTest, RowsPerTableAndInTotal) {
  // Tables absent here carry no row at all.
  const std::map<int32_t, std::pair<int, int>> expected = {
      {1100, {8, 19}},  // Account
      {1300, {8, 12}},  // Class
      {1700, {2, 29}},  // CompanyData
      {1900, {8, 60}},  // Customer
      {2100, {8, 8}},  // CustomerMessage
      {2300, {8, 12}},  // CustomerType
      {2500, {8, 12}},  // DateDrivenTerms
      {5500, {8, 12}},  // JobType
      {5900, {8, 8}},  // PaymentMethod
      {6100, {8, 11}},  // SalesRep
      {6300, {8, 10}},  // SalesTaxCode
      {6500, {8, 8}},  // ShipMethod
      {6700, {8, 11}},  // StandardTerms
      {6900, {8, 37}},  // Vendor
      {7100, {8, 12}},  // VendorType
      {2900, {8, 33}},  // Item
      {3000, {8, 33}},  // ItemAssembly
      {3100, {8, 10}},  // ItemGroup
      {3300, {1, 7}},  // ItemGroupLine
      {3500, {8, 32}},  // ItemNonInventory
      {3700, {8, 31}},  // ItemOtherCharge
      {3900, {8, 13}},  // ItemPayment
      {4100, {8, 12}},  // ItemSalesTax
      {4300, {8, 9}},  // ItemSalesTaxGroup
      {4500, {1, 8}},  // ItemSalesTaxGrpLnItm
      {4900, {8, 32}},  // ItemService
      {5100, {8, 20}},  // ItemDiscount
      {5300, {8, 9}},  // ItemSubtotal
      {7150, {2, 11}},  // InvAdjustment
      {7200, {2, 14}},  // InvAdjustmentLine
      {7300, {8, 55}},  // CreditMemo
      {7500, {10, 22}},  // CreditMemoLineItem
      {7700, {8, 43}},  // Estimate
      {7900, {10, 25}},  // EstimateLineItem
      {8100, {8, 60}},  // Invoice
      {8300, {10, 22}},  // InvoiceLineItem
      {8500, {8, 42}},  // PurchaseOrder
      {8700, {10, 25}},  // PurchOrderLineItem
      {8900, {2, 19}},  // ReceivePayment
  };
  int messages = 0, tags = 0, tables = 0;
  for (QX_XmlSchemaTableIter it = SvrSchema.TableIter(); !it.Eof(); it.Next()) {
    const QX_XmlSchemaTable* table = it.Current();
    const auto found = expected.find(table->Id());
    const std::pair<int, int> want = found == expected.end() ? std::make_pair(0, 0) : found->second;
    EXPECT_EQ(want.first, CountMessageRows(table)) << table->Name().c_str();
    EXPECT_EQ(want.second, CountTagRows(table)) << table->Name().c_str();
    messages += CountMessageRows(table);
    tags += CountTagRows(table);
    tables += CountMessageRows(table) > 0;
  }
  EXPECT_EQ(282, messages);
  EXPECT_EQ(848, tags);
  EXPECT_EQ(39, tables);
  for (int32_t id : {100, 300, 480, 900, 500, 700, 1500, 4700}) {
    ASSERT_NE(nullptr, SvrSchema.FindTable(id));
    EXPECT_EQ(0, CountMessageRows(SvrSchema.FindTable(id))) << id;
  }
}

// Every table with a full set of eight messages names them after one base:
// base AddRq/QueryRq/ModRq/DelRq with the elements base Add, none, base Mod,
// base Del; base AddRs/QueryRs with the returned record base Ret; and the
// modify and delete responses with an empty element.
TEST_F(SchemaXmlTest, FullMessageSetsFollowOneBaseName) {
  const char* const suffixes[] = {"AddRq", "QueryRq", "ModRq", "DelRq", "AddRs", "QueryRs", "ModRs", "DelRs"};
  const char* const elements[] = {"Add", nullptr, "Mod", "Del", "Ret", "Ret", "", ""};
  int full_sets = 0;
  for (QX_XmlSchemaTableIter it = SvrSchema.TableIter(); !it.Eof(); it.Next()) {
    const QX_XmlSchemaTable* table = it.Current();
    if (CountMessageRows(table) < 8) continue;
    ++full_sets;
    SCOPED_TRACE(table->Name().c_str());
    const std::string add = table->MessageName(QX_XML_ADD_RQ).c_str();
    ASSERT_GT(add.size(), 5u);
    const std::string base = add.substr(0, add.size() - 5);
    for (int kind = 0; kind < 8; ++kind) {
      EXPECT_EQ(base + suffixes[kind], table->XmlName(kind, 0).c_str()) << "row " << kind;
      EXPECT_EQ(base + suffixes[kind], table->MessageName(kind).c_str());
      QX_String element("unchanged");
      table->MessageAndElement(kind, element);
      const std::string want = elements[kind] && *elements[kind] ? base + elements[kind] : "";
      EXPECT_EQ(want, element.c_str()) << "kind " << kind;
      EXPECT_EQ(elements[kind] ? 2 : 1, table->XmlNameCount(kind)) << "kind " << kind;
    }
  }
  EXPECT_EQ(33, full_sets);
}

// The response loader finds a table by any of its message names, so each
// name must lead back to the table that carries it and no other; a returned
// record element is not a message.
TEST_F(SchemaXmlTest, EveryMessageNameFindsItsOwnTable) {
  std::set<std::string> names;
  for (QX_XmlSchemaTableIter it = SvrSchema.TableIter(); !it.Eof(); it.Next()) {
    QX_XmlSchemaTable* table = it.Current();
    for (int row = 0; row < CountMessageRows(table); ++row) {
      const QX_String message = table->XmlName(row, 0);
      EXPECT_TRUE(names.insert(message.c_str()).second) << "twice: " << message.c_str();
      EXPECT_EQ(table, SvrSchema.FindTableByMessage(message.c_str())) << message.c_str();
      EXPECT_EQ(row, table->FindXmlName(message.c_str()));
    }
  }
  EXPECT_EQ(1100, SvrSchema.FindTableByMessage("AccountQueryRs")->Id());
  EXPECT_EQ(1100, SvrSchema.FindTableByMessage("AccountAddRq")->Id());
  for (const char* element : {"AccountRet", "InvoiceLineAdd", "CompanyRet", "accountqueryrs"})
    EXPECT_EQ(nullptr, SvrSchema.FindTableByMessage(element)) << element;
}

TEST_F(SchemaXmlTest, SpotMessageRows) {
  const struct {
    int32_t table;
    int row;
    const char* message;
    const char* element;  // null: the row has none
  } rows[] = {
      {1700, 0, "CompanyQueryRq", nullptr},
      {1700, 1, "CompanyQueryRs", "CompanyRet"},
      {2100, 0, "CustomerMsgAddRq", "CustomerMsgAdd"},
      {2900, 4, "ItemInventoryAddRs", "ItemInventoryRet"},
      {3000, 5, "ItemInventoryAssemblyQueryRs", "ItemInventoryAssemblyRet"},
      {3300, 0, "ItemGroupLine", nullptr},
      {4500, 0, "ItemSalesTaxRef", nullptr},
      {7150, 0, "InventoryAdjustmentAddRq", "InventoryAdjustmentAdd"},
      {7200, 1, "InventoryAdjustmentLineAddRs", "InventoryAdjustmentLineRet"},
      {7500, 8, "CreditMemoLineRet", nullptr},
      {7500, 9, "CreditMemoLineGroupRet", nullptr},
      {8700, 0, "PurchaseOrderLineAddRq", "PurchaseOrderLineAdd"},
      {8700, 9, "PurchaseOrderLineGroupRet", nullptr},
      {8900, 1, "ReceivePaymentAddRs", "ReceivePaymentRet"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.message);
    const QX_XmlSchemaTable* table = SvrSchema.FindTable(r.table);
    ASSERT_NE(nullptr, table);
    EXPECT_STREQ(r.message, table->XmlName(r.row, 0).c_str());
    EXPECT_STREQ(r.element ? r.element : "", table->XmlName(r.row, 1).c_str());
    EXPECT_EQ(r.element ? 2 : 1, table->XmlNameCount(r.row));
  }
  // Tables with add rows only or query rows only.
  EXPECT_STREQ("", SvrSchema.FindTable(1700)->MessageName(QX_XML_ADD_RQ).c_str());
  EXPECT_STREQ("", SvrSchema.FindTable(8900)->MessageName(QX_XML_QUERY_RQ).c_str());
  EXPECT_STREQ("", SvrSchema.FindTable(7150)->MessageName(QX_XML_MOD_RQ).c_str());
  EXPECT_STREQ("ItemGroupLine", SvrSchema.FindTable(3300)->MessageName(QX_XML_QUERY_RQ).c_str());
  EXPECT_STREQ("CreditMemoLineQueryRq", SvrSchema.FindTable(7500)->MessageName(QX_XML_QUERY_RQ).c_str());
}

TEST_F(SchemaXmlTest, SpotTagRows) {
  const struct {
    int32_t table, field;
    int32_t flags;
    const char* outer;
    const char* aggregate;
    const char* tag;
  } rows[] = {
      {1100, 1101, 0x10, "", "", ""},  // RecId
      {1100, 1105, 0x06, "", "", ""},  // ListID
      {1100, 1108, 0x02, "", "", ""},  // EditSequence
      {1100, 1112, 0x20, "", "ParentRef", "ListID"},
      {1700, 1725, 0x10, "", "CompanyAddressForCustomer", "Addr1"},
      {1900, 1909, 0x41, "", "", ""},  // Name
      {1900, 1925, 0x60, "", "BillAddress", "PostalCode"},
      {1900, 1955, 0x20, "", "ItemSalesTaxRef", "ListID"},
      {2900, 2927, 0x01, "", "COGSAccountRef", "ListID"},
      {3000, 3032, 0x20, "", "", "BuildPoint"},  // ReorderPoint
      {3300, 3310, 0x01, "", "ItemRef", "ListID"},
      {3500, 3524, 0x60, "", "SalesOrPurchase", "PricePercent"},
      {3500, 3526, 0x20, "SalesOrPurchase", "AccountRef", "ListID"},
      {3700, 3735, 0x20, "SalesAndPurchase", "PrefVendorRef", "ListID"},
      {4100, 4108, 0x10, "", "", ""},  // EditSequence, read only here
      {4300, 4305, 0x10, "", "", ""},  // ListID, read only here
      {4500, 4510, 0x01, "", "ItemSalesTaxRef", "ListID"},
      {6100, 6110, 0x01, "", "SalesRepEntityRef", "FullName"},
      {6900, 6937, 0x20, "", "TermsRef", "ListID"},  // VendorTermsRef_ListId
      {7150, 7161, 0x20, "", "", "TxnDate"},
      {7200, 7217, 0x01, "", "QuantityAdjustment", "NewQuantity"},
      {7300, 7355, 0x20, "", "CustomerMsgRef", "ListID"},
      {7900, 7914, 0x10, "", "ItemGroupRef", "ListID"},
      {8100, 8157, 0x01, "", "", ""},  // IsToBePrinted
      {8500, 8519, 0x20, "", "VendorAddress", "Addr1"},
      {8700, 8722, 0x10, "", "ClassRef", "ListID"},
      {8900, 8914, 0x01, "", "", ""},  // TotalAmount
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << "field " << r.field);
    const QX_XmlSchemaTable* table = SvrSchema.FindTable(r.table);
    ASSERT_NE(nullptr, table);
    const QX_XmlSchemaField* field = table->FindField(r.field);
    ASSERT_NE(nullptr, field);
    ASSERT_TRUE(field->HasXmlRow());
    EXPECT_EQ(r.flags, field->XmlFlags());
    EXPECT_STREQ(r.outer, field->OuterAggregate().c_str());
    EXPECT_STREQ(r.aggregate, field->Aggregate().c_str());
    EXPECT_STREQ(r.tag, field->Tag().c_str());
    // The response loader reaches nested values by their tags.
    if (*r.tag && !*r.outer) {
      EXPECT_EQ(field, table->FindFieldByTag(r.aggregate, r.tag));
    }
    if (*r.outer) {
      EXPECT_EQ(field, table->FindFieldByTag3(r.outer, r.aggregate, r.tag));
    }
  }
}

// Fields qbXML does not carry keep no row and are never found by tag.
TEST_F(SchemaXmlTest, FieldsWithoutRows) {
  const struct {
    int32_t table, field;
  } fields[] = {{1700, 1705}, {1700, 1708}, {3300, 3306}, {3300, 3308}, {7200, 7206}, {7200, 7219},
                {7300, 7360}, {7700, 7746}, {8500, 8545}, {100, 101},   {1500, 1507}, {4700, 4707}};
  for (const auto& f : fields) {
    const QX_XmlSchemaField* field = SvrSchema.FindTable(f.table)->FindField(f.field);
    ASSERT_NE(nullptr, field) << f.field;
    EXPECT_FALSE(field->HasXmlRow()) << f.field;
    EXPECT_STREQ("", field->Tag().c_str());
  }
}

// RecId and SyncFlags are read from responses only in every table; every
// flag word is one of the combinations the request builder knows.
TEST_F(SchemaXmlTest, LeadingFieldsReadOnlyAndFlagWordsKnown) {
  const std::set<int32_t> known = {0x10, 0x20, 0x60, 0x01, 0x06, 0x02, 0x41};
  for (QX_XmlSchemaTableIter it = SvrSchema.TableIter(); !it.Eof(); it.Next()) {
    const QX_XmlSchemaTable* table = it.Current();
    if (CountMessageRows(table) == 0) continue;
    SCOPED_TRACE(table->Name().c_str());
    for (int32_t offset : {1, 4}) {
      const QX_XmlSchemaField* field = table->FindField(table->Id() + offset);
      ASSERT_NE(nullptr, field);
      ASSERT_TRUE(field->HasXmlRow());
      EXPECT_EQ(0x10, field->XmlFlags());
    }
    for (QX_XmlSchemaFieldIter f = table->FieldIter(); !f.Eof(); f.Next()) {
      if (f.Current()->HasXmlRow()) {
        EXPECT_EQ(1u, known.count(f.Current()->XmlFlags())) << f.Current()->Id();
      }
    }
  }
}

}  // namespace
