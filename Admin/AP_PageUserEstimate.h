// The User page's "Estimate" sub-page.
#pragma once
#include "AP_PageUserDocument.h"

class AP_PageUserEstimate : public AP_PageUserDocument {
  QX_DECLARE_TYPE(AP_PageUserEstimate, AP_PageUserDocument)
 public:
  AP_PageUserEstimate(QX_Wnd* parent, AP_PageUser* userPage);
};
