// The User page's "Settings" sub-page: the QuickBooks company the user
// belongs to and the print layout of each document kind on the user's
// device. The consequences of another company follow in the User page's
// save.
#pragma once
#include "AP_UserSubPage.h"
#include "QX_ComboBox.h"

#include <memory>

class QX_Status;

class AP_PageUserSettings : public AP_UserSubPage {
  QX_DECLARE_TYPE(AP_PageUserSettings, AP_UserSubPage)
 public:
  AP_PageUserSettings(QX_Wnd* parent, AP_PageUser* owner);

  bool OnCommand(uint16_t id) override;
  // Fills the lists and binds them; a failure to read them is shown and
  // leaves the page without bound items.
  bool OnInit() override;
  // Every company, in record-id order.
  void LoadCompanyCombo(QX_Status& status);
  // The four layout lists, while the status is Ok.
  void LoadLayoutCombos(QX_Status& status);
  // The stored layouts of the type, in their provider's order.
  void LoadLayoutCombo(QX_Status& status, const char* layoutType, QX_ComboBox& combo);

 private:
  // Runs the print-layout editor on the type, then shows the layouts as
  // they are now.
  void EditLayouts(const char* layoutType);

  QX_ComboBox mCompany;
  // Credit memo, estimate, invoice and purchase order.
  std::unique_ptr<QX_ComboBox> mLayouts[4];
};
