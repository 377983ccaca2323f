// The Company page's Sync Method tab: how and when the company is brought
// up to date with QuickBooks, and Commit Changes, which starts its timed
// batch now.
#pragma once
#include "AP_PageCompanyTab.h"
#include "QX_Button.h"
#include "QX_CheckBox.h"
#include "QX_ComboBox.h"
#include "QX_Static.h"

class AP_PageCompanySyncMethod : public AP_PageCompanyTab {
  QX_DECLARE_TYPE(AP_PageCompanySyncMethod, AP_PageCompanyTab)
 public:
  AP_PageCompanySyncMethod(QX_Wnd* parent, AP_PageCompany* owner);

  bool OnCommand(uint16_t id) override;
  bool OnInit() override;
  void Refresh() override;
  void OnDestroy() override;

  void UpdateDescription();
  // The times of the period (1 hourly, 2 daily, 3 weekly), the first
  // selected.
  void FillTimeCombo(int32_t period);
  void CommitChanges();

 private:
  QX_Button mManual;
  QX_Button mPdaInitiated;
  QX_Button mTimerInitiated;
  QX_ComboBox mPeriod;
  QX_ComboBox mTime;
  QX_Button mCommit;
  QX_CheckBox mForceRefresh;
  QX_Static mPicture;
  QX_Static mDescription;
};
