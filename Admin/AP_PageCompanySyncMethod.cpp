/*
 * Lets the user choose how and when a company is synchronized, and starts a batch on demand. Radio
 * buttons and two lists are bound to the company record, and the entries of the time list depend
 * on the chosen period. Changing a control marks the page modified and updates what depends on it.
 * Committing is refused while changes are unapplied or another program holds the databases, and it
 * can first remove the company's data for a full refresh.
 */
#include "AP_PageCompanySyncMethod.h"

#include "AP_App.h"
#include "AP_ControlFieldIds.h"
#include "AP_DbAccessClaim.h"
#include "AP_MainFrame.h"
#include "AP_PageCompany.h"
#include "AP_ResourceIds.h"
#include "QX_BoundRecordset.h"
#include "QX_ChoiceComboBoxBoundItem.h"
#include "QX_FieldValue.h"
#include "QX_Log.h"
#include "QX_MessageBox.h"
#include "QX_RadioCtrlBoundItem.h"
#include "QX_Status.h"

#include <memory>

using namespace AP_FieldId;

namespace {

const char* const kMsgCaption = "Melvar Admin Msg";
// These numbers are stored in the company's sync method field through the radio buttons, so
// renumbering would change the meaning of saved records.
enum Method { kPdaInitiated = 1, kTimerInitiated = 2, kManual = 3 };
// Stored as the automatic frequency and also used to choose the time entries, so these values must
// stay fixed too.
enum Period { kHourly = 1, kDaily = 2, kWeekly = 3 };

// What the page shows for one method. The instances are constants, so UpdateDescription() can
// simply point to one.
struct MethodShown {
  uint16_t bitmap;
  const char* text;
};
const MethodShown kPdaInitiatedShown = {
    IDB_SYNC_PDA_INITIATED,
    "When using this method, every time the PDA is cradled, information is transferred between it and QuickBooks. "
    "This can sometimes take some time to complete but guarantees that updates will appear immediately the sync "
    "operation is complete. This is the default option and most suitable where the PDA user also uses QuickBooks."};
const MethodShown kTimerShown = {
    IDB_SYNC_TIMER,
    "Using this method and the timer settings, the Melvar Admin program will periodically prepare the latest "
    "information from QuickBooks for when a PDA is inserted into the cradle. The information is held in a database "
    "of PDA and QuickBooks changes. This method is the fastest and is most suitable where there are several PDA "
    "users."};
const MethodShown kManualShown = {IDB_SYNC_MANUAL,
                                  "This method is similar to the 'Timer Initiated' method but updates to and from "
                                  "QuickBooks are performed manually when the 'Commit Changes!' button is pressed."};

// Used for the log only. The names differ from those on the page: the timer method, for example,
// is logged as "Batch".
const char* MethodName(int32_t method) {
  switch (method) {
    case 0: return "None";
    case kPdaInitiated: return "Roundtrip";
    case kTimerInitiated: return "Batch";
    case kManual: return "Manual";
  }
  return "Unknown";
}

// The values are 1, 2 and 4, so a stored 3 is logged as "Unknown".
const char* ResolutionName(int32_t resolution) {
  switch (resolution) {
    case 1: return "PDA Wins";
    case 2: return "Host Wins";
    case 4: return "Manual";
  }
  return "Unknown";
}

}  // namespace

AP_PageCompanySyncMethod::AP_PageCompanySyncMethod(QX_Wnd* parent, AP_PageCompany* owner)
    : AP_PageCompanyTab(parent, IDD_PAGE_COMPANY_SYNC_METHOD, owner),
      mManual(this),
      mPdaInitiated(this),
      mTimerInitiated(this),
      mPeriod(this),
      mTime(this),
      mCommit(this),
      mForceRefresh(this),
      mPicture(this),
      mDescription(this) {}

bool AP_PageCompanySyncMethod::OnInit() {
  mManual.Attach(GetDlgItem(mHandle, IDC_SYNC_MANUAL));
  mPdaInitiated.Attach(GetDlgItem(mHandle, IDC_SYNC_PDA_INITIATED));
  mTimerInitiated.Attach(GetDlgItem(mHandle, IDC_SYNC_TIMER));
  mPeriod.Attach(GetDlgItem(mHandle, IDC_SYNC_PERIOD));
  mTime.Attach(GetDlgItem(mHandle, IDC_SYNC_TIME));
  mCommit.Attach(GetDlgItem(mHandle, IDC_SYNC_COMMIT));
  mForceRefresh.Attach(GetDlgItem(mHandle, IDC_SYNC_FORCE_REFRESH));
  mPicture.Attach(GetDlgItem(mHandle, IDC_SYNC_PICTURE));
  mDescription.Attach(GetDlgItem(mHandle, IDC_SYNC_DESCRIPTION));
  QX_CheckBox::Check(mManual.GetHandle(), false);
  QX_CheckBox::Check(mPdaInitiated.GetHandle(), false);
  // The timer method is the starting choice until Refresh() runs at the end of this method.
  QX_CheckBox::Check(mTimerInitiated.GetHandle(), true);
  mPeriod.ResetContent();
  mPeriod.AddString("Hourly", kHourly);
  mPeriod.AddString("Daily", kDaily);
  mPeriod.AddString("Weekly", kWeekly);
  const QX_SchemaField* method = CompanyField(QBCompany::kSyncMethod);
  // Three buttons share one field, each standing for its own value.
  Bind(new QX_RadioCtrlBoundItem(method, kPdaInitiated), mPdaInitiated);
  Bind(new QX_RadioCtrlBoundItem(method, kTimerInitiated), mTimerInitiated);
  Bind(new QX_RadioCtrlBoundItem(method, kManual), mManual);
  Bind(new QX_ChoiceComboBoxBoundItem(CompanyField(QBCompany::kAutoFrequency)), mPeriod);
  Bind(new QX_ChoiceComboBoxBoundItem(CompanyField(QBCompany::kAutoInterval)), mTime);
  Refresh();
  return AP_PageCompanyTab::OnInit();
}

void AP_PageCompanySyncMethod::Refresh() {
  QX_BoundRecordset* companies = Companies();
  // The time entries must exist before the base class refreshes the bound controls, or the stored
  // interval would have no entry to match. The period is therefore read from the record and not
  // from the list, which may still show the previous one.
  if (companies) FillTimeCombo(companies->GetFieldById(QBCompany::kAutoFrequency)->GetInt32());
  AP_PageCompanyTab::Refresh();
  // Comes last because it reads the radio buttons, which must already show the record's method.
  UpdateDescription();
}

// Replaces the time entries with those that fit the period. The value behind an entry changes
// meaning with it: seconds for hourly and daily, a day number for weekly.
void AP_PageCompanySyncMethod::FillTimeCombo(int32_t period) {
  mTime.ResetContent();
  if (period == kHourly) {
    const char* const texts[] = {"on the Hour", "10 mins past", "20 mins past",
                                 "30 mins past", "40 mins past", "50 mins past"};
    // Seconds past the hour: "20 mins past" is entry 2 and stores 1200.
    for (int32_t i = 0; i < 6; ++i) mTime.AddString(texts[i], i * 600);
  } else if (period == kDaily) {
    for (int32_t hour = 0; hour < 24; ++hour) {
      // Hour 15 is shown as "03:00pm" and stores 54000. Hour 12 stays "12:00pm", and hour 0
      // appears as "00:00am".
      const int32_t shown = hour > 12 ? hour - 12 : hour;
      mTime.AddString(QXU_Format("%02d:00%s", static_cast<int>(shown), hour < 12 ? "am" : "pm").c_str(),
                      hour * 3600);
    }
  } else if (period == kWeekly) {
    const char* const days[] = {"on Monday", "on Tuesday", "on Wednesday", "on Thursday",
                                "on Friday", "on Saturday", "on Sunday"};
    // Day numbers count from Sunday as 0: Monday stores 1, Saturday 6, and Sunday, the last entry,
    // wraps from 7 to 0.
    for (int32_t day = 0; day < 7; ++day) mTime.AddString(days[day], (day + 1) % 7);
  }
  // A period none of the three (stored by hand) has no times to offer.
  if (mTime.ItemCount() > 0) mTime.SetCurSel(0);
}

void AP_PageCompanySyncMethod::UpdateDescription() {
  const bool timer = QX_CheckBox::IsChecked(mTimerInitiated.GetHandle());
  // Period and time matter only to the timer method, so they are disabled for the others, while
  // the commit button is enabled for every method.
  mPeriod.Enable(timer);
  mTime.Enable(timer);
  mCommit.Enable(true);
  const MethodShown* shown = nullptr;
  if (QX_CheckBox::IsChecked(mPdaInitiated.GetHandle()))
    shown = &kPdaInitiatedShown;
  else if (timer)
    shown = &kTimerShown;
  else if (QX_CheckBox::IsChecked(mManual.GetHandle()))
    shown = &kManualShown;
  // With no button checked the previous picture and text stay.
  if (!shown) return;
  ShowPicture(mPicture, shown->bitmap);
  mDescription.SetText(shown->text);
}

bool AP_PageCompanySyncMethod::OnCommand(uint16_t id) {
  switch (id) {
    case IDC_SYNC_PDA_INITIATED:
    case IDC_SYNC_TIMER:
    case IDC_SYNC_MANUAL:
      MarkModified();
      UpdateDescription();
      break;
    case IDC_SYNC_PERIOD:
      MarkModified();
      // The old times do not fit a new period, so the list is rebuilt and falls back to its first
      // entry.
      FillTimeCombo(static_cast<int32_t>(mPeriod.GetSelectedData()));
      break;
    case IDC_SYNC_TIME:
      MarkModified();
      break;
    case IDC_SYNC_COMMIT:
      CommitChanges();
      break;
  }
  return AP_PageCompanyTab::OnCommand(id);
}

void AP_PageCompanySyncMethod::CommitChanges() {
  QX_BoundRecordset* companies = Companies();
  if (!companies || companies->IsNew()) return;
  // Claimed before the checks below and held until the method returns, so it covers the removal
  // and the start of the batch.
  std::unique_ptr<AP_DbAccessGuard> guard = AP_ClaimDbAccess(*this);
  if (!guard) return;
  if (Owner()->IsModified()) {
    MessageBox("You must apply any changes before running a sync.", kMsgCaption, QXMB_OK);
    return;
  }
  const QX_String holder = AP_App::GetDbLockHolder();
  // The text "None" is how the lock holder reports a free database. Any other text is taken as a
  // program's name and shown to the user.
  if (holder != "None") {
    MessageBox(QXU_Format("It appears that an update is already being performed\nby the '%s' program.\n\nStop and "
                          "re-start of MelvarAdmin often clears the\ndblock when '%s' is not actually "
                          "running...\nelse... please try again later.",
                          holder.c_str(), holder.c_str())
                   .c_str(),
               kMsgCaption, QXMB_OK);
    return;
  }
  QXU_Log("CommitChanges! pressed for company: '%s', Sync Method: %s, Sync Resolution: %s",
          companies->GetFieldById(QBCompany::kCompanyName)->GetString().c_str(),
          MethodName(companies->GetFieldById(QBCompany::kSyncMethod)->GetInt32()),
          ResolutionName(companies->GetFieldById(QBCompany::kSyncResolution)->GetInt32()));
  // Read before the possible RemoveCompany() call, so the batch below does not depend on the
  // record after the removal.
  const int32_t recId = companies->GetFieldById(QBCompany::kRecId)->GetInt32();
  if (mForceRefresh.GetCheck()) {
    if (MessageBox("The check box option 'Force Full Refresh' is checked.\n\nThis option removes the desktop and pda "
                   "data files\nin preparation for them being refreshed from the\nQuickBooks database.\n\nUse of "
                   "CommitChanges with this option checked will cause\n*all* data on all pda devices that is *not* "
                   "already\nin QuickBooks to be lost.\n\nYes - to proceed with data refresh.\nNo   - to cancel "
                   "action.",
                   kMsgCaption, QXMB_YESNO) != QXMB_RESULT_YES) {
      // Declining also clears the box, so the next press runs an ordinary commit unless the user
      // checks it again.
      mForceRefresh.SetCheck(false);
      return;
    }
    QXU_Log("*** User elects to proceed with the 'Force Full Refresh' option. ***");
    QX_Status status;
    Owner()->RemoveCompany(status, true);
    // A failed removal stops here, before the schedule is touched or a batch is started.
    if (!status.Ok()) {
      MessageBox(status.Description().c_str(), kMsgCaption, QXMB_OK);
      return;
    }
  }
  AP_App* app = AP_App::GetApp();
  // The company leaves the schedule before its batch is started by hand.
  app->UnscheduleCompany(recId);
  app->StartBatch(recId);
  AP_App::GetMainFrame()->SelectTab(AP_MainFrame::kTabStatus);
}

void AP_PageCompanySyncMethod::OnDestroy() {
  AP_PageCompanyTab::OnDestroy();
  // A control attached in OnInit() has to be listed here as well, or it would keep its window
  // handle after the page is gone.
  for (QX_Wnd* control : std::initializer_list<QX_Wnd*>{&mManual, &mPdaInitiated, &mTimerInitiated, &mPeriod, &mTime,
                                                        &mCommit, &mForceRefresh, &mPicture, &mDescription})
    control->Detach();
}
