// The Conflicts page's list of every conflict on file; a click makes the
// clicked conflict the current one.
#pragma once
#include "QX_ListCtrl.h"
#include "QX_TabCtrlPage.h"

#include <cstdint>

class AP_PageConflicts;

class AP_PageConflictSummary : public QX_TabCtrlPage {
  QX_DECLARE_TYPE(AP_PageConflictSummary, QX_TabCtrlPage)
 public:
  AP_PageConflictSummary(QX_Wnd* parent, AP_PageConflicts& conflicts);

  bool OnInit() override;
  void Refresh() override;
  bool OnCommand(uint16_t id) override;
  void OnDestroy() override;
  // Selects the current conflict's row.
  void SelectCurrent();

 private:
  void AddRow();

  AP_PageConflicts& mConflicts;
  QX_ListCtrl mList;
  // Set while the page itself selects a row, whose notice then moves
  // nothing.
  bool mSelecting;
};
