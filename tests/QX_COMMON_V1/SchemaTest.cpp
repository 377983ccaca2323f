/*
 * Builds schemas from small static row arrays and checks what can be looked up in them afterwards.
 * QX_SchemaStatic::Build takes table rows, field rows that name their table by id, and key rows
 * that name fields by id, so each kind leans on the one before it. Lookups by id and by name, the
 * iterators and the back pointers must then agree on the same objects. Broken rows are expected to
 * fail an assertion, which AssertCapture records, and to leave the sound rows in place. The last
 * test needs no schema: it checks the defaults of single fields.
 */
#include "QX_FieldTypes.h"
#include "QX_FieldValue.h"
#include "QX_Schema.h"
#include "QX_SchemaFieldSimple.h"
#include "QX_SchemaKey.h"
#include "QX_SchemaStatic.h"
#include "TestHooks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const char* const kRecId = "RecId";
const char* const kName = "Name";
const char* const kParent = "Parent_RecId";
const char* const kListId = "ListID";
const char* const kLineId = "Line_RecId";
const char* const kCount = "Count";

// The tests compare its address with what the schema hands back for table 100; nothing here calls
// it.
QX_Table* NoTable(QX_Status&, QX_TableCreate*) { return nullptr; }

// The row with id 0 ends the list. Id 300 must stay free: one test looks it up in vain and another
// uses it as the table of a stray field.
const SchemaTableDef kTables[] = {
    {100, "Control", NoTable},
    {200, "Header", nullptr},
    {400, "Line", nullptr},
    {0, "", nullptr},
};

// Rows of Header and Control interleave; their relative order is each
// table's field order.
const SchemaFieldDef kFields[] = {
    {200, 201, &kRecId, QXFT_INT32, 0, 0, QX_FieldValue::Create},
    {100, 101, &kRecId, QXFT_INT32, 0, 0, QX_FieldValue::Create},
    {200, 202, &kName, QXFT_STRING, -1, -2, QX_FieldValue::Create},
    {200, 203, &kListId, QXFT_STRING, 36, 0x4001, QX_FieldValue::Create},
    {100, 102, &kCount, QXFT_UINT32, 0, 0, QX_FieldValue::Create},
    {400, 401, &kLineId, QXFT_INT32, 0, 0, QX_FieldValue::Create},
    {400, 402, &kParent, QXFT_INT32, 0, 0, QX_FieldValue::Create},
    {400, 403, nullptr, QXFT_BOOL, 0, 0, QX_FieldValue::Create},
    {-1, 0, nullptr, 0, 0, 0, nullptr},
};

// A row holds a key field, its host key field and its parent's key field, with 0 for none; a key
// field of 0 ends the list. Row {402, 0, 201} hangs the relation of 402 under that of 201, so the
// row for 201 has to come first.
const KeyRelationDef kKeys[] = {
    {201, 203, 0},
    {402, 0, 201},
    {401, 0, 0},
    {0, 0, 0},
};

// Gathers the ids in iteration order, so that one comparison covers order, gaps and duplicates.
// The table must not be null.
std::vector<int> FieldIds(const QX_SchemaTable* table) {
  std::vector<int> ids;
  for (QX_SchemaFieldIter it = table->FieldIter(); !it.Eof(); it.Next()) ids.push_back(it.Current()->Id());
  return ids;
}

TEST(QX_SchemaStatic, BuildsTablesAndFieldsInRowOrder) {
  QX_Schema schema;
  QX_SchemaStatic::Build(schema, kTables, kFields, kKeys);

  std::vector<int> table_ids;
  for (QX_SchemaTableIter it = schema.TableIter(); !it.Eof(); it.Next()) table_ids.push_back(it.Current()->Id());
  EXPECT_EQ(table_ids, (std::vector<int>{100, 200, 400}));

  QX_SchemaTable* header = schema.FindTable(200);
  ASSERT_NE(header, nullptr);
  // The rows of table 200 are split by one of table 100, so this fails if Build takes a table's
  // fields to be one unbroken run.
  EXPECT_EQ(FieldIds(header), (std::vector<int>{201, 202, 203}));
  EXPECT_EQ(FieldIds(schema.FindTable(100)), (std::vector<int>{101, 102}));
  EXPECT_EQ(schema.FindTable(100)->TableCreateFn(), &NoTable);
  EXPECT_EQ(schema.FindTable(300), nullptr);

  QX_SchemaField* name = header->FindField(202);
  ASSERT_NE(name, nullptr);
  EXPECT_STREQ(name->Name().c_str(), "Name");
  EXPECT_EQ(name->Type(), QXFT_STRING);
  // Negative values must come back signed and unclamped. Only a table id of -1 ends the field
  // rows, so a -1 here is plain data.
  EXPECT_EQ(name->Range(), -1);
  EXPECT_EQ(name->Flags(), -2);
  EXPECT_EQ(name->SchemaTable(), header);
  EXPECT_EQ(header->FindField(203)->Flags(), 0x4001);
  EXPECT_EQ(header->FindField(203)->Range(), 36);
  // Row 403 has a null name pointer, which must give an empty name and not be followed.
  EXPECT_TRUE(schema.FindTable(400)->FindField(403)->Name().IsEmpty());
  EXPECT_EQ(header->Schema(), &schema);
}

TEST(QX_Schema, LookupsByNameIgnoreCase) {
  QX_Schema schema;
  QX_SchemaStatic::Build(schema, kTables, kFields, nullptr);
  EXPECT_EQ(schema.FindTableByName("control"), schema.FindTable(100));
  EXPECT_EQ(schema.FindTableByName("LINE"), schema.FindTable(400));
  // The whole name is compared: a name that merely begins with a table's name is no match.
  EXPECT_EQ(schema.FindTableByName("Lines"), nullptr);
  // The first table with the name wins, as does the first field.
  EXPECT_EQ(schema.FindTable(200)->FindFieldByName("recid"), schema.FindTable(200)->FindField(201));
  EXPECT_EQ(schema.FindTable(200)->FindFieldByName("Count"), nullptr);
  // The search over the whole schema can use the id alone because no field id occurs twice in
  // kFields.
  EXPECT_EQ(schema.FindFieldById(402), schema.FindTable(400)->FindField(402));
  EXPECT_EQ(schema.FindFieldById(999), nullptr);
  // No key rows, no relations.
  EXPECT_EQ(schema.FindKey(201), nullptr);
}

TEST(QX_SchemaStatic, KeyRelationsLinkHostKeysAndParents) {
  QX_Schema schema;
  QX_SchemaStatic::Build(schema, kTables, kFields, kKeys);
  QX_SchemaKey* header_key = schema.FindKey(201);
  ASSERT_NE(header_key, nullptr);
  // Pointers are compared, not ids: the relation must refer to the very field objects that the
  // schema finds.
  EXPECT_EQ(header_key->mKeyField, schema.FindFieldById(201));
  EXPECT_EQ(header_key->mHostKeyField, schema.FindFieldById(203));
  EXPECT_EQ(header_key->mParentKey, nullptr);
  EXPECT_EQ(header_key->mSchemaTable, schema.FindTable(200));

  QX_SchemaTable* line = schema.FindTable(400);
  QX_SchemaKey* line_key = line->FindKey(402);
  ASSERT_NE(line_key, nullptr);
  EXPECT_EQ(line_key->mParentKey, header_key);
  EXPECT_EQ(line_key->mHostKeyField, nullptr);
  // A table's relations are listed newest first.
  std::vector<int> keys;
  for (QX_SchemaKeyIter it = line->KeyIter(); !it.Eof(); it.Next()) keys.push_back(it.Current()->mKeyField->Id());
  // The rows came as 402, then 401.
  EXPECT_EQ(keys, (std::vector<int>{401, 402}));
}

TEST(QX_SchemaStatic, FaultsInTheStaticRowsFailAssertionsAndSkipTheRow) {
  const SchemaFieldDef stray_field[] = {
      {100, 101, &kRecId, QXFT_INT32, 0, 0, QX_FieldValue::Create},
      {300, 301, &kRecId, QXFT_INT32, 0, 0, QX_FieldValue::Create},
      {-1, 0, nullptr, 0, 0, 0, nullptr},
  };
  const KeyRelationDef bad_keys[] = {
      {402, 0, 201},  // the parent relation comes later
      {201, 0, 0},
      {202, 999, 0},  // no such host key
      {555, 0, 0},    // no such key field
      {0, 0, 0},
  };
  // Must be in place before the first Build, or the failures would not be recorded. It serves both
  // builds, so its list grows from one entry to four.
  AssertCapture asserts;
  QX_Schema schema;
  QX_SchemaStatic::Build(schema, kTables, stray_field, nullptr);
  EXPECT_EQ(FieldIds(schema.FindTable(100)), (std::vector<int>{101}));
  EXPECT_EQ(asserts.Expressions(), (std::vector<std::string>{"schema_table != NULL"}));

  QX_Schema keyed;
  QX_SchemaStatic::Build(keyed, kTables, kFields, bad_keys);
  EXPECT_EQ(asserts.Expressions(), (std::vector<std::string>{"schema_table != NULL", "parent_key != NULL",
                                                             "sf_hst_key != NULL", "sf_key != NULL"}));
  // 402 stays unlinked although the row for its parent follows directly: rows are not tried again
  // once a later one would have made them good.
  EXPECT_EQ(keyed.FindKey(402), nullptr);
  EXPECT_EQ(keyed.FindKey(202), nullptr);
  EXPECT_NE(keyed.FindKey(201), nullptr);
}

TEST(QX_SchemaField, DefaultsAndTheirTextByType) {
  struct Case {
    int type;
    const char* text;
  } cases[] = {
      {QXFT_STRING, ""}, {QXFT_CHAR, ""},     {QXFT_UCHAR, ""},         {QXFT_INT16, "0"}, {QXFT_UINT16, "0"},
      {QXFT_INT32, "0"}, {QXFT_UINT32, "0"}, {QXFT_DOUBLE, "0.000000"}, {QXFT_BOOL, "0"},
  };
  for (const Case& c : cases) {
    QX_SchemaFieldSimple field(1, "F", c.type, QX_FieldValue::Create);
    EXPECT_STREQ(field.DefaultString(true).c_str(), c.text) << "type " << c.type;
  }
  QX_SchemaFieldSimple text(1, "T", QXFT_STRING, QX_FieldValue::Create);
  EXPECT_TRUE(text.DefaultString(false).IsEmpty());
  QX_SchemaFieldSimple flag(2, "B", QXFT_BOOL, QX_FieldValue::Create);
  EXPECT_FALSE(flag.DefaultBool());
  QX_SchemaFieldSimple number(3, "D", QXFT_DOUBLE, QX_FieldValue::Create);
  EXPECT_EQ(number.DefaultDouble(), 0.0);

  AssertCapture asserts;
  // Three wrong uses, recorded in this order: text of a double without conversion, an integer
  // asked of a bool field, and a date, which has no default text even with conversion.
  number.DefaultString(false);
  flag.DefaultInt32();
  QX_SchemaFieldSimple date(4, "When", QXFT_DATE, QX_FieldValue::Create);
  EXPECT_TRUE(date.DefaultString(true).IsEmpty());
  EXPECT_EQ(asserts.Expressions(),
            (std::vector<std::string>{"convert || Type() == QXFT_STRING", "Type() == QXFT_INT32", "false"}));
}

}  // namespace
