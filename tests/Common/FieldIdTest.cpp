// Every named field id against the schemas the program builds: a name whose
// number drifts from its table, or lands on a field of another name or kind,
// would read or write the wrong column of every record it touches.
#include "AP_ControlFieldIds.h"
#include "AP_ItemFieldIds.h"
#include "AP_ListFieldIds.h"
#include "AP_SchemaDefs.h"
#include "AP_TxnFieldIds.h"
#include "AppSchemas.h"
#include "QX_SchemaField.h"
#include "QX_SchemaTable.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

namespace {

template <size_t N>
void Append(std::vector<AP_FieldIdRow>& all, const AP_FieldIdRow (&rows)[N]) {
  all.insert(all.end(), rows, rows + N);
}

std::vector<AP_FieldIdRow> AllNamedFields() {
  std::vector<AP_FieldIdRow> all;
  Append(all, kControlFieldIdRows);
  Append(all, kListFieldIdRows);
  Append(all, kItemFieldIdRows);
  Append(all, kTxnFieldIdRows);
  return all;
}

class FieldIdTest : public ::testing::Test {
 protected:
  void SetUp() override { EnsureAppSchemas(); }
};

TEST_F(FieldIdTest, EveryNameIsItsTablesFieldOfThatNameAndKind) {
  const QX_Schema* const schemas[] = {&PdaSchema, &UsrSchema, &SvrSchema};
  for (const AP_FieldIdRow& row : AllNamedFields()) {
    SCOPED_TRACE(testing::Message() << "table " << row.table << ", field " << row.id << " named for " << *row.name);
    int holders = 0;
    for (const QX_Schema* schema : schemas) {
      const QX_SchemaTable* table = schema->FindTable(row.table);
      const QX_SchemaField* field = table ? table->FindField(row.id) : nullptr;
      if (!field) continue;
      ++holders;
      EXPECT_STREQ(*row.name, field->Name().c_str());
      EXPECT_EQ(AP_FieldTypeOf(row.kind), field->Type());
    }
    EXPECT_GT(holders, 0) << "no schema holds the field in that table";
  }
}

TEST_F(FieldIdTest, NoFieldIsNamedTwice) {
  std::set<std::pair<int32_t, int32_t>> named;
  for (const AP_FieldIdRow& row : AllNamedFields()) {
    EXPECT_TRUE(named.insert({row.table, row.id}).second)
        << "table " << row.table << ", field " << row.id << " has a second name";
  }
}

}  // namespace
