// Counts and orders of the three schemas against figures counted from the
// table definitions: a dropped, doubled or misplaced row changes the record
// layout of every database file and transfer of that table.
#include "AppSchemas.h"
#include "QX_SchemaField.h"
#include "QX_SchemaKey.h"
#include "QX_SchemaTable.h"
#include "SchemaCensus.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Counts list entries, not distinct ids, so a field listed twice counts twice: the four entries of
// 173 and 177 in Control add four to its figure.
int CountFields(const QX_SchemaTable* table) {
  int n = 0;
  for (QX_SchemaFieldIter it = table->FieldIter(); !it.Eof(); it.Next()) ++n;
  return n;
}

int CountKeys(const QX_SchemaTable* table) {
  int n = 0;
  for (QX_SchemaKeyIter it = table->KeyIter(); !it.Eof(); it.Next()) ++n;
  return n;
}

// Answers the ids in list order with repeats kept, so an index into the result is a field's
// position in the table. An unknown table gives an empty list, which fails the position checks of
// the callers instead of being dereferenced here.
std::vector<int32_t> FieldIds(const QX_Schema& schema, int32_t table_id) {
  std::vector<int32_t> ids;
  const QX_SchemaTable* table = schema.FindTable(table_id);
  if (!table) return ids;
  for (QX_SchemaFieldIter it = table->FieldIter(); !it.Eof(); it.Next()) ids.push_back(it.Current()->Id());
  return ids;
}

struct SchemaCase {
  const char* label;
  const QX_Schema* schema;
};

// The order device, user, company is an index used throughout this file: the field and key figures
// per table, the expected table orders and the schema numbers in the probes all count 0, 1, 2 by
// it. Reordering these rows would compare each schema with another's figures.
const SchemaCase kSchemas[] = {{"device", &PdaSchema}, {"user", &UsrSchema}, {"company", &SvrSchema}};

class SchemaCensusTest : public ::testing::Test {
 protected:
  void SetUp() override { EnsureAppSchemas(); }
};

TEST_F(SchemaCensusTest, TablesFieldsAndKeysPerSchema) {
  // The totals catch a row that the per-table figures cannot, such as a table that stands in a
  // schema but not in the census. Both are counted by hand from the definitions, so a deliberate
  // change to a table has to be entered here as well as in kTableCensus.
  struct {
    const QX_Schema* schema;
    int tables, fields, keys;
  } const totals[] = {{&PdaSchema, 47, 835, 0}, {&UsrSchema, 47, 979, 139}, {&SvrSchema, 47, 1112, 141}};
  for (const auto& expected : totals) {
    int tables = 0, fields = 0, keys = 0;
    for (QX_SchemaTableIter it = expected.schema->TableIter(); !it.Eof(); it.Next()) {
      ++tables;
      fields += CountFields(it.Current());
      keys += CountKeys(it.Current());
    }
    EXPECT_EQ(expected.tables, tables);
    EXPECT_EQ(expected.fields, fields);
    EXPECT_EQ(expected.keys, keys);
  }
}

TEST_F(SchemaCensusTest, FieldsAndKeysPerTable) {
  // The 50 tables are the union of the schemas: the 47 that the device and user schemas share,
  // plus 500, 700 and 900, which only the company schema holds. That schema lacks 280, 290 and 600
  // in turn, so it also comes to 47.
  ASSERT_EQ(50, kTableCensusCount);
  for (int i = 0; i < kTableCensusCount; ++i) {
    const TableCensus& c = kTableCensus[i];
    const int fields[] = {c.pdaFields, c.usrFields, c.svrFields};
    // The census has no key column for the device schema, because none of its tables may hold a
    // key relation; the fixed 0 checks that for each of them.
    const int keys[] = {0, c.usrKeys, c.svrKeys};
    for (int s = 0; s < 3; ++s) {
      SCOPED_TRACE(testing::Message() << c.name << " in the " << kSchemas[s].label << " schema");
      const QX_SchemaTable* table = kSchemas[s].schema->FindTable(c.id);
      // A figure of 0 means that the schema must not know the table at all, so a table that is
      // present but empty fails here too. The remaining checks need a table and are skipped.
      if (fields[s] == 0) {
        EXPECT_EQ(nullptr, table);
        continue;
      }
      // Ends the whole test at the first missing table, since the checks below dereference the
      // pointer.
      ASSERT_NE(nullptr, table);
      EXPECT_STREQ(c.name, table->Name().c_str());
      // Compares pointers, so the look-ups by id and by name must lead to the same table object
      // and not just to equal names.
      EXPECT_EQ(table, kSchemas[s].schema->FindTableByName(c.name));
      EXPECT_EQ(fields[s], CountFields(table));
      EXPECT_EQ(keys[s], CountKeys(table));
    }
  }
}

TEST_F(SchemaCensusTest, TableIterationOrder) {
  const std::vector<int32_t> device_and_user = {
      100,  280,  290,  300,  480,  600,  1100, 1300, 1700, 2100, 2300, 2500, 5500, 5900, 6100, 6300,
      6500, 6700, 1500, 7100, 6900, 4100, 4300, 4500, 4700, 5100, 5300, 3700, 3900, 2900, 3000, 3500,
      4900, 1900, 3100, 3300, 7150, 7200, 7300, 7500, 7700, 7900, 8100, 8300, 8500, 8700, 8900};
  std::vector<int32_t> company = {100, 300, 480, 900, 500, 700};
  // Skips the first six ids of the shared list (100, 280, 290, 300, 480, 600), for which the
  // company schema has its own opening six; from 1100 on the order is the same in all three.
  company.insert(company.end(), device_and_user.begin() + 6, device_and_user.end());
  const std::vector<int32_t>* expected[] = {&device_and_user, &device_and_user, &company};
  for (int s = 0; s < 3; ++s) {
    std::vector<int32_t> ids;
    for (QX_SchemaTableIter it = kSchemas[s].schema->TableIter(); !it.Eof(); it.Next())
      ids.push_back(it.Current()->Id());
    EXPECT_EQ(*expected[s], ids) << kSchemas[s].label;
  }
}

// Where a table's field ids leave numeric order, the field at that position.
TEST_F(SchemaCensusTest, FieldOrderWhereIdsAreNotAscending) {
  struct Probe {
    int schema;  // index into kSchemas
    int32_t table;
    // Pairs of a position, counted from 0, and the field id expected there. In table 100 the user
    // schema's positions lie two higher than the device's, as with 108 at 10 instead of 8, because
    // fields that only the user schema holds come earlier.
    std::vector<std::pair<size_t, int32_t>> positions;
  };
  const Probe probes[] = {
      {0, 100, {{8, 108}, {11, 117}, {18, 121}, {20, 160}, {21, 122}, {30, 130}, {32, 131}, {38, 139}, {41, 113},
                {48, 136}, {55, 147}, {59, 151}, {60, 150}, {65, 141}, {71, 174}, {77, 135}, {78, 112}, {82, 116},
                {85, 120}}},
      {1, 100, {{10, 108}, {13, 117}, {20, 121}, {22, 160}, {23, 122}, {32, 130}, {34, 131}, {40, 139}, {43, 113},
                {50, 136}, {57, 147}, {61, 151}, {62, 150}, {67, 141}, {73, 174}, {79, 135}, {80, 112}, {84, 116},
                {87, 120}}},
      {2, 100, {{8, 108}, {11, 117}, {18, 121}, {20, 160}, {21, 122}, {30, 130}, {32, 131}, {38, 139}, {41, 113},
                {48, 136}, {55, 147}, {59, 151}, {60, 150}, {65, 141}, {71, 174}, {77, 135}, {78, 112}, {82, 116},
                {85, 120}}},
      {0, 300, {{5, 307},  {10, 313}, {19, 353}, {20, 349}, {22, 348}, {26, 343}, {33, 375}, {34, 372},
                {36, 371}, {42, 384}, {43, 381}, {45, 380}, {55, 410}, {56, 403}, {61, 450}, {62, 447},
                {64, 446}, {68, 341}, {80, 444}, {82, 440}, {86, 418}, {92, 463}, {98, 412}}},
      {1, 300, {{7, 307},  {12, 313}, {21, 353}, {22, 349}, {24, 348}, {28, 343}, {35, 375}, {36, 372},
                {38, 371}, {44, 384}, {45, 381}, {47, 380}, {57, 410}, {58, 403}, {63, 450}, {64, 447},
                {66, 446}, {70, 341}, {82, 444}, {84, 440}, {88, 418}, {94, 463}, {100, 412}}},
      {2, 300, {{5, 307},  {10, 313}, {19, 353}, {20, 349}, {22, 348}, {26, 343}, {33, 375}, {34, 372},
                {36, 371}, {42, 384}, {43, 381}, {45, 380}, {55, 410}, {56, 403}, {61, 450}, {62, 447},
                {64, 446}, {68, 341}, {80, 444}, {82, 440}, {86, 418}, {92, 463}, {98, 412}}},
      {2, 700, {{3, 708}, {4, 704}}},
      {1, 1700, {{1, 1703}, {2, 1702}}},
      {2, 3300, {{3, 3311}, {4, 3306}}},
      {2, 4700, {{2, 4706}, {3, 4705}}},
      {0, 5100, {{9, 5119}, {10, 5118}}},
      {1, 5100, {{12, 5119}, {13, 5118}}},
      {2, 5100, {{15, 5119}, {16, 5118}}},
      {1, 7500, {{5, 7507}, {6, 7505}}},
      {2, 7500, {{3, 7507}, {4, 7505}}},
      {0, 8100, {{27, 8138}, {28, 8137}}},
      {1, 8100, {{30, 8138}, {31, 8137}}},
      {2, 8100, {{35, 8139}, {36, 8137}}},
      {0, 8500, {{3, 8511}, {4, 8510}}},
      {1, 8500, {{6, 8511}, {7, 8510}}},
      {2, 8500, {{8, 8512}, {9, 8510}}},
  };
  for (const Probe& probe : probes) {
    const std::vector<int32_t> ids = FieldIds(*kSchemas[probe.schema].schema, probe.table);
    for (const auto& position : probe.positions) {
      // Must come before the indexing below, which is undefined beyond the end of the vector; an
      // unknown table, with its empty list, also stops here.
      ASSERT_LT(position.first, ids.size());
      EXPECT_EQ(position.second, ids[position.first])
          << "table " << probe.table << " in the " << kSchemas[probe.schema].label << " schema, position "
          << position.first;
    }
  }
}

// Fields 173 and 177 stand twice in Control, and both entries take part in
// the record layout.
TEST_F(SchemaCensusTest, ControlHoldsFields173And177Twice) {
  const struct {
    int schema;
    std::vector<size_t> at173, at177;
  } cases[] = {{0, {37, 69}, {73, 84}}, {1, {39, 71}, {75, 86}}, {2, {37, 69}, {73, 84}}};
  for (const auto& c : cases) {
    const std::vector<int32_t> ids = FieldIds(*kSchemas[c.schema].schema, 100);
    std::vector<size_t> at173, at177;
    for (size_t i = 0; i < ids.size(); ++i) {
      if (ids[i] == 173) at173.push_back(i);
      if (ids[i] == 177) at177.push_back(i);
    }
    // Comparing the complete position lists also fails on a third entry or a lost one, not only on
    // a moved one.
    EXPECT_EQ(c.at173, at173) << kSchemas[c.schema].label;
    EXPECT_EQ(c.at177, at177) << kSchemas[c.schema].label;
  }
}

}  // namespace
