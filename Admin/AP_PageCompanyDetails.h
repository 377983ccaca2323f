// The Company page's Details tab: the company's address as QuickBooks gave
// it (from the company database) and its QuickBooks file.
#pragma once
#include "AP_PageCompanyTab.h"
#include "QX_EditCtrl.h"

class AP_PageCompanyDetails : public AP_PageCompanyTab {
  QX_DECLARE_TYPE(AP_PageCompanyDetails, AP_PageCompanyTab)
 public:
  AP_PageCompanyDetails(QX_Wnd* parent, AP_PageCompany* owner);

  bool OnCommand(uint16_t id) override;
  bool OnInit() override;
  void Refresh() override;
  void OnDestroy() override;

  void ShowAddress();
  // The address box's text for the company data record: street, city and
  // state lines, the postal code after ", " on the last filled one, country.
  static QX_String AddressText(const QX_String& street, const QX_String& city, const QX_String& state,
                               const QX_String& postal, const QX_String& country);

 private:
  QX_EditCtrl mAddress;
  QX_EditCtrl mQuickBooksPath;
};
