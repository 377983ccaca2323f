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
inline constexpr int32_t kQuantityOnHand = 2933;
inline constexpr int32_t kRecId = 2901;
inline constexpr int32_t kFullName = 2911;
}  // namespace Item
namespace ItemNonInventory {
inline constexpr int32_t kDesc = 3521;
inline constexpr int32_t kBarcode = 3509;
inline constexpr int32_t kFullName = 3511;
}  // namespace ItemNonInventory
namespace ItemService {
inline constexpr int32_t kBarcode = 4909;
inline constexpr int32_t kFullName = 4911;
}  // namespace ItemService
}  // namespace AP_FieldId

inline constexpr AP_FieldIdRow kItemFieldIdRows[] = {
    {AP_TableId::kItem, AP_FieldId::Item::kBarcode, &FLD_Barcode, AP_STRING},
    {AP_TableId::kItem, AP_FieldId::Item::kSalesDesc, &FLD_SalesDesc, AP_STRING},
    {AP_TableId::kItem, AP_FieldId::Item::kQuantityOnHand, &FLD_QuantityOnHand, AP_STRING},
    {AP_TableId::kItemNonInventory, AP_FieldId::ItemNonInventory::kDesc, &FLD_Desc, AP_STRING},
    {AP_TableId::kItem, AP_FieldId::Item::kRecId, &FLD_RecId, AP_INT32},
    {AP_TableId::kItem, AP_FieldId::Item::kFullName, &FLD_FullName, AP_STRING},
    {AP_TableId::kItemNonInventory, AP_FieldId::ItemNonInventory::kBarcode, &FLD_Barcode, AP_STRING},
    {AP_TableId::kItemNonInventory, AP_FieldId::ItemNonInventory::kFullName, &FLD_FullName, AP_STRING},
    {AP_TableId::kItemService, AP_FieldId::ItemService::kBarcode, &FLD_Barcode, AP_STRING},
    {AP_TableId::kItemService, AP_FieldId::ItemService::kFullName, &FLD_FullName, AP_STRING},
};
