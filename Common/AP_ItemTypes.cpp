/*
 * Translates between item table ids and item type numbers by scanning one array from either side.
 */
#include "AP_ItemTypes.h"

// The zero tableId stops both loops, so new pairs go above it.
const AP_ItemTypePair AP_ItemTypes::kPairs[] = {
    {2900, 1},   // Item
    {3000, 2},   // ItemAssembly
    {3500, 3},   // ItemNonInventory
    {4900, 4},   // ItemService
    {4100, 8},   // ItemSalesTax
    {4300, 9},   // ItemSalesTaxGroup
    {3900, 7},   // ItemPayment
    {3100, 5},   // ItemGroup
    {3700, 6},   // ItemOtherCharge
    {5300, 10},  // ItemSubtotal
    {5100, 11},  // ItemDiscount
    {0, 0},
};

int32_t AP_ItemTypes::ItemTypeForTable(int32_t table_id) {
  for (const AP_ItemTypePair* pair = kPairs; pair->tableId != 0; ++pair) {
    if (pair->tableId == table_id) return pair->itemType;
  }
  return 0;
}

// Type 4 gives 4900; kNoItem (12) matches nothing and gives 0.
int32_t AP_ItemTypes::TableForItemType(int32_t item_type) {
  for (const AP_ItemTypePair* pair = kPairs; pair->tableId != 0; ++pair) {
    if (pair->itemType == item_type) return pair->tableId;
  }
  return 0;
}
