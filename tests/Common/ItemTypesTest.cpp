// Item types name the table a line's item lives in, both ways.
#include "AP_ItemTypes.h"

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

}  // namespace
