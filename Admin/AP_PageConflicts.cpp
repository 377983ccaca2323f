/*
 * Steps through the conflicts and settles them, with one recordset position shared by the page and
 * its two tab pages. Button clicks arrive in OnCommand: Next and Back move the position and show
 * it, while Acknowledge and Settle delete the current row and pass the outcome to ShowSettled. A
 * changed list goes through ShowConflicts, which finds a current record, stores the count,
 * refreshes the shown tab page and updates the buttons. Refresh compares mCount with a new count
 * to notice changes made elsewhere.
 */
#include "AP_PageConflicts.h"

#include "AP_App.h"
#include "AP_ConflictSettle.h"
#include "AP_ConflictView.h"
#include "AP_DbAccessGuard.h"
#include "AP_MainFrame.h"
#include "AP_ResourceIds.h"
#include "AP_SyncInProgress.h"
#include "AP_SyncUtility.h"
#include "QX_Assert.h"
#include "QX_Log.h"
#include "QX_MessageBox.h"
#include "QX_Status.h"

#include <initializer_list>

namespace {
const char* const kMsgCaption = "Melvar Admin Msg";
}  // namespace

// The two tab pages receive this page before it is fully constructed; that works because their
// constructors store the reference and do not use it.
AP_PageConflicts::AP_PageConflicts(QX_Wnd* parent)
    : QX_TabCtrlPage(parent, IDD_PAGE_CONFLICTS),
      mTabs(this),
      mNextButton(this),
      mBackButton(this),
      mQbWinsButton(this),
      mPdaWinsButton(this),
      mAcknowledgeButton(this),
      mCloseButton(this),
      mSummary(&mTabs, *this),
      mDetail(&mTabs, *this),
      mCount(0) {}

bool AP_PageConflicts::OnInit() {
  QX_ASSERT(mConflictRecordset.Get() == NULL);
  AP_App* app = AP_App::GetApp();
  QX_Status status;
  mConflictRecordset = app->OpenConflictRecordset(status);
  // Each open depends on the one before. After a failure all three are dropped together, and the
  // null conflict recordset then makes Refresh and UpdateButtons do nothing.
  if (status.Ok()) mUserRecordset = app->OpenUserRecordset(status);
  if (status.Ok()) mCompanyRecordset = app->OpenCompanyRecordset(status);
  if (!status.Ok()) {
    QXU_Log("%s", status.Description().c_str());
    mConflictRecordset = nullptr;
    mUserRecordset = nullptr;
    mCompanyRecordset = nullptr;
    return false;
  }
  mNextButton.Attach(GetDlgItem(mHandle, IDC_CONFLICT_NEXT));
  mBackButton.Attach(GetDlgItem(mHandle, IDC_CONFLICT_BACK));
  mQbWinsButton.Attach(GetDlgItem(mHandle, IDC_CONFLICT_QB_WINS));
  mPdaWinsButton.Attach(GetDlgItem(mHandle, IDC_CONFLICT_PDA_WINS));
  mAcknowledgeButton.Attach(GetDlgItem(mHandle, IDC_CONFLICT_ACKNOWLEDGE));
  mCloseButton.Attach(GetDlgItem(mHandle, IDC_CONFLICT_CLOSE));
  mTabs.Attach(GetDlgItem(mHandle, IDC_CONFLICT_TABS));
  mTabs.InsertPage("Summary", kTabSummary, &mSummary);
  mTabs.InsertPage("Detail", kTabDetail, &mDetail);
  mCount = CountConflicts();
  // The position is set before a tab page is selected, so that the page shown finds a current
  // conflict.
  if (mCount > 0) mConflictRecordset->MoveFirst(status);
  mTabs.SelectPage(kTabSummary);
  UpdateButtons();
  return QX_TabCtrlPage::OnInit();
}

int32_t AP_PageConflicts::CountConflicts() {
  QX_Status status;
  const int32_t count = mConflictRecordset->Count(status);
  return status.Ok() ? count : 0;
}

void AP_PageConflicts::Refresh() {
  if (!mConflictRecordset.Get()) return;
  const int32_t count = CountConflicts();
  // A stored count of -1 equals no real count, so it gets past this test.
  if (count == mCount) return;
  QX_Status status;
  ShowConflicts(status, count);
}

void AP_PageConflicts::ShowConflicts(QX_Status& status, int32_t count) {
  // Conflicts filed while the table was empty, or after the current one
  // went: the page shows one again.
  if (status.Ok() && count > 0 && !IsOnRecord(*mConflictRecordset)) mConflictRecordset->MoveFirst(status);
  // A count not known, or a list it could not stand on, makes the page's
  // next refresh read the conflicts again.
  mCount = status.Ok() ? count : -1;
  if (QX_TabCtrlPage* shown = mTabs.GetCurrentPage()) shown->Refresh();
  UpdateButtons();
}

void AP_PageConflicts::UpdateButtons() {
  if (!mConflictRecordset.Get()) return;
  // Choosing a winner takes two versions. With one, the conflict can just be acknowledged, and
  // with any other number all three buttons are off.
  const int32_t blobs = AP_ConflictBlobCount(*mConflictRecordset);
  mQbWinsButton.Enable(blobs == 2);
  mPdaWinsButton.Enable(blobs == 2);
  mAcknowledgeButton.Enable(blobs == 1 || blobs == 2);
}

bool AP_PageConflicts::OnCommand(uint16_t id) {
  switch (id) {
    case IDC_CONFLICT_NEXT:
      Next();
      break;
    case IDC_CONFLICT_BACK:
      Back();
      break;
    case IDC_CONFLICT_ACKNOWLEDGE:
      Acknowledge();
      break;
    case IDC_CONFLICT_QB_WINS:
      Settle(true);
      break;
    case IDC_CONFLICT_PDA_WINS:
      Settle(false);
      break;
    case IDC_CONFLICT_CLOSE:
      AP_App::GetMainFrame()->Close(0);
      break;
    default:
      break;
  }
  return QX_TabCtrlPage::OnCommand(id);
}

void AP_PageConflicts::Next() {
  QX_Status status;
  if (mCount <= 0 || mConflictRecordset->Eof()) return;
  mConflictRecordset->MoveNext(status);
  // Stepping off the end is undone: on the last of 3 conflicts, Next goes to Eof and returns to
  // the last, so a current record remains.
  if (status.Ok() && mConflictRecordset->Eof()) mConflictRecordset->MoveLast(status);
  ShowCurrent();
}

void AP_PageConflicts::Back() {
  QX_Status status;
  if (mCount <= 0 || mConflictRecordset->Bof()) return;
  mConflictRecordset->MovePrev(status);
  if (status.Ok() && mConflictRecordset->Bof()) mConflictRecordset->MoveFirst(status);
  ShowCurrent();
}

void AP_PageConflicts::ShowCurrent() {
  if (mTabs.GetCurSel() == kTabSummary) mSummary.SelectCurrent();
  if (mTabs.GetCurSel() == kTabDetail) mDetail.Refresh();
  UpdateButtons();
}

void AP_PageConflicts::Acknowledge() {
  if (mCount <= 0 || !IsOnRecord(*mConflictRecordset)) return;
  QX_Status status;
  bool deleted = false;
  // The row that followed becomes current; after the last row, the new
  // last one.
  DeleteAndStay(status, *mConflictRecordset, &deleted);
  ShowSettled(status, deleted);
}

void AP_PageConflicts::Settle(bool quickBooksWins) {
  if (mCount <= 0 || !IsOnRecord(*mConflictRecordset)) return;
  QX_Status status;
  bool deleted = false;
  {
    AP_CheckNoSyncInProgress(status);
    // A device sync writes the same databases under this claim, which no
    // box may keep.
    AP_DbAccessGuard guard;
    // A claim held elsewhere is turned into a failed status here, so the settling below is skipped
    // and the message box has a text to show.
    if (status.Ok() && !guard.Claimed()) AP_SetSyncInProgress(status);
    const bool settled =
        status.Ok() && (quickBooksWins
                            ? AP_SettleQbWins(status, *mConflictRecordset, *mCompanyRecordset)
                            : AP_SettlePdaWins(status, *mConflictRecordset, *mCompanyRecordset, *mUserRecordset));
    // The row goes last, once the settling has succeeded: a failed settling keeps the conflict on
    // file.
    if (settled) DeleteAndStay(status, *mConflictRecordset, &deleted);
  }
  // The inner block has ended, so the claim is released before a message box waits for the user.
  ShowSettled(status, deleted);
}

void AP_PageConflicts::ShowSettled(const QX_Status& status, bool deleted) {
  if (!status.Ok() && !deleted) {
    // Nothing was settled (a busy file refuses a change whole): the row
    // stays for the administrator to try again.
    MessageBox(status.Description().c_str(), kMsgCaption, QXMB_OK);
    return;
  }
  // The row is gone also when the conflicts could not move on after it
  // (they then stand on none): the page reads them again.
  QX_Status refreshed;
  // A new status, because the one passed in may carry a failed move that came after a successful
  // delete.
  const int32_t count = mConflictRecordset->Count(refreshed);
  ShowConflicts(refreshed, count);
  if (!refreshed.Ok())
    MessageBox(("The conflict was settled, but the list of conflicts could not be refreshed.\n\n" +
                refreshed.Description())
                   .c_str(),
               kMsgCaption, QXMB_OK);
}

void AP_PageConflicts::OnDestroy() {
  mTabs.Detach();
  for (QX_Button* button :
       {&mNextButton, &mBackButton, &mQbWinsButton, &mPdaWinsButton, &mAcknowledgeButton, &mCloseButton})
    button->Detach();
  // OnInit asserts that no conflict recordset is held, so it must be released here for the page to
  // be opened again.
  mConflictRecordset = nullptr;
  mUserRecordset = nullptr;
  mCompanyRecordset = nullptr;
  QX_TabCtrlPage::OnDestroy();
}
