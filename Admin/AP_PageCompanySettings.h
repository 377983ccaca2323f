// The Company page's Barcodes tab: which custom field of the QuickBooks
// items holds their barcodes, and the barcodes' import.
#pragma once
#include "AP_PageCompanyTab.h"
#include "QX_Button.h"
#include "QX_ComboBox.h"
#include "QX_Status.h"

class AP_PageCompanySettings : public AP_PageCompanyTab {
  QX_DECLARE_TYPE(AP_PageCompanySettings, AP_PageCompanyTab)
 public:
  AP_PageCompanySettings(QX_Wnd* parent, AP_PageCompany* owner);

  bool OnCommand(uint16_t id) override;
  bool OnInit() override;
  void Refresh() override;
  void OnDestroy() override;

  // The Import button: the barcodes of an IIF item list chosen by the
  // administrator into the company's database; a failure is left on the
  // status.
  void ImportBarcodes(QX_Status& status);

 private:
  QX_ComboBox mBarcodeField;
};
