/*
 * Shows the planned batches and the progress of the running one by polling: each Refresh compares
 * the application's state with what was last written to the controls and writes the differences.
 * mRows mirrors the list, holding the id and due time behind each row, while mLastText and
 * mLastPosition do the same for the progress part. OnInit resets all of these together, since a
 * new window starts with empty controls.
 */
#include "AP_PageSchedule.h"

#include "AP_App.h"
#include "AP_ControlFieldIds.h"
#include "AP_MainFrame.h"
#include "AP_ResourceIds.h"
#include "QX_FieldValue.h"

#include <commctrl.h>

#include <climits>

namespace {
const char* const kTimeFormat = "%a %d %b %Y, %H:%M:%S";
}  // namespace

AP_PageSchedule::AP_PageSchedule(QX_Wnd* parent)
    : QX_TabCtrlPage(parent, IDD_PAGE_SCHEDULE),
      mCloseButton(this),
      mList(this),
      mAction(this),
      mLastPosition(-1),
      mLastCount(-1) {}

bool AP_PageSchedule::OnInit() {
  mList.SetHandle(GetDlgItem(mHandle, IDC_SCHEDULE_LIST));
  mAction.Attach(GetDlgItem(mHandle, IDC_SCHEDULE_ACTION));
  mCloseButton.Attach(GetDlgItem(mHandle, IDC_SCHEDULE_CLOSE));
  mList.InsertColumn("Time", 0, 150, LVCFMT_LEFT);
  mList.InsertColumn("Event", 1, 397, LVCFMT_LEFT);
  ListView_SetExtendedListViewStyleEx(mList.GetHandle(), LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
  for (int id : {IDC_SCHEDULE_ACTION, IDC_SCHEDULE_BAR, IDC_SCHEDULE_STOP}) ShowWindow(GetDlgItem(mHandle, id), SW_HIDE);
  mLastText = QX_String();
  mLastPosition = -1;
  mLastCount = -1;
  mRows.clear();
  Refresh();
  return QX_TabCtrlPage::OnInit();
}

void AP_PageSchedule::Refresh() {
  if (!mHandle) return;
  RefreshSchedule();
  RefreshProgress();
}

QX_String AP_PageSchedule::EventText(int32_t action, int32_t companyRecId) {
  if (action != AP_ScheduleEntry::ACTION_BATCH) return "unknown action";
  QX_Status status;
  QX_Ref<QX_Recordset> companies = AP_App::GetApp()->OpenCompanyRecordset(status);
  // The name is looked up afresh per call; RefreshSchedule calls this just for rows that are new
  // or changed.
  if (!status.Ok() || !companies->FindRecId(status, companyRecId)) return "Update for unknown company";
  return QXU_Format("Batch update for '%s'",
                    companies->GetFieldById(AP_FieldId::QBCompany::kCompanyName)->GetString().c_str());
}

void AP_PageSchedule::RefreshSchedule() {
  AP_Schedule& schedule = AP_App::GetApp()->GetSchedule();
  const int32_t count = schedule.Count();
  // A different count rebuilds the whole list; with an equal count, the rows that differ are
  // rewritten in place.
  if (count != mLastCount) {
    mList.DeleteAllItems();
    mRows.clear();
    // The list stays empty, and is tried again next time, when the
    // companies cannot be read.
    QX_Status status;
    // Opened just for its status. Returning before mLastCount is stored leaves the old count
    // there, which is what brings the next refresh here again.
    AP_App::GetApp()->OpenCompanyRecordset(status);
    if (!status.Ok()) return;
  }
  for (int32_t i = 0; i < count; ++i) {
    const AP_ScheduleEntry* entry = schedule.GetAt(i);
    const std::pair<int32_t, int32_t> row(entry->GetId(), entry->GetDue().GetTime());
    // With the same id and due time the row is left alone, without opening the companies. If entry
    // 1 of 3 gets a new due time, row 1 alone is rewritten.
    if (i < static_cast<int32_t>(mRows.size()) && mRows[static_cast<size_t>(i)] == row) continue;
    const QX_String time = entry->GetDue().Format(kTimeFormat);
    const QX_String event = EventText(entry->GetAction(), entry->GetCompanyRecId());
    if (i < static_cast<int32_t>(mRows.size())) {
      mList.SetItemText(i, 0, time.c_str());
      mList.SetItemText(i, 1, event.c_str());
      mRows[static_cast<size_t>(i)] = row;
    } else {
      const int32_t item = mList.AddItem(time.c_str());
      mList.SetItemText(item, 1, event.c_str());
      mRows.push_back(row);
    }
  }
  mLastCount = count;
}

void AP_PageSchedule::RefreshProgress() {
  AP_App* app = AP_App::GetApp();
  if (app->GetBatchChain().GetMode() == AP_BatchChain::kNone) return;
  HWND bar = GetDlgItem(mHandle, IDC_SCHEDULE_BAR);
  ShowWindow(GetDlgItem(mHandle, IDC_SCHEDULE_ACTION), SW_SHOW);
  ShowWindow(bar, SW_SHOW);
  const AP_ProgressStatus::Shown shown = app->GetProgressStatus().Get();
  int64_t position = shown.current;
  // The share of a phase's expected time that has gone by.
  if (shown.startTime != 0 && shown.endTime > shown.startTime) {
    // Worked in 64 bits, as elapsed times 100 can exceed 32 bits. Start 1000, end 1200 and now
    // 1050 give 50 * 100 / 200 = 25, which replaces a reported position of 10 but not one of 40.
    const int64_t elapsed = static_cast<int64_t>(AP_ProgressStatus::sNow()) - shown.startTime;
    const int64_t share = elapsed * 100 / (static_cast<int64_t>(shown.endTime) - shown.startTime);
    if (share > position) position = share;
  }
  // The share of an overdue phase goes on growing past 100, and the value is cast to 32 bits
  // below.
  if (position > INT_MAX) position = INT_MAX;
  if (position < INT_MIN) position = INT_MIN;
  if (shown.text != mLastText && !shown.text.IsEmpty()) {
    mAction.SetText(shown.text.c_str());
    mLastText = shown.text;
  }
  if (position == 0) SendMessageA(bar, PBM_SETRANGE32, 0, shown.total);
  if (position != mLastPosition) {
    SendMessageA(bar, PBM_SETPOS, static_cast<WPARAM>(position), 0);
    mLastPosition = static_cast<int32_t>(position);
  }
}

void AP_PageSchedule::StopRequest() {
  // Written without updating mLastText, so the notice stays until the running work reports a text
  // different from its last one. The request itself is a flag; nothing here waits for the work to
  // end.
  mAction.SetText("Requesting process to stop");
  AP_App::GetApp()->GetProgressStatus().SetContinue(false);
}

bool AP_PageSchedule::OnCommand(uint16_t id) {
  if (id == IDC_SCHEDULE_STOP) StopRequest();
  if (id == IDC_SCHEDULE_CLOSE) AP_App::GetMainFrame()->Close(0);
  return QX_TabCtrlPage::OnCommand(id);
}

void AP_PageSchedule::OnDestroy() {
  mList.SetHandle(nullptr);
  mAction.Detach();
  mCloseButton.Detach();
  QX_TabCtrlPage::OnDestroy();
}
