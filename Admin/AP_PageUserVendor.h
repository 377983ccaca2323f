// The User page's "Vendor" sub-page: what the user's device may do with
// vendors, four bits of the user's vendor permission.
#pragma once
#include "AP_UserSubPage.h"

class AP_PageUserVendor : public AP_UserSubPage {
  QX_DECLARE_TYPE(AP_PageUserVendor, AP_UserSubPage)
 public:
  AP_PageUserVendor(QX_Wnd* parent, AP_PageUser* owner);

  bool OnCommand(uint16_t id) override;
  bool OnInit() override;
};
