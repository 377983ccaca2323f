#include "AP_PageCompanySettings.h"

#include "AP_PageCompany.h"
#include "AP_ResourceIds.h"
#include "QX_ComboBoxBoundItem.h"

namespace {

const int32_t kBarcode = 713;

}  // namespace

AP_PageCompanySettings::AP_PageCompanySettings(QX_Wnd* parent, AP_PageCompany* owner)
    : AP_PageCompanyTab(parent, IDD_PAGE_COMPANY_SETTINGS, owner), mBarcodeField(this) {}

bool AP_PageCompanySettings::OnInit() {
  mBarcodeField.Attach(GetDlgItem(mHandle, IDC_BARCODE_FIELD));
  mBarcodeField.ResetContent();
  mBarcodeField.AddString("Use Name/Code as Barcode", 0);
  for (int32_t field = 1; field <= 5; ++field)
    mBarcodeField.AddString(QXU_Format("Custom Field %d", static_cast<int>(field)).c_str(), field);
  mBarcodeField.SetCurSel(0);
  Bind(new QX_ComboBoxBoundItem(CompanyField(kBarcode)), mBarcodeField);
  Refresh();
  return AP_PageCompanyTab::OnInit();
}

void AP_PageCompanySettings::Refresh() { AP_PageCompanyTab::Refresh(); }

bool AP_PageCompanySettings::OnCommand(uint16_t id) {
  if (id == IDC_BARCODE_FIELD) MarkModified();
  return AP_PageCompanyTab::OnCommand(id);
}

void AP_PageCompanySettings::OnDestroy() {
  AP_PageCompanyTab::OnDestroy();
  mBarcodeField.Detach();
}
