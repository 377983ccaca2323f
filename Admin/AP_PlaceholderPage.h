// A page of the main window whose contents are not in this release yet: its
// own dialog, saying so.
#pragma once
#include "QX_TabCtrlPage.h"

class AP_PlaceholderPage : public QX_TabCtrlPage {
 public:
  AP_PlaceholderPage(QX_Wnd* parent, uint16_t dialogId) : QX_TabCtrlPage(parent, dialogId) {}
};
