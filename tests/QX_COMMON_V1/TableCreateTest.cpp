/*
 * Checks the parameters for creating a table: schema table, path and create flag, with no table,
 * an empty path and true as defaults. It also checks type names asked through a base pointer.
 */
#include "QX_DbDbTableCreate.h"
#include "RecordFixture.h"

#include <gtest/gtest.h>

namespace {

TEST(QX_DbDbTableCreate, CarriesPathTableAndCreateFlagAndAnswersForItsBase) {
  QX_DbDbTableCreate none;
  EXPECT_EQ(none.SchemaTable(), nullptr);
  EXPECT_TRUE(none.Create());
  EXPECT_TRUE(none.Path().GetString().IsEmpty());

  QX_DbDbTableCreate by_path("C:\\Data\\Company.krv", false);
  EXPECT_FALSE(by_path.Create());
  // Equal to the lower-case form although given in mixed case.
  EXPECT_TRUE(by_path.Path() == "c:\\data\\company.krv");
  // A recordset stores its table into the parameters before the create call.
  by_path.SetSchemaTable(TestTable(kEveryTable));
  EXPECT_EQ(by_path.SchemaTable(), TestTable(kEveryTable));

  QX_DbDbTableCreate full(TestTable(kSmallTable), "User.krv", true);
  EXPECT_EQ(full.SchemaTable(), TestTable(kSmallTable));
  QX_TableCreate* base = &full;
  // Answers to its base's name and its own; a plain base refuses the derived name.
  EXPECT_TRUE(base->IsType("QX_TableCreate"));
  EXPECT_TRUE(base->IsType("QX_DbDbTableCreate"));
  EXPECT_STREQ(base->GetType().c_str(), "QX_DbDbTableCreate");
  EXPECT_FALSE(QX_TableCreate(nullptr, true).IsType("QX_DbDbTableCreate"));
}

}  // namespace
