/*
 * Shows fifteen permission boxes, five rights for each of three item kinds, and keeps the
 * purchase-price right dependent on the cost-price right. The table ties each box to a bit of its
 * kind's permission field, and the base class binds them. The dependency is applied after every
 * refresh and every click on a box.
 */
#include "AP_PageUserItems.h"

#include "AP_ControlFieldIds.h"
#include "AP_ResourceIds.h"

using namespace AP_FieldId;

namespace {

// The same bit values serve all three permission fields; the kind is told by the field, not by the
// bit.
const int32_t kCreate = 0x1, kViewCost = 0x40, kEditSalesPrice = 0x1000, kEditPurchasePrice = 0x2000,
              kEditDescriptions = 0x4000;

// By group, each for inventory, non inventory and service.
const AP_UserSubPage::BitBox kBoxes[] = {
    {IDC_USERITEM_CREATE_INV, UserConfig::kItemPermission, kCreate},
    {IDC_USERITEM_CREATE_NONINV, UserConfig::kItemNonInventoryPermission, kCreate},
    {IDC_USERITEM_CREATE_SERVICE, UserConfig::kItemServicePermission, kCreate},
    {IDC_USERITEM_COST_INV, UserConfig::kItemPermission, kViewCost},
    {IDC_USERITEM_COST_NONINV, UserConfig::kItemNonInventoryPermission, kViewCost},
    {IDC_USERITEM_COST_SERVICE, UserConfig::kItemServicePermission, kViewCost},
    {IDC_USERITEM_SALES_INV, UserConfig::kItemPermission, kEditSalesPrice},
    {IDC_USERITEM_SALES_NONINV, UserConfig::kItemNonInventoryPermission, kEditSalesPrice},
    {IDC_USERITEM_SALES_SERVICE, UserConfig::kItemServicePermission, kEditSalesPrice},
    {IDC_USERITEM_PURCHASE_INV, UserConfig::kItemPermission, kEditPurchasePrice},
    {IDC_USERITEM_PURCHASE_NONINV, UserConfig::kItemNonInventoryPermission, kEditPurchasePrice},
    {IDC_USERITEM_PURCHASE_SERVICE, UserConfig::kItemServicePermission, kEditPurchasePrice},
    {IDC_USERITEM_DESC_INV, UserConfig::kItemPermission, kEditDescriptions},
    {IDC_USERITEM_DESC_NONINV, UserConfig::kItemNonInventoryPermission, kEditDescriptions},
    {IDC_USERITEM_DESC_SERVICE, UserConfig::kItemServicePermission, kEditDescriptions},
};

// Per kind, the cost-price box and the purchase-price box it allows.
const struct {
  // Control ids, not bits: the rule works on the boxes, and the permission fields follow when the
  // boxes are stored.
  uint16_t viewCost, editPurchasePrice;
} kCostDependencies[] = {
    {IDC_USERITEM_COST_INV, IDC_USERITEM_PURCHASE_INV},
    {IDC_USERITEM_COST_NONINV, IDC_USERITEM_PURCHASE_NONINV},
    {IDC_USERITEM_COST_SERVICE, IDC_USERITEM_PURCHASE_SERVICE},
};

}  // namespace

AP_PageUserItems::AP_PageUserItems(QX_Wnd* parent, AP_PageUser* owner)
    : AP_UserSubPage(parent, IDD_PAGE_USER_ITEMS, owner) {}

bool AP_PageUserItems::OnInit() {
  BindBits(kBoxes, sizeof kBoxes / sizeof kBoxes[0]);
  Refresh();
  return AP_UserSubPage::OnInit();
}

void AP_PageUserItems::Refresh() {
  AP_UserSubPage::Refresh();
  // Comes after the base has shown the user's bits, because it reads the cost-price boxes. A
  // stored purchase-price right without the cost-price right therefore shows as unchecked.
  UpdateCostDependencies();
}

bool AP_PageUserItems::OnCommand(uint16_t id) {
  if (BitBoxCtrl(id)) {
    MarkModified();
    UpdateCostDependencies();
  }
  return AP_UserSubPage::OnCommand(id);
}

// Example for one kind: permission 0x2041 has create, cost and purchase price. Unchecking cost
// also clears the purchase box, so 0x1 remains once stored. Checking cost again enables the
// purchase box but does not check it.
void AP_PageUserItems::UpdateCostDependencies() {
  for (const auto& kind : kCostDependencies) {
    QX_CheckBox* viewCost = BitBoxCtrl(kind.viewCost);
    QX_CheckBox* editPurchasePrice = BitBoxCtrl(kind.editPurchasePrice);
    // A box that is not bound has no control to read or set, so its pair is skipped.
    if (!viewCost || !editPurchasePrice) continue;
    const bool allowed = viewCost->GetCheck();
    editPurchasePrice->Enable(allowed);
    // The bit follows when the controls are next stored.
    if (!allowed) editPurchasePrice->SetCheck(false);
  }
}
