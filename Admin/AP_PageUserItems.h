// The User page's "Items" sub-page: what the user's device may do with
// inventory, non-inventory and service items, five bits of each kind's
// permission. Editing a purchase price needs the cost price in view.
#pragma once
#include "AP_UserSubPage.h"

class AP_PageUserItems : public AP_UserSubPage {
  QX_DECLARE_TYPE(AP_PageUserItems, AP_UserSubPage)
 public:
  AP_PageUserItems(QX_Wnd* parent, AP_PageUser* owner);

  bool OnCommand(uint16_t id) override;
  bool OnInit() override;
  void Refresh() override;

  // Per kind: the purchase-price box is enabled while the cost-price box
  // is checked, else disabled and unchecked.
  void UpdateCostDependencies();
};
