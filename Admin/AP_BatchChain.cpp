/*
 * Runs updates between QuickBooks, the company database and the user databases as chains of steps,
 * one chain at a time, each step on a worker thread. Requests wait in a queue; Poll starts one
 * when its company can be claimed, and later notices that the worker has ended. OnStepComplete
 * then records the result, and Continue picks the next step from the mode and the step just ended,
 * until EndChain gives back what the chain held. The members describing the running chain are set
 * afresh by StartChain, and mActive and mWorkerStarted tell Poll which stage it is in.
 */
#include "AP_BatchChain.h"

#include "AP_App.h"
#include "AP_BusyCompanies.h"
#include "AP_ControlFieldIds.h"
#include "AP_DbBackup.h"
#include "AP_DbLock.h"
#include "AP_MainFrame.h"
#include "AP_RegistryKey.h"
#include "AP_ResourceIds.h"
#include "QX_DateTime.h"
#include "QX_FieldValue.h"
#include "QX_File.h"
#include "QX_Log.h"
#include "QX_MessageBox.h"
#include "QX_Registry.h"
#include "QX_StringUtility.h"

using namespace AP_FieldId;

namespace {

const char* const kStartText = "Updating Quickbooks and Melvar databases";

// A failure is only logged, so a registry that cannot be written does not stop a chain.
void WriteRegistry(const char* name, const char* value) {
  QX_Status status;
  QX_Registry(AP_REGISTRY_KEY).SetString(status, name, value);
  if (!status.Ok()) QXU_Log("%s", status.Description().c_str());
}

// A file that is missing, denied or held by someone else counts the same: not readable.
bool Readable(const QX_Path& path) {
  QX_Status status;
  QX_File file;
  file.Open(status, path, "rb");
  return status.Ok();
}

}  // namespace

AP_BatchChain::AP_BatchChain()
    : mWorker(mProgress),
      mActive(false),
      mWorkerStarted(false),
      mClaimed(false),
      mDbLockHeld(false),
      mMode(kNone),
      mStep(0),
      mCompanyRecId(0),
      mUserRecId(0),
      mStepUserRecId(0),
      mRefused(0),
      mHeldBack(0),
      mIconId(IDI_TRAY_BUSY_FIRST) {}

AP_BatchChain::~AP_BatchChain() { Shutdown(); }

// Called by the application's destructor and again by this class's own. The second call finds both
// flags cleared and does nothing.
void AP_BatchChain::Shutdown() {
  if (mWorkerStarted) {
    // The request to stop must come before the wait, which has no time limit; otherwise the
    // program would hang until the step had run its full course.
    mProgress.SetContinue(false);
    mWorker.Stop(INFINITE);
    mWorkerStarted = false;
    QXU_Log("The program ends while a batch step runs: the step was asked to stop.");
  }
  if (!mActive) return;
  mProgress.Progress("The program ended before the update was complete.", 100, 100);
  // Reached only after the worker has stopped, so the company and the lock are not released while
  // a step still writes to the databases.
  EndChain();
}

void AP_BatchChain::Request(int32_t mode, int32_t companyRecId, int32_t userRecId) {
  // Only waiting requests are compared. One equal to the chain now running is queued, as that
  // chain may already be past the data the new request is about.
  for (const Waiting& waiting : mQueue)
    if (waiting.mode == mode && waiting.companyRecId == companyRecId && waiting.userRecId == userRecId) return;
  mQueue.push_back({mode, companyRecId, userRecId});
}

// Each call does at most one thing to the chains: move the icon on, finish a step, or start a
// chain. A chain that ends here is therefore not followed by another in the same call.
void AP_BatchChain::Poll() {
  if (mProgress.TakeUnshown())
    if (AP_MainFrame* frame = AP_App::GetMainFrame()) frame->RefreshPage(IDD_PAGE_SCHEDULE);
  if (mActive) {
    // Between the start of a chain and its first step (the lock's retry box
    // of a timed batch) there is no worker yet.
    if (!mWorkerStarted) return;
    if (mWorker.IsRunning()) {
      // Steps through the busy icons and goes back to the first after the last, one picture for
      // each poll.
      mIconId = static_cast<uint16_t>(mIconId >= IDI_TRAY_BUSY_LAST ? IDI_TRAY_BUSY_FIRST : mIconId + 1);
      SetTrayIcon(mIconId);
      return;
    }
    mWorker.Stop(INFINITE);
    // Cleared before OnStepComplete, which may start the next step and set it again.
    mWorkerStarted = false;
    OnStepComplete();
    return;
  }
  QX_Status status;
  // A named holder, or a registry that cannot be read, keeps new chains from starting; the
  // requests stay queued for a later poll.
  if (QX_Registry(AP_REGISTRY_KEY).GetString(status, "DbLock", "None") != "None" || !status.Ok()) return;
  // Waiting requests go before the schedule. A due entry is looked at only when the queue is empty
  // or all its companies are claimed elsewhere.
  if (StartWaiting()) return;
  AP_Schedule& schedule = AP_App::GetApp()->GetSchedule();
  AP_ScheduleEntry* due = schedule.FirstDue();
  if (!due) return;
  // Taken out before the entry is removed, as its pointer must not be used afterwards.
  const int32_t action = due->GetAction(), companyRecId = due->GetCompanyRecId();
  schedule.Remove(status, due);
  if (action != AP_ScheduleEntry::ACTION_BATCH) {
    QXU_Log("Unknown action %d in schedule. Ignored", static_cast<int>(action));
    return;
  }
  // The timed batch goes through the queue as well, so it is not lost when its company is claimed
  // at the moment. Its next entry is added when the batch ends.
  Request(kTimedBatch, companyRecId, 0);
  StartWaiting();
}

bool AP_BatchChain::StartWaiting() {
  for (auto it = mQueue.begin(); it != mQueue.end(); ++it) {
    // A company a device sync holds waits for its turn; others go ahead.
    if (!AP_BusyCompanies::TryClaim(it->companyRecId)) continue;
    // Copied because the erase below ends the life of the queue's element.
    const Waiting request = *it;
    mQueue.erase(it);
    // Set before the chain starts, as StartChain can fail and run EndChain before it returns, and
    // the claim has to be released there.
    mClaimed = true;
    StartChain(request);
    return true;
  }
  return false;
}

void AP_BatchChain::StartChain(const Waiting& request) {
  AP_App* app = AP_App::GetApp();
  mActive = true;
  mMode = request.mode;
  mCompanyRecId = request.companyRecId;
  mUserRecId = request.userRecId;
  mStepUserRecId = 0;
  mRefused = mHeldBack = 0;
  mCompanyName = QX_String();
  mProgress.SetContinue(true);
  // An update starts with HstToSvr, which tests the file itself. The other modes reach that step
  // later, so an unreadable file is noted now, before their earlier steps work on it.
  if (mMode != kUpdate) app->CheckCompanyServerDb(mCompanyRecId);
  mProgress.Progress(kStartText, 0, 100);
  if (mMode == kRoundTrip) {
    StartStep(AP_SyncStep::kUsrToSvr, mUserRecId);
    return;
  }
  if (mMode == kUpdate) {
    StartStep(AP_SyncStep::kHstToSvr, mUserRecId);
    return;
  }
  // From here on only a timed batch remains. It alone takes the database lock and makes a backup
  // first.
  QX_Status lock;
  const bool held = AcquireDbLock(lock, "MelvarAdmin Batch Process", true);
  // Remembered before the error check, so that BatchComplete gives back the lock whenever it was
  // obtained, even if the status reports a failure.
  mDbLockHeld = held;
  if (!held || !lock.Ok()) {
    const QX_String text =
        lock.Ok() ? QX_String("The timed update did not run: the databases are in use.") : lock.Description();
    QXU_Log("%s", text.c_str());
    FailChain(text);
    return;
  }
  // The registry value makes the lock visible to GetDbLockHolder and Poll. RegisterPaths clears it
  // at the next start if the program ends abnormally.
  WriteRegistry("DbLock", "MelvarAdmin");
  QX_Status backup;
  AP_DbBackup::Backup(backup);
  // A failed backup is logged and the batch goes on.
  if (!backup.Ok()) QXU_Log("%s", backup.Description().c_str());
  QX_Status users;
  const int32_t first = app->NextUserOfCompany(users, mCompanyRecId, 0);
  // A company without users has nothing to merge and goes straight to QuickBooks.
  if (first != 0)
    StartStep(AP_SyncStep::kUsrToSvr, first);
  else
    StartStep(AP_SyncStep::kSvrToHst, 0);
}

// False with a good status means that the record is missing; false with a failed one means that it
// could not be read. StartStep and its messages depend on the difference.
bool AP_BatchChain::ReadCompany(QX_Status& status, int32_t companyRecId, Records& records) {
  QX_Ref<QX_Recordset> companies = AP_App::GetApp()->OpenCompanyRecordset(status);
  if (!status.Ok() || !companies->FindRecId(status, companyRecId)) return false;
  records.companyName = companies->GetFieldById(QBCompany::kCompanyName)->GetString();
  records.qbFilePath = QX_Path(companies->GetFieldById(QBCompany::kQuickbooksFilePath)->GetString());
  records.svrDbPath = QX_Path(companies->GetFieldById(QBCompany::kServerFilePath)->GetString());
  records.syncResolution = companies->GetFieldById(QBCompany::kSyncResolution)->GetInt32();
  records.lastRead = companies->GetFieldById(QBCompany::kLastReadDateTime)->GetInt32();
  return true;
}

bool AP_BatchChain::ReadUser(QX_Status& status, int32_t userRecId, Records& records) {
  QX_Ref<QX_Recordset> users = AP_App::GetApp()->OpenUserRecordset(status);
  if (!status.Ok() || !users->FindRecId(status, userRecId)) return false;
  records.userName = users->GetFieldById(UserConfig::kUserName)->GetString();
  records.usrDbPath = QX_Path(users->GetFieldById(UserConfig::kUserFilePath)->GetString());
  // The company comes from the user's own record, not from the chain's company id.
  return ReadCompany(status, users->GetFieldById(UserConfig::kUserCompanyRecId)->GetInt32(), records);
}

void AP_BatchChain::StartStep(int32_t step, int32_t userRecId) {
  mStep = step;
  // Kept for the user steps only: Continue uses it to find the next user and OnStepComplete to
  // name the one just finished.
  if (step == AP_SyncStep::kSvrToUsr || step == AP_SyncStep::kUsrToSvr) mStepUserRecId = userRecId;
  Records records;
  QX_Status status;
  bool found;
  if (step == AP_SyncStep::kSvrToUsr || step == AP_SyncStep::kUsrToSvr)
    found = ReadUser(status, userRecId, records);
  else
    found = ReadCompany(status, mCompanyRecId, records);
  // A missing record here does not end the chain: the merge is passed over as if it had run. In
  // the other steps it is a failure.
  if (!found && step == AP_SyncStep::kUsrToSvr && status.Ok()) {
    QXU_Log("Step5: user not found (rec_id %d) - continuing", static_cast<int>(userRecId));
    Continue(step);
    return;
  }
  if (!found) {
    FailChain(status.Ok() ? QXU_Format("The record needed by step %d (company %d, user %d) is missing.",
                                       static_cast<int>(step), static_cast<int>(mCompanyRecId),
                                       static_cast<int>(userRecId))
                          : status.Description());
    return;
  }
  if (step == AP_SyncStep::kHstToSvr || step == AP_SyncStep::kSvrToHst) mCompanyName = records.companyName;

  AP_SyncStep args;
  args.kind = step;
  args.adminDbPath = AP_App::GetApp()->GetAdminDbPath();
  args.qbFilePath = records.qbFilePath;
  args.svrDbPath = records.svrDbPath;
  args.usrDbPath = records.usrDbPath;
  args.syncResolution = records.syncResolution;
  args.companyRecId = mCompanyRecId;
  args.userRecId = userRecId;
  // Both pointers lead into the strings of the local records, so they are good until this method
  // returns.
  const char* name = records.userName.c_str();
  const char* company = records.companyName.c_str();
  switch (step) {
    case AP_SyncStep::kHstToSvr:
      QXU_Log("HstToSvr started  for '%s'", company);
      // A company database that cannot be read is loaded whole.
      if (Readable(records.svrDbPath)) args.fromDate = AP_SyncStep::ModifiedSince(QX_DateTime(records.lastRead));
      mProgress.Progress(QXU_Format("Updating Melvar database '%s' from Quickbooks", company).c_str(), 0, 100);
      break;
    case AP_SyncStep::kSvrToUsr:
      QXU_Log("SvrToUsr started  for '%s' and '%s'", name, company);
      // The percentages belong to the step, not to its place in the chain: a round trip shows 90,
      // 95, 0 and then 80.
      mProgress.Progress(QXU_Format("Updating database for user '%s'.", name).c_str(), 80, 100);
      QXU_Log("Svr->Usr - starting thread.");
      break;
    case AP_SyncStep::kUsrToSvr:
      QXU_Log("UsrToSvr started  for '%s' and '%s'", name, company);
      mProgress.Progress(QXU_Format("Merging updates from '%s' with '%s' Melvar database", name, company).c_str(), 90,
                         100);
      break;
    case AP_SyncStep::kSvrToHst:
      mProgress.Progress(QXU_Format("Updating Quickbooks from '%s' Melvar database", company).c_str(), 95, 100);
      break;
  }
  // OnStepComplete judges the step by mProgress, so the reset has to come before the worker
  // starts; later it could wipe out the error of a step that failed quickly.
  mProgress.Reset();
  DWORD error = 0;
  if (mWorker.StartStep(args, error)) {
    // Lets Poll start watching the worker; until then it leaves the active chain alone.
    mWorkerStarted = true;
    return;
  }
  const QX_String text =
      QXU_Format(step == AP_SyncStep::kSvrToUsr ? "Unable to start step%d thread; error = %lu"
                                                : "Unable to start step%d thread, error %lu",
                 static_cast<int>(step), static_cast<unsigned long>(error));
  QXU_Log("Unable to perform Step%d for '%s' %s", static_cast<int>(step),
          (step == AP_SyncStep::kSvrToUsr || step == AP_SyncStep::kUsrToSvr) ? name : company, text.c_str());
  FailChain(text);
}

void AP_BatchChain::OnStepComplete() {
  if (!mProgress.Ok()) {
    const QX_String text = mProgress.Description();
    QXU_Log("%s", text.c_str());
    // The pull's failure is also told in a box; not before the chain has
    // let go of the databases and the company.
    if (mStep == AP_SyncStep::kHstToSvr) mPullFailure = text;
    FailChain(text);
    return;
  }
  QX_Status status;
  Records records;
  switch (mStep) {
    case AP_SyncStep::kHstToSvr: {
      QX_Ref<QX_Recordset> companies = AP_App::GetApp()->OpenCompanyRecordset(status);
      if (!status.Ok() || !companies->FindRecId(status, mCompanyRecId)) {
        QXU_Log("Unable to find company record at the end of Step 1\n%s", status.Description().c_str());
        EndChain();
        return;
      }
      // Written only after a pull that worked. After a failed one the old time stays, so the next
      // pull covers the same span again.
      companies->GetFieldById(QBCompany::kLastReadDateTime)->SetInt32(QXU_TimeNow().GetTime());
      companies->Update(status);
      if (!status.Ok())
        QXU_Log("Unable to save company record at the end of step 1\n%s", status.Description().c_str());
      QXU_Log("HstToSvr finished for '%s'", companies->GetFieldById(QBCompany::kCompanyName)->GetString().c_str());
      break;
    }
    case AP_SyncStep::kSvrToUsr:
    case AP_SyncStep::kUsrToSvr: {
      const bool push = mStep == AP_SyncStep::kUsrToSvr;
      // The record is read again because the user may have been removed while the step ran; in
      // that case the chain ends here.
      if (!ReadUser(status, mStepUserRecId, records)) {
        QXU_Log(push ? "User not found at the completion of Step5, stange"
                     : "User not found at the completion of Step2 - stange");
        EndChain();
        return;
      }
      QXU_Log(push ? "UsrToSvr finished for '%s'" : "SvrToUsr finished for '%s'", records.userName.c_str());
      break;
    }
    case AP_SyncStep::kSvrToHst:
      if (!ReadCompany(status, mCompanyRecId, records)) {
        QXU_Log("Company not found at the completion of Step6, stange");
        EndChain();
        return;
      }
      // Added up for the closing text of Complete, which may come several steps later.
      mRefused += mWorker.Refused();
      mHeldBack += mWorker.HeldBack();
      if (mWorker.Refused() > 0)
        QXU_Log("*** SvrToHst for '%s': %s refused by QuickBooks", records.companyName.c_str(),
                QXU_CountOf(mWorker.Refused(), "record", "records").c_str());
      if (mWorker.HeldBack() > 0)
        QXU_Log("*** SvrToHst for '%s': %s held back", records.companyName.c_str(),
                QXU_CountOf(mWorker.HeldBack(), "record", "records").c_str());
      break;
  }
  Continue(mStep);
}

// An update runs HstToSvr, SvrToUsr, UsrToSvr, SvrToHst; a round trip runs UsrToSvr, SvrToHst,
// HstToSvr, SvrToUsr. A timed batch has the round trip's order but repeats the user steps: with
// users 3 and 8 it runs UsrToSvr for 3 and 8, SvrToHst, HstToSvr, then SvrToUsr for 3 and 8.
void AP_BatchChain::Continue(int32_t ended) {
  AP_App* app = AP_App::GetApp();
  QX_Status status;
  switch (ended) {
    case AP_SyncStep::kHstToSvr: {
      if (mMode != kTimedBatch) {
        StartStep(AP_SyncStep::kSvrToUsr, mUserRecId);
        return;
      }
      const int32_t first = app->NextUserOfCompany(status, mCompanyRecId, 0);
      if (first != 0) {
        StartStep(AP_SyncStep::kSvrToUsr, first);
        return;
      }
      QXU_Log("No users for '%s', nothing else to do", mCompanyName.c_str());
      Complete("Batch Update Complete (no users)");
      EndChain();
      return;
    }
    case AP_SyncStep::kSvrToUsr: {
      if (mMode == kUpdate) {
        StartStep(AP_SyncStep::kUsrToSvr, mUserRecId);
        return;
      }
      if (mMode == kTimedBatch) {
        // The user table is asked again after each step, so a user added meanwhile with a higher
        // id is still included.
        const int32_t next = app->NextUserOfCompany(status, mCompanyRecId, mStepUserRecId);
        if (next != 0) {
          StartStep(AP_SyncStep::kSvrToUsr, next);
          return;
        }
      }
      Complete(mMode == kTimedBatch ? "Batch Update Complete" : "Roundtrip Update Complete");
      EndChain();
      return;
    }
    case AP_SyncStep::kUsrToSvr: {
      if (mMode == kTimedBatch) {
        const int32_t next = app->NextUserOfCompany(status, mCompanyRecId, mStepUserRecId);
        if (next != 0) {
          StartStep(AP_SyncStep::kUsrToSvr, next);
          return;
        }
      }
      StartStep(AP_SyncStep::kSvrToHst, 0);
      return;
    }
    case AP_SyncStep::kSvrToHst:
      if (mMode == kUpdate) {
        Complete("Update Complete");
        EndChain();
        return;
      }
      StartStep(AP_SyncStep::kHstToSvr, mUserRecId);
      return;
  }
}

// Must come before EndChain, which refreshes the page that shows this text. With 2 refused and 1
// held back, an update ends as "Update Complete; 2 records refused by QuickBooks; 1 record held
// back (see MelvarAdmin.log)".
void AP_BatchChain::Complete(const char* text) {
  QX_String shown = text;
  if (mRefused > 0) shown += "; " + QXU_CountOf(mRefused, "record", "records") + " refused by QuickBooks";
  if (mHeldBack > 0) shown += "; " + QXU_CountOf(mHeldBack, "record", "records") + " held back";
  if (mRefused > 0 || mHeldBack > 0) {
    shown += " (see MelvarAdmin.log)";
    QXU_Log("*** %s", shown.c_str());
  }
  mProgress.Progress(shown.c_str(), 100, 100);
}

void AP_BatchChain::FailChain(const QX_String& text) {
  mProgress.Progress(text.c_str(), 100, 100);
  EndChain();
}

// The one way out for chains that complete, fail or are cut short. The order matters: claim,
// registry flag, lock and schedule are settled while the chain still counts as active, and the box
// comes last.
void AP_BatchChain::EndChain() {
  SetTrayIcon(IDI_TRAY_STILL);
  if (mClaimed) {
    AP_BusyCompanies::Release(mCompanyRecId);
    mClaimed = false;
  }
  // Written whether the round trip worked or failed.
  if (mMode == kRoundTrip) WriteRegistry("AdminFlag", QXU_Format("%d", static_cast<int>(mUserRecId)).c_str());
  if (mMode == kTimedBatch) BatchComplete();
  // From here on a poll may start another chain, even while the box below is open, so the members
  // of this chain must not be used any more.
  mActive = false;
  AP_MainFrame* frame = AP_App::GetMainFrame();
  if (frame) frame->RefreshPage(IDD_PAGE_SCHEDULE);
  if (mPullFailure.IsEmpty()) return;
  const QX_String text = mPullFailure;
  // Emptied before the box opens, so that a chain ending meanwhile does not show the same failure
  // again.
  mPullFailure = QX_String();
  if (frame) frame->MessageBox(text.c_str(), "Melvar Admin", QXMB_OK);
}

void AP_BatchChain::BatchComplete() {
  QXU_Log("BatchComplete()");
  // When the lock was refused, the DbLock value belongs to another holder and must not be
  // overwritten.
  if (mDbLockHeld) {
    QX_Status status;
    ReleaseDbLock(status);
    if (!status.Ok()) QXU_Log("%s", status.Description().c_str());
    // Follows the release, so whoever reads "None" no longer finds this batch holding the lock.
    WriteRegistry("DbLock", "None");
    mDbLockHeld = false;
  }
  // Also after a refused lock or a failure: the company's timed updates go
  // on at their next time.
  AP_App::GetApp()->RescheduleCompany(mCompanyRecId);
}

void AP_BatchChain::SetTrayIcon(uint16_t iconId) {
  // The icon is there only while the window is hidden in the notification
  // area.
  AP_MainFrame* frame = AP_App::GetMainFrame();
  if (!frame || IsWindowVisible(frame->GetHandle())) return;
  AP_App::GetApp()->GetTrayIcon().SetIcon(iconId, 0);
}
