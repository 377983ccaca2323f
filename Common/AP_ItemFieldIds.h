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
inline constexpr int32_t kBarcode = 2909;
inline constexpr int32_t kSalesDesc = 2920;
inline constexpr int32_t kPurchaseCost = 2925;
inline constexpr int32_t kQuantityOnHand = 2933;
inline constexpr int32_t kAverageCost = 2934;
inline constexpr int32_t kQuantityOnOrder = 2935;
inline constexpr int32_t kTotalValue = 2936;
inline constexpr int32_t kInventoryDate = 2937;
}  // namespace Item
namespace ItemNonInventory {
inline constexpr int32_t kDesc = 3521;
}  // namespace ItemNonInventory
namespace ItemSalesTax {
inline constexpr int32_t kListId = 4105;
inline constexpr int32_t kTaxRate = 4112;
}  // namespace ItemSalesTax
namespace ItemSalesTaxGroup {
inline constexpr int32_t kListId = 4305;
}  // namespace ItemSalesTaxGroup
namespace ItemSalesTaxGrpLnItm {
inline constexpr int32_t kHeaderListId = 4506;
inline constexpr int32_t kItemSalesTaxListId = 4510;
}  // namespace ItemSalesTaxGrpLnItm
}  // namespace AP_FieldId

inline constexpr AP_FieldIdRow kItemFieldIdRows[] = {
    {AP_TableId::kItem, AP_FieldId::Item::kBarcode, &FLD_Barcode, AP_STRING},
    {AP_TableId::kItem, AP_FieldId::Item::kSalesDesc, &FLD_SalesDesc, AP_STRING},
    {AP_TableId::kItem, AP_FieldId::Item::kPurchaseCost, &FLD_PurchaseCost, AP_DECIMAL_D2},
    {AP_TableId::kItem, AP_FieldId::Item::kQuantityOnHand, &FLD_QuantityOnHand, AP_STRING},
    {AP_TableId::kItem, AP_FieldId::Item::kAverageCost, &FLD_AverageCost, AP_DECIMAL_D2},
    {AP_TableId::kItem, AP_FieldId::Item::kQuantityOnOrder, &FLD_QuantityOnOrder, AP_STRING},
    {AP_TableId::kItem, AP_FieldId::Item::kTotalValue, &FLD_TotalValue, AP_DECIMAL_D2},
    {AP_TableId::kItem, AP_FieldId::Item::kInventoryDate, &FLD_InventoryDate, AP_DATE},
    {AP_TableId::kItemNonInventory, AP_FieldId::ItemNonInventory::kDesc, &FLD_Desc, AP_STRING},
    {AP_TableId::kItemSalesTax, AP_FieldId::ItemSalesTax::kListId, &FLD_ListID, AP_STRING},
    {AP_TableId::kItemSalesTax, AP_FieldId::ItemSalesTax::kTaxRate, &FLD_TaxRate, AP_DECIMAL_D0},
    {AP_TableId::kItemSalesTaxGroup, AP_FieldId::ItemSalesTaxGroup::kListId, &FLD_ListID, AP_STRING},
    {AP_TableId::kItemSalesTaxGrpLnItm, AP_FieldId::ItemSalesTaxGrpLnItm::kHeaderListId, &FLD_HeaderRef_ListId,
     AP_STRING},
    {AP_TableId::kItemSalesTaxGrpLnItm, AP_FieldId::ItemSalesTaxGrpLnItm::kItemSalesTaxListId,
     &FLD_ItemSalesTaxRef_ListId, AP_STRING},
};
