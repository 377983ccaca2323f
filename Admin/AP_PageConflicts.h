// The Conflicts page: the records the synchronisation could not merge on
// its own, as a list (Summary) or one at a time field by field (Detail),
// and the buttons that settle the current one. The page opens its own
// recordsets of the administration database; the current record of the
// conflicts is the current conflict of both tab pages.
#pragma once
#include "AP_PageConflictDetail.h"
#include "AP_PageConflictSummary.h"
#include "QX_Button.h"
#include "QX_Recordset.h"
#include "QX_Ref.h"
#include "QX_Status.h"
#include "QX_TabCtrl.h"
#include "QX_TabCtrlPage.h"

#include <cstdint>

class AP_PageConflicts : public QX_TabCtrlPage {
  QX_DECLARE_TYPE(AP_PageConflicts, QX_TabCtrlPage)
 public:
  enum Tab { kTabSummary, kTabDetail };

  explicit AP_PageConflicts(QX_Wnd* parent);

  bool OnInit() override;
  // Refreshes the shown tab page when conflicts were filed or removed
  // since the page last counted them.
  void Refresh() override;
  bool OnCommand(uint16_t id) override;
  void OnDestroy() override;

  // The settle buttons as the current conflict allows them.
  void UpdateButtons();
  // Null while the page has no window.
  QX_Recordset* GetConflictRecordset() { return mConflictRecordset.Get(); }
  QX_Recordset* GetUserRecordset() { return mUserRecordset.Get(); }
  QX_Recordset* GetCompanyRecordset() { return mCompanyRecordset.Get(); }
  QX_TabCtrl& GetTabCtrl() { return mTabs; }

 private:
  void Next();
  void Back();
  // Shows the current conflict on the shown tab page.
  void ShowCurrent();
  // Deletes the current conflict row.
  void Acknowledge();
  // QB Wins (true) or PDA Wins; refused while a sync or batch may write the
  // same databases.
  void Settle(bool quickBooksWins);
  // After a settle button: the failure that kept the row in a box, or the
  // conflicts as they are now (in a box when they could not be read).
  void ShowSettled(const QX_Status& status, bool deleted);
  // Shows the conflicts as counted (the status of the count), standing on
  // one when there are any; the status fails when that move failed.
  void ShowConflicts(QX_Status& status, int32_t count);
  int32_t CountConflicts();

  QX_TabCtrl mTabs;
  QX_Button mNextButton;
  QX_Button mBackButton;
  QX_Button mQbWinsButton;
  QX_Button mPdaWinsButton;
  QX_Button mAcknowledgeButton;
  QX_Button mCloseButton;
  AP_PageConflictSummary mSummary;
  AP_PageConflictDetail mDetail;
  int32_t mCount;
  QX_Ref<QX_Recordset> mConflictRecordset;
  QX_Ref<QX_Recordset> mUserRecordset;
  QX_Ref<QX_Recordset> mCompanyRecordset;
};
