// The Company page's Users tab: the device users attached to the selected
// company, with the time of each one's last sync. The Company page refreshes
// it when the main window refreshes, so the times follow the syncs.
#pragma once
#include "AP_PageCompanyTab.h"
#include "QX_ListCtrl.h"

#include <cstdint>

class AP_PageCompanyUsers : public AP_PageCompanyTab {
  QX_DECLARE_TYPE(AP_PageCompanyUsers, AP_PageCompanyTab)
 public:
  AP_PageCompanyUsers(QX_Wnd* parent, AP_PageCompany* owner);

  bool OnCommand(uint16_t id) override;
  bool OnInit() override;
  void Refresh() override;
  void OnDestroy() override;

  void FillUsers(int32_t companyRecId);

 private:
  QX_ListCtrl mUsers;
};
