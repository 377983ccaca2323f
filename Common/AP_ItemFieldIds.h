// Ids of the QuickBooks item fields that application code reads or writes
// by id, one namespace per table. Each id is named here and nowhere
// else. The rows at the end say which schema field each name means, and
// FieldIdTest holds the schemas to them: a name added here gets its row.
#pragma once
#include "AP_FieldIdRow.h"
#include "AP_FieldNames.h"
#include "AP_TableIds.h"

#include <cstdint>

namespace AP_FieldId {
namespace Item {
// These ids lie in the 2900s, and 2900 is Item in AP_ItemTypes::kPairs. The last two digits are no
// code shared between tables: 33 is kQuantityOnHand here (2933) but kExpenseAccountRecId in
// ItemNonInventory (3533). Take an id from the namespace of the record's own table, since a wrong
// one still compiles as a plain int32_t.
inline constexpr int32_t kBarcode = 2909;
inline constexpr int32_t kName = 2910;
// Its row carries FLD_SalesDesc. Other tables hold their text under FLD_Desc or FLD_ItemDesc, so
// the constant to use changes with the table.
inline constexpr int32_t kSalesDesc = 2920;
// Its row has kind AP_DECIMAL_D2, as have those of kPurchaseCost, kAverageCost and kTotalValue.
inline constexpr int32_t kSalesPrice = 2921;
inline constexpr int32_t kPurchaseCost = 2925;
// The row gives AP_STRING, as does the one for kQuantityOnOrder, so neither may be taken for a
// decimal field on the strength of its name.
inline constexpr int32_t kQuantityOnHand = 2933;
inline constexpr int32_t kAverageCost = 2934;
inline constexpr int32_t kQuantityOnOrder = 2935;
inline constexpr int32_t kTotalValue = 2936;
// The single row of kind AP_DATE in kItemFieldIdRows.
inline constexpr int32_t kInventoryDate = 2937;
// The one id here that names a record's own RecId; the other RecId names point to a parent, an
// account or a line's item.
inline constexpr int32_t kRecId = 2901;
// Offset 11 is the full name in Item, ItemNonInventory and ItemService, yet 3911, 4111, 4311 and
// 5311 are kItemDesc in their tables.
inline constexpr int32_t kFullName = 2911;
// The parent is held twice, as an AP_INT32 record id here and as an AP_STRING list id in
// kParentListId. Code that changes the parent has both to consider.
inline constexpr int32_t kParentRecId = 2913;
inline constexpr int32_t kParentListId = 2914;
inline constexpr int32_t kSyncFlags = 2904;
// The accounts of this table are income, COGS and asset. ItemNonInventory and ItemService have a
// plain account, an income and an expense one instead.
inline constexpr int32_t kIncomeAccountRecId = 2922;
// Its schema name is FLD_COGSAccount_RecId, without the Ref that the income and asset account
// names carry.
inline constexpr int32_t kCOGSAccountRecId = 2926;
inline constexpr int32_t kAssetAccountRecId = 2930;
}  // namespace Item
namespace ItemNonInventory {
// Each name here that ItemService also has lies exactly 1400 below it, for example kPurchaseCost
// at 3532 and 4932. kDesc is the one name ItemService lacks.
inline constexpr int32_t kBarcode = 3509;
inline constexpr int32_t kName = 3510;
// Two separate fields: kDesc carries FLD_Desc at 3521 and kSalesDesc carries FLD_SalesDesc at
// 3527, so one cannot stand in for the other.
inline constexpr int32_t kDesc = 3521;
inline constexpr int32_t kSalesDesc = 3527;
inline constexpr int32_t kFullName = 3511;
inline constexpr int32_t kParentRecId = 3513;
inline constexpr int32_t kParentListId = 3514;
inline constexpr int32_t kSyncFlags = 3504;
// Not Item's id moved up by 600: 2925 would become 3525, which is kAccountRecId, an AP_INT32 field
// and not a cost.
inline constexpr int32_t kPurchaseCost = 3532;
inline constexpr int32_t kAccountRecId = 3525;
inline constexpr int32_t kIncomeAccountRecId = 3529;
inline constexpr int32_t kExpenseAccountRecId = 3533;
}  // namespace ItemNonInventory
namespace ItemSalesTax {
inline constexpr int32_t kListId = 4105;
// The name sits at 09 here and not at 10 as in Item, where 09 is the barcode (2909).
inline constexpr int32_t kName = 4109;
inline constexpr int32_t kItemDesc = 4111;
// The single row of kind AP_DECIMAL_D0; the prices and costs have AP_DECIMAL_D2.
inline constexpr int32_t kTaxRate = 4112;
}  // namespace ItemSalesTax
namespace ItemSalesTaxGroup {
// The three ids lie 200 above those of the same name in ItemSalesTax, 4105 becoming 4305. No rate
// is named for a group.
inline constexpr int32_t kListId = 4305;
inline constexpr int32_t kName = 4309;
inline constexpr int32_t kItemDesc = 4311;
}  // namespace ItemSalesTaxGroup
namespace ItemSalesTaxGrpLnItm {
// A line ties a group to a tax item through two list ids, this one for the header and 4510 for the
// tax item. Both are AP_STRING, so they compare with kListId fields and not with record ids.
inline constexpr int32_t kHeaderListId = 4506;
inline constexpr int32_t kItemSalesTaxListId = 4510;
}  // namespace ItemSalesTaxGrpLnItm
namespace ItemAssembly {
// Name at 10 and sales description at 20, the same offsets as in Item.
inline constexpr int32_t kName = 3010;
inline constexpr int32_t kSalesDesc = 3020;
}  // namespace ItemAssembly
namespace ItemGroup {
inline constexpr int32_t kName = 3109;
inline constexpr int32_t kDesc = 3110;
}  // namespace ItemGroup
namespace ItemOtherCharge {
inline constexpr int32_t kName = 3709;
// The same schema name as ItemGroup::kDesc, but eleven places after kName (3709 to 3720) where
// ItemGroup has it one place after (3109 to 3110).
inline constexpr int32_t kDesc = 3720;
}  // namespace ItemOtherCharge
namespace ItemPayment {
inline constexpr int32_t kName = 3909;
inline constexpr int32_t kItemDesc = 3911;
}  // namespace ItemPayment
namespace ItemService {
inline constexpr int32_t kBarcode = 4909;
inline constexpr int32_t kName = 4910;
inline constexpr int32_t kSalesDesc = 4927;
inline constexpr int32_t kFullName = 4911;
inline constexpr int32_t kParentRecId = 4913;
inline constexpr int32_t kParentListId = 4914;
inline constexpr int32_t kSyncFlags = 4904;
inline constexpr int32_t kPurchaseCost = 4932;
inline constexpr int32_t kAccountRecId = 4925;
inline constexpr int32_t kIncomeAccountRecId = 4929;
inline constexpr int32_t kExpenseAccountRecId = 4933;
}  // namespace ItemService
namespace ItemDiscount {
inline constexpr int32_t kName = 5109;
// Six places after kName, while the other kItemDesc ids come two places after theirs.
inline constexpr int32_t kItemDesc = 5115;
}  // namespace ItemDiscount
namespace ItemSubtotal {
inline constexpr int32_t kName = 5309;
inline constexpr int32_t kItemDesc = 5311;
}  // namespace ItemSubtotal
namespace ItemGroupLine {
// Needed together with kItemRecId, because a record id does not tell which table it belongs to.
// AP_ItemTypes::TableForItemType maps such a number to a table: type 4 with record 12 is record 12
// of ItemService (4900).
inline constexpr int32_t kItemType = 3308;
inline constexpr int32_t kItemRecId = 3309;
}  // namespace ItemGroupLine
namespace ItemSalesTaxComb {
// The parent sits at 07 here, not at 13 as in Item, and no parent list id is named beside it.
inline constexpr int32_t kParentRecId = 4707;
inline constexpr int32_t kItemSalesTaxType = 4708;
}  // namespace ItemSalesTaxComb
}  // namespace AP_FieldId

// The name member takes the address of an FLD_ variable and not its text, so the array can be
// constexpr without reading the variable, and a reader dereferences twice to reach a character.
// Rows are sorted neither by table nor by id: Item has rows at the start and again further down.
// Look a row up by its table and id, not by its position.
inline constexpr AP_FieldIdRow kItemFieldIdRows[] = {
    {AP_TableId::kItem, AP_FieldId::Item::kBarcode, &FLD_Barcode, AP_STRING},
    {AP_TableId::kItem, AP_FieldId::Item::kName, &FLD_Name, AP_STRING},
    {AP_TableId::kItem, AP_FieldId::Item::kSalesDesc, &FLD_SalesDesc, AP_STRING},
    {AP_TableId::kItem, AP_FieldId::Item::kSalesPrice, &FLD_SalesPrice, AP_DECIMAL_D2},
    {AP_TableId::kItem, AP_FieldId::Item::kPurchaseCost, &FLD_PurchaseCost, AP_DECIMAL_D2},
    {AP_TableId::kItem, AP_FieldId::Item::kQuantityOnHand, &FLD_QuantityOnHand, AP_STRING},
    {AP_TableId::kItem, AP_FieldId::Item::kAverageCost, &FLD_AverageCost, AP_DECIMAL_D2},
    {AP_TableId::kItem, AP_FieldId::Item::kQuantityOnOrder, &FLD_QuantityOnOrder, AP_STRING},
    {AP_TableId::kItem, AP_FieldId::Item::kTotalValue, &FLD_TotalValue, AP_DECIMAL_D2},
    {AP_TableId::kItem, AP_FieldId::Item::kInventoryDate, &FLD_InventoryDate, AP_DATE},
    {AP_TableId::kItemAssembly, AP_FieldId::ItemAssembly::kName, &FLD_Name, AP_STRING},
    {AP_TableId::kItemAssembly, AP_FieldId::ItemAssembly::kSalesDesc, &FLD_SalesDesc, AP_STRING},
    {AP_TableId::kItemGroup, AP_FieldId::ItemGroup::kName, &FLD_Name, AP_STRING},
    {AP_TableId::kItemGroup, AP_FieldId::ItemGroup::kDesc, &FLD_Desc, AP_STRING},
    {AP_TableId::kItemNonInventory, AP_FieldId::ItemNonInventory::kBarcode, &FLD_Barcode, AP_STRING},
    {AP_TableId::kItemNonInventory, AP_FieldId::ItemNonInventory::kName, &FLD_Name, AP_STRING},
    {AP_TableId::kItemNonInventory, AP_FieldId::ItemNonInventory::kDesc, &FLD_Desc, AP_STRING},
    {AP_TableId::kItemNonInventory, AP_FieldId::ItemNonInventory::kSalesDesc, &FLD_SalesDesc, AP_STRING},
    {AP_TableId::kItemOtherCharge, AP_FieldId::ItemOtherCharge::kName, &FLD_Name, AP_STRING},
    {AP_TableId::kItemOtherCharge, AP_FieldId::ItemOtherCharge::kDesc, &FLD_Desc, AP_STRING},
    {AP_TableId::kItemPayment, AP_FieldId::ItemPayment::kName, &FLD_Name, AP_STRING},
    {AP_TableId::kItemPayment, AP_FieldId::ItemPayment::kItemDesc, &FLD_ItemDesc, AP_STRING},
    {AP_TableId::kItemSalesTax, AP_FieldId::ItemSalesTax::kListId, &FLD_ListID, AP_STRING},
    {AP_TableId::kItemSalesTax, AP_FieldId::ItemSalesTax::kName, &FLD_Name, AP_STRING},
    {AP_TableId::kItemSalesTax, AP_FieldId::ItemSalesTax::kItemDesc, &FLD_ItemDesc, AP_STRING},
    {AP_TableId::kItemSalesTax, AP_FieldId::ItemSalesTax::kTaxRate, &FLD_TaxRate, AP_DECIMAL_D0},
    {AP_TableId::kItemSalesTaxGroup, AP_FieldId::ItemSalesTaxGroup::kListId, &FLD_ListID, AP_STRING},
    {AP_TableId::kItemSalesTaxGroup, AP_FieldId::ItemSalesTaxGroup::kName, &FLD_Name, AP_STRING},
    {AP_TableId::kItemSalesTaxGroup, AP_FieldId::ItemSalesTaxGroup::kItemDesc, &FLD_ItemDesc, AP_STRING},
    {AP_TableId::kItemSalesTaxGrpLnItm, AP_FieldId::ItemSalesTaxGrpLnItm::kHeaderListId, &FLD_HeaderRef_ListId,
     AP_STRING},
    {AP_TableId::kItemSalesTaxGrpLnItm, AP_FieldId::ItemSalesTaxGrpLnItm::kItemSalesTaxListId,
     &FLD_ItemSalesTaxRef_ListId, AP_STRING},
    {AP_TableId::kItemService, AP_FieldId::ItemService::kBarcode, &FLD_Barcode, AP_STRING},
    {AP_TableId::kItemService, AP_FieldId::ItemService::kName, &FLD_Name, AP_STRING},
    {AP_TableId::kItemService, AP_FieldId::ItemService::kSalesDesc, &FLD_SalesDesc, AP_STRING},
    {AP_TableId::kItemDiscount, AP_FieldId::ItemDiscount::kName, &FLD_Name, AP_STRING},
    {AP_TableId::kItemDiscount, AP_FieldId::ItemDiscount::kItemDesc, &FLD_ItemDesc, AP_STRING},
    {AP_TableId::kItemSubtotal, AP_FieldId::ItemSubtotal::kName, &FLD_Name, AP_STRING},
    {AP_TableId::kItemSubtotal, AP_FieldId::ItemSubtotal::kItemDesc, &FLD_ItemDesc, AP_STRING},
    {AP_TableId::kItem, AP_FieldId::Item::kRecId, &FLD_RecId, AP_INT32},
    {AP_TableId::kItem, AP_FieldId::Item::kFullName, &FLD_FullName, AP_STRING},
    {AP_TableId::kItemNonInventory, AP_FieldId::ItemNonInventory::kFullName, &FLD_FullName, AP_STRING},
    {AP_TableId::kItemService, AP_FieldId::ItemService::kFullName, &FLD_FullName, AP_STRING},
    {AP_TableId::kItem, AP_FieldId::Item::kParentRecId, &FLD_ParentRef_RecId, AP_INT32},
    {AP_TableId::kItem, AP_FieldId::Item::kParentListId, &FLD_ParentRef_ListId, AP_STRING},
    {AP_TableId::kItemNonInventory, AP_FieldId::ItemNonInventory::kParentRecId, &FLD_ParentRef_RecId, AP_INT32},
    {AP_TableId::kItemNonInventory, AP_FieldId::ItemNonInventory::kParentListId, &FLD_ParentRef_ListId, AP_STRING},
    {AP_TableId::kItemService, AP_FieldId::ItemService::kParentRecId, &FLD_ParentRef_RecId, AP_INT32},
    {AP_TableId::kItemService, AP_FieldId::ItemService::kParentListId, &FLD_ParentRef_ListId, AP_STRING},
    {AP_TableId::kItemGroupLine, AP_FieldId::ItemGroupLine::kItemType, &FLD_ItemType, AP_INT32},
    {AP_TableId::kItemGroupLine, AP_FieldId::ItemGroupLine::kItemRecId, &FLD_ItemRef_RecId, AP_INT32},
    {AP_TableId::kItemSalesTaxComb, AP_FieldId::ItemSalesTaxComb::kParentRecId, &FLD_ParentRef_RecId, AP_INT32},
    {AP_TableId::kItemSalesTaxComb, AP_FieldId::ItemSalesTaxComb::kItemSalesTaxType, &FLD_ItemSalesTaxType, AP_INT32},
    {AP_TableId::kItem, AP_FieldId::Item::kSyncFlags, &FLD_SyncFlags, AP_INT32},
    {AP_TableId::kItemNonInventory, AP_FieldId::ItemNonInventory::kSyncFlags, &FLD_SyncFlags, AP_INT32},
    {AP_TableId::kItemNonInventory, AP_FieldId::ItemNonInventory::kPurchaseCost, &FLD_PurchaseCost, AP_DECIMAL_D2},
    {AP_TableId::kItemService, AP_FieldId::ItemService::kSyncFlags, &FLD_SyncFlags, AP_INT32},
    {AP_TableId::kItemService, AP_FieldId::ItemService::kPurchaseCost, &FLD_PurchaseCost, AP_DECIMAL_D2},
    {AP_TableId::kItem, AP_FieldId::Item::kIncomeAccountRecId, &FLD_IncomeAccountRef_RecId, AP_INT32},
    {AP_TableId::kItem, AP_FieldId::Item::kCOGSAccountRecId, &FLD_COGSAccount_RecId, AP_INT32},
    {AP_TableId::kItem, AP_FieldId::Item::kAssetAccountRecId, &FLD_AssetAccountRef_RecId, AP_INT32},
    {AP_TableId::kItemNonInventory, AP_FieldId::ItemNonInventory::kAccountRecId, &FLD_AccountRef_RecId, AP_INT32},
    {AP_TableId::kItemNonInventory, AP_FieldId::ItemNonInventory::kIncomeAccountRecId, &FLD_IncomeAccountRef_RecId, AP_INT32},
    {AP_TableId::kItemNonInventory, AP_FieldId::ItemNonInventory::kExpenseAccountRecId, &FLD_ExpenseAccountRef_RecId, AP_INT32},
    {AP_TableId::kItemService, AP_FieldId::ItemService::kAccountRecId, &FLD_AccountRef_RecId, AP_INT32},
    {AP_TableId::kItemService, AP_FieldId::ItemService::kIncomeAccountRecId, &FLD_IncomeAccountRef_RecId, AP_INT32},
    {AP_TableId::kItemService, AP_FieldId::ItemService::kExpenseAccountRecId, &FLD_ExpenseAccountRef_RecId, AP_INT32},
};
