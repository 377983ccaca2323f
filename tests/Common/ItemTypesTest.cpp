// Item types name the table a line's item lives in, both ways.
#include "AP_ItemTypes.h"
#include "AppSchemas.h"
#include "QX_SchemaTable.h"

#include <gtest/gtest.h>

namespace {

TEST(ItemTypesTest, TypesAndTablesMapBothWays) {
  const struct {
    int32_t table, type;
  } pairs[] = {{2900, 1}, {3000, 2}, {3500, 3}, {4900, 4}, {3100, 5},  {3700, 6},
               {3900, 7}, {4100, 8}, {4300, 9}, {5300, 10}, {5100, 11}};
  for (const auto& p : pairs) {
    EXPECT_EQ(p.type, AP_ItemTypes::ItemTypeForTable(p.table)) << p.table;
    EXPECT_EQ(p.table, AP_ItemTypes::TableForItemType(p.type)) << p.type;
  }
  // No item, a line table, the combined sales tax list and nonsense.
  for (int32_t type : {0, 12, 13, -1}) EXPECT_EQ(0, AP_ItemTypes::TableForItemType(type)) << type;
  for (int32_t table : {0, 3300, 4700, 4500, 2901}) EXPECT_EQ(0, AP_ItemTypes::ItemTypeForTable(table)) << table;
  EXPECT_EQ(0, AP_ItemTypes::TableForItemType(AP_ItemTypes::kNoItem));
}

// The pull searches the item tables in pair order when it knows an item by
// its ListID alone, so the order is part of the behaviour.
TEST(ItemTypesTest, PairsInSearchOrderAndEveryTableInAllSchemas) {
  EnsureAppSchemas();
  const int32_t search_order[] = {2900, 3000, 3500, 4900, 4100, 4300, 3900, 3100, 3700, 5300, 5100};
  int n = 0;
  for (const AP_ItemTypePair* pair = AP_ItemTypes::kPairs; pair->tableId != 0; ++pair, ++n) {
    ASSERT_LT(n, 11);
    EXPECT_EQ(search_order[n], pair->tableId);
    for (const QX_Schema* schema : {static_cast<const QX_Schema*>(&PdaSchema), static_cast<const QX_Schema*>(&UsrSchema),
                                    static_cast<const QX_Schema*>(&SvrSchema)})
      EXPECT_NE(nullptr, schema->FindTable(pair->tableId)) << pair->tableId;
  }
  EXPECT_EQ(11, n);
  EXPECT_EQ(0, AP_ItemTypes::kPairs[n].itemType);
}

}  // namespace
