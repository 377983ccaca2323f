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
}  // namespace Item
namespace ItemNonInventory {
inline constexpr int32_t kDesc = 3521;
}  // namespace ItemNonInventory
}  // namespace AP_FieldId

inline constexpr AP_FieldIdRow kItemFieldIdRows[] = {
    {AP_TableId::kItem, AP_FieldId::Item::kBarcode, &FLD_Barcode, AP_STRING},
    {AP_TableId::kItem, AP_FieldId::Item::kSalesDesc, &FLD_SalesDesc, AP_STRING},
    {AP_TableId::kItem, AP_FieldId::Item::kQuantityOnHand, &FLD_QuantityOnHand, AP_STRING},
    {AP_TableId::kItemNonInventory, AP_FieldId::ItemNonInventory::kDesc, &FLD_Desc, AP_STRING},
};
