// The Company page's Sync Res tab: which side wins when QuickBooks and a
// device changed the same data, or whether the administrator settles it.
#pragma once
#include "AP_PageCompanyTab.h"
#include "QX_Button.h"
#include "QX_Static.h"

class AP_PageCompanySyncRes : public AP_PageCompanyTab {
  QX_DECLARE_TYPE(AP_PageCompanySyncRes, AP_PageCompanyTab)
 public:
  AP_PageCompanySyncRes(QX_Wnd* parent, AP_PageCompany* owner);

  bool OnCommand(uint16_t id) override;
  bool OnInit() override;
  void Refresh() override;
  void OnDestroy() override;

  void UpdateDescription();

 private:
  QX_Button mQuickBooksWins;
  QX_Button mPdaWins;
  QX_Button mManual;
  QX_Static mPicture;
  QX_Static mDescription;
};
