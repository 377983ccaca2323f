// The User page's "Credit Memo" sub-page.
#pragma once
#include "AP_PageUserDocument.h"

class AP_PageUserCredit : public AP_PageUserDocument {
  QX_DECLARE_TYPE(AP_PageUserCredit, AP_PageUserDocument)
 public:
  AP_PageUserCredit(QX_Wnd* parent, AP_PageUser* userPage);
};
