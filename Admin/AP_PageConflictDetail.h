// The Conflicts page's view of the current conflict: its header and, for
// each field of its table, the value each conflicting version holds.
#pragma once
#include "QX_ListCtrl.h"
#include "QX_TabCtrlPage.h"

#include <cstdint>

class AP_PageConflicts;

class AP_PageConflictDetail : public QX_TabCtrlPage {
  QX_DECLARE_TYPE(AP_PageConflictDetail, QX_TabCtrlPage)
 public:
  AP_PageConflictDetail(QX_Wnd* parent, AP_PageConflicts& conflicts);

  bool OnInit() override;
  void Refresh() override;
  void OnDestroy() override;

 private:
  void SetHeader(const char* date, const char* position, const char* desc, const char* company, const char* user);

  AP_PageConflicts& mConflicts;
  QX_ListCtrl mList;
};
