/*
 * Builds a schema from small hand-written tables and checks how message names, tags and ids lead
 * to tables and fields. Two plain tables describe the database side, and two XML tables attach
 * message names and tags to it by table and field id. Build receives them without counts, so each
 * ends in a closing row. The fixture builds the schema afresh for each test that uses it; the last
 * test instead feeds Build rows that point nowhere and collects the assertions they raise.
 */
#include "QX_FieldTypes.h"
#include "QX_FieldValue.h"
#include "QX_XmlSchema.h"
#include "TestHooks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The field rows below store the address of these pointers, not the text itself, so each name has
// to be an object that outlives the schema using it.
const char* const kRecId = "RecId";
const char* const kListId = "ListID";
const char* const kName = "Name";
const char* const kParentListId = "ParentRef_ListId";
const char* const kBillCity = "BillAddress_City";
const char* const kShipCity = "ShipAddress_City";
const char* const kNote = "Note";

const SchemaTableDef kTables[] = {
    {100, "Control", nullptr},
    {1100, "Account", nullptr},
    {1200, "Customer", nullptr},
    {0, "", nullptr},
};

// A row starts with its table id and its own field id. The closing row is marked by table id -1,
// unlike the other tables here, which close with 0.
const SchemaFieldDef kFields[] = {
    {100, 101, &kRecId, QXFT_INT32, 0, 0, QX_FieldValue::Create},
    {1100, 1101, &kRecId, QXFT_INT32, 0, 0, QX_FieldValue::Create},
    {1100, 1105, &kListId, QXFT_STRING, 36, 0, QX_FieldValue::Create},
    {1100, 1109, &kName, QXFT_STRING, 31, 0, QX_FieldValue::Create},
    {1100, 1112, &kParentListId, QXFT_STRING, 36, 0, QX_FieldValue::Create},
    {1200, 1201, &kRecId, QXFT_INT32, 0, 0, QX_FieldValue::Create},
    {1200, 1205, &kListId, QXFT_STRING, 36, 0, QX_FieldValue::Create},
    {1200, 1220, &kBillCity, QXFT_STRING, 31, 0, QX_FieldValue::Create},
    {1200, 1230, &kShipCity, QXFT_STRING, 31, 0, QX_FieldValue::Create},
    {1200, 1240, &kNote, QXFT_STRING, 31, 0, QX_FieldValue::Create},
    {-1, 0, nullptr, 0, 0, 0, nullptr},
};

// After the table id and the kind come the message name and the element name, ended by a null. The
// empty element of AccountModRs is a name that is present but blank, whereas the null of
// AccountQueryRq means there is none. Kind 3 is left out on purpose for the lookups below, and
// kind 5 appears twice for table 1200.
const XmlTableDef kXmlTables[] = {
    {1100, 0, "AccountAddRq", "AccountAdd", nullptr},
    {1100, 1, "AccountQueryRq", nullptr, nullptr},
    {1100, 2, "AccountModRq", "AccountMod", nullptr},
    {1100, 4, "AccountAddRs", "AccountRet", nullptr},
    {1100, 5, "AccountQueryRs", "AccountRet", nullptr},
    {1100, 6, "AccountModRs", "", nullptr},
    {1200, 0, "CustomerAddRq", "CustomerAdd", nullptr},
    {1200, 5, "CustomerQueryRs", "CustomerRet", nullptr},
    {1200, 5, "CustomerQueryRs2", "CustomerRet2", nullptr},
    {0, 0, nullptr, nullptr, nullptr},
};

// The texts run from the inside out: tag, aggregate, outer aggregate. Fields 1220 and 1230 differ
// only in the outermost one, 1105 and 1109 share the same blank names, and 1240 has no row at all.
const XmlFieldDef kXmlFields[] = {
    {1100, 1105, 0x06, "", nullptr, nullptr},
    {1100, 1109, 0x01, "", nullptr, nullptr},
    {1100, 1112, 0x20, "ListID", "ParentRef", nullptr},
    {1200, 1205, 0x06, "", nullptr, nullptr},
    {1200, 1220, 0x20, "City", "Addr", "BillAddress"},
    {1200, 1230, 0x60, "City", "Addr", "ShipAddress"},
    {0, 0, 0, "", nullptr, nullptr},
};

class QX_XmlSchemaTest : public ::testing::Test {
 protected:
  void SetUp() override { schema.Build(kTables, kFields, kXmlTables, kXmlFields, nullptr); }
  QX_XmlSchema schema;
};

// Only the first name of a row, the message, leads to a table. Element names such as AccountRet
// find nothing, and neither does a message in other capitals.
TEST_F(QX_XmlSchemaTest, MessageNamesFindTheirTable) {
  struct Case {
    const char* message;
    int table;  // 0: none
  } cases[] = {
      {"AccountAddRq", 1100},   {"AccountQueryRs", 1100}, {"AccountModRs", 1100}, {"CustomerAddRq", 1200},
      {"CustomerQueryRs", 1200}, {"AccountRet", 0},        {"CustomerRet", 0},    {"AccountAdd", 0},
      {"accountaddrq", 0},      {"InvoiceAddRq", 0},      {"", 0},
  };
  for (const Case& c : cases) {
    QX_XmlSchemaTable* table = schema.FindTableByMessage(c.message);
    EXPECT_EQ(table ? table->Id() : 0, c.table) << c.message;
  }
  EXPECT_EQ(schema.FindTableByMessage("AccountQueryRs"), schema.FindTableByMessage("AccountQueryRq"));
  // The result is the position of the row among those of its table, not the kind: this row is of
  // kind 5 but stands at index 4.
  EXPECT_EQ(schema.FindTable(1100)->FindXmlName("AccountQueryRs"), 4);
  EXPECT_EQ(schema.FindTable(1100)->FindXmlName("AccountDelRq"), -1);
}

TEST_F(QX_XmlSchemaTest, MessageAndElementByKind) {
  QX_XmlSchemaTable* account = schema.FindTable(1100);
  struct Case {
    int kind;
    const char* message;
    const char* element;  // what the out text holds afterwards
  } cases[] = {
      {0, "AccountAddRq", "AccountAdd"},  {1, "AccountQueryRq", ""},     {2, "AccountModRq", "AccountMod"},
      {4, "AccountAddRs", "AccountRet"}, {5, "AccountQueryRs", "AccountRet"}, {6, "AccountModRs", ""},
      {3, "", "unchanged"},               {7, "", "unchanged"},
  };
  for (const Case& c : cases) {
    // The preset text tells two outcomes apart: a kind with a row but no element clears it, as
    // kind 1 does, while a kind without a row, 3 or 7, leaves it alone.
    QX_String element = "unchanged";
    QX_String message = account->MessageAndElement(c.kind, element);
    EXPECT_STREQ(message.c_str(), c.message) << c.kind;
    EXPECT_STREQ(element.c_str(), c.element) << c.kind;
    EXPECT_STREQ(account->MessageName(c.kind).c_str(), c.message) << c.kind;
  }
  // The first row of a kind answers.
  QX_String element;
  EXPECT_STREQ(schema.FindTable(1200)->MessageAndElement(5, element).c_str(), "CustomerQueryRs");
  EXPECT_STREQ(element.c_str(), "CustomerRet");
  EXPECT_TRUE(schema.FindTable(100)->MessageName(0).IsEmpty());
}

TEST_F(QX_XmlSchemaTest, RowNamesCountUpToTheFirstNull) {
  QX_XmlSchemaTable* account = schema.FindTable(1100);
  EXPECT_EQ(account->XmlNameCount(0), 2);
  EXPECT_EQ(account->XmlNameCount(1), 1);
  EXPECT_EQ(account->XmlNameCount(5), 2);  // an empty element counts
  EXPECT_STREQ(account->XmlName(0, 0).c_str(), "AccountAddRq");
  EXPECT_STREQ(account->XmlName(0, 1).c_str(), "AccountAdd");
  // Asking past the last name of a row gives an empty text, the same answer as a name that is
  // present but blank; only XmlNameCount tells the two apart.
  EXPECT_TRUE(account->XmlName(0, 2).IsEmpty());
  EXPECT_TRUE(account->XmlName(1, 1).IsEmpty());
}

TEST_F(QX_XmlSchemaTest, FieldsFoundByTagAndAggregates) {
  QX_XmlSchemaTable* account = schema.FindTable(1100);
  QX_XmlSchemaTable* customer = schema.FindTable(1200);
  EXPECT_EQ(account->FindFieldByTag("ParentRef", "ListID"), account->FindField(1112));
  // A null aggregate matches the empty text.
  EXPECT_EQ(account->FindFieldByTag("", ""), account->FindField(1105));
  EXPECT_EQ(account->FindFieldByTag(nullptr, ""), account->FindField(1105));
  EXPECT_EQ(account->FindFieldByTag("parentref", "ListID"), nullptr);
  EXPECT_EQ(account->FindFieldByTag("", "ListID"), nullptr);
  // The first in field order answers; the outer aggregate tells them apart.
  EXPECT_EQ(customer->FindFieldByTag("Addr", "City"), customer->FindField(1220));
  EXPECT_EQ(customer->FindFieldByTag3("ShipAddress", "Addr", "City"), customer->FindField(1230));
  // An empty outer aggregate is not a wildcard; it matches only a field that has none.
  EXPECT_EQ(customer->FindFieldByTag3("", "Addr", "City"), nullptr);

  QX_XmlSchemaField* ship = customer->FindField(1230);
  EXPECT_STREQ(ship->Tag().c_str(), "City");
  EXPECT_STREQ(ship->Aggregate().c_str(), "Addr");
  EXPECT_STREQ(ship->OuterAggregate().c_str(), "ShipAddress");
  EXPECT_EQ(ship->XmlFlags(), 0x60);

  // A field without a row has empty names and is never found by tag.
  QX_XmlSchemaField* note = customer->FindField(1240);
  EXPECT_TRUE(note->Tag().IsEmpty() && note->Aggregate().IsEmpty() && note->OuterAggregate().IsEmpty());
  EXPECT_EQ(customer->FindFieldByTag("", "Note"), nullptr);
  // The one field of this table also has empty names, but without an XML row it must not match a
  // search for empty ones.
  EXPECT_EQ(schema.FindTable(100)->FindFieldByTag("", ""), nullptr);
}

TEST_F(QX_XmlSchemaTest, TypedIterationCoversEveryTableAndField) {
  std::vector<int> ids;
  for (QX_XmlSchemaTableIter it = schema.TableIter(); !it.Eof(); it.Next())
    for (QX_XmlSchemaFieldIter f = it.Current()->FieldIter(); !f.Eof(); f.Next()) ids.push_back(f.Current()->Id());
  // The closing rows of the source tables do not show up as entries, and table 100 is visited
  // although it has no XML rows.
  EXPECT_EQ(ids, (std::vector<int>{101, 1101, 1105, 1109, 1112, 1201, 1205, 1220, 1230, 1240}));
  // Table names are matched without regard to case, unlike message names.
  EXPECT_EQ(schema.FindTableByName("customer"), schema.FindTable(1200));
}

TEST(QX_XmlSchema, RowsNamingMissingTablesOrFieldsFailAssertions) {
  const XmlTableDef tables[] = {{1300, 0, "ClassAddRq", "ClassAdd", nullptr}, {0, 0, nullptr, nullptr, nullptr}};
  const XmlFieldDef fields[] = {
      {1100, 1199, 0x10, "Gone", nullptr, nullptr},
      {1300, 1301, 0x10, "", nullptr, nullptr},
      {1100, 1109, 0x01, "", nullptr, nullptr},
      {1100, 1109, 0x01, "Again", nullptr, nullptr},
      {0, 0, 0, "", nullptr, nullptr},
  };
  // Has to exist before Build runs, so that the failed assertions are recorded and can be
  // compared.
  AssertCapture asserts;
  QX_XmlSchema schema;
  schema.Build(kTables, kFields, tables, fields, nullptr);
  // The message rows are handled first, so the missing table 1300 is reported before the field
  // rows. Those then give a missing field 1199, table 1300 again, and a second row for field 1109.
  // Four entries in this order also show that Build carries on after each bad row.
  EXPECT_EQ(asserts.Expressions(), (std::vector<std::string>{"schema_table != NULL", "schema_field != NULL",
                                                             "schema_table != NULL", "mXmlFieldTagColl == NULL"}));
  EXPECT_EQ(schema.FindTableByMessage("ClassAddRq"), nullptr);
  // The field keeps its first row.
  EXPECT_TRUE(schema.FindTable(1100)->FindField(1109)->Tag().IsEmpty());
  EXPECT_EQ(schema.FindTable(1100)->FindField(1109)->XmlFlags(), 0x01);
}

}  // namespace
