// The Status page: the timed updates waiting in the schedule, with their
// times, and while a chain runs what its step is doing and a progress bar.
// Refreshed whenever the progress status reports and when a chain ends.
#pragma once
#include "QX_Button.h"
#include "QX_ListCtrl.h"
#include "QX_Static.h"
#include "QX_String.h"
#include "QX_TabCtrlPage.h"

#include <cstdint>
#include <utility>
#include <vector>

class AP_PageSchedule : public QX_TabCtrlPage {
  QX_DECLARE_TYPE(AP_PageSchedule, QX_TabCtrlPage)
 public:
  explicit AP_PageSchedule(QX_Wnd* parent);

  bool OnInit() override;
  void Refresh() override;
  void OnDestroy() override;
  bool OnCommand(uint16_t id) override;

  // Rebuilds the list when the number of entries changed; otherwise
  // rewrites only the rows whose entry or time changed.
  void RefreshSchedule();
  // Shows the progress of the chain; nothing until the first chain starts.
  void RefreshProgress();
  // Asks the running step to stop at its next progress report.
  void StopRequest();

 private:
  QX_String EventText(int32_t action, int32_t companyRecId);

  QX_Button mCloseButton;
  QX_ListCtrl mList;
  QX_Static mAction;
  QX_String mLastText;
  int32_t mLastPosition;
  int32_t mLastCount;
  // Id and due time of each row's entry.
  std::vector<std::pair<int32_t, int32_t>> mRows;
};
