// The User page's "Purchase Order" sub-page.
#pragma once
#include "AP_PageUserDocument.h"

class AP_PageUserPurchase : public AP_PageUserDocument {
  QX_DECLARE_TYPE(AP_PageUserPurchase, AP_PageUserDocument)
 public:
  AP_PageUserPurchase(QX_Wnd* parent, AP_PageUser* userPage);
};
