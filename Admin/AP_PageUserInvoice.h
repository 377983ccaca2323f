// The User page's "Invoice" sub-page.
#pragma once
#include "AP_PageUserDocument.h"

class AP_PageUserInvoice : public AP_PageUserDocument {
  QX_DECLARE_TYPE(AP_PageUserInvoice, AP_PageUserDocument)
 public:
  AP_PageUserInvoice(QX_Wnd* parent, AP_PageUser* userPage);
};
