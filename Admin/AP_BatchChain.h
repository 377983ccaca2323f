// The chains of merge steps the administration program runs one at a time:
// the timed batch of a company (each user into the company database, the
// company to QuickBooks, QuickBooks to the company, the company to each
// user), the round trip of one user and the update of one user. Every
// request joins one queue; the one-second poll starts the first request
// whose company is free while no chain is active and nothing else holds
// the databases, runs each step on the worker thread and, when the worker
// has ended, chooses the next step. Everything here but the worker's step
// runs on the user-interface thread.
#pragma once
#include "AP_BatchWorker.h"
#include "AP_ProgressStatus.h"
#include "AP_SyncStep.h"
#include "QX_Path.h"
#include "QX_Status.h"
#include "QX_String.h"

#include <cstdint>
#include <deque>

class AP_BatchChain {
 public:
  enum Mode { kNone = 0, kUpdate = 2, kTimedBatch = 3, kRoundTrip = 4 };

  AP_BatchChain();
  ~AP_BatchChain();
  AP_BatchChain(const AP_BatchChain&) = delete;
  AP_BatchChain& operator=(const AP_BatchChain&) = delete;

  // Adds a request to the queue; a request equal to one still waiting is
  // that request.
  // The end of the program: asks a running step to stop, waits for it and
  // ends the chain as a failed one, so that its claim, database lock and
  // DbLock do not outlive the program.
  void Shutdown();

  void Request(int32_t mode, int32_t companyRecId, int32_t userRecId);
  // The one-second tick: animates the tray icon while a step runs, goes on
  // with the chain when the step has ended, and otherwise, while DbLock is
  // "None", starts the next request (a due schedule entry joins the queue
  // behind those waiting).
  void Poll();

  // From the start of a chain to its end, also between its steps.
  bool IsActive() const { return mActive; }
  int32_t GetMode() const { return mMode; }
  int32_t QueuedCount() const { return static_cast<int32_t>(mQueue.size()); }
  AP_ProgressStatus& GetProgress() { return mProgress; }

 private:
  struct Waiting {
    int32_t mode, companyRecId, userRecId;
  };
  // A record of the administration database the step needs.
  struct Records {
    QX_String companyName, userName;
    QX_Path qbFilePath, svrDbPath, usrDbPath;
    int32_t syncResolution = 0;
    int32_t lastRead = 0;
  };

  bool StartWaiting();
  void StartChain(const Waiting& request);
  void StartStep(int32_t step, int32_t userRecId);
  void OnStepComplete();
  // What follows a step that ended well.
  void Continue(int32_t ended);
  // Every ending of a chain goes here: the tray icon, the claim, the
  // round trip's AdminFlag, the timed batch's BatchComplete.
  void EndChain();
  // Releases the database lock and DbLock when the chain took them, and
  // renews the company's schedule entry.
  void BatchComplete();
  void FailChain(const QX_String& text);
  // The text that ends a chain that went well; it says so when QuickBooks
  // refused records or the push held records back.
  void Complete(const char* text);
  bool ReadCompany(QX_Status& status, int32_t companyRecId, Records& records);
  bool ReadUser(QX_Status& status, int32_t userRecId, Records& records);
  void SetTrayIcon(uint16_t iconId);

  std::deque<Waiting> mQueue;
  AP_ProgressStatus mProgress;
  AP_BatchWorker mWorker;
  bool mActive;
  bool mWorkerStarted;
  bool mClaimed;
  bool mDbLockHeld;
  int32_t mMode;
  int32_t mStep;
  int32_t mCompanyRecId;
  int32_t mUserRecId;
  // The user whose step 2 or 5 runs in a timed batch.
  int32_t mStepUserRecId;
  // Records QuickBooks refused in this chain's pushes, and records they
  // held back.
  int32_t mRefused;
  int32_t mHeldBack;
  uint16_t mIconId;
  QX_String mCompanyName;
  // A failed pull's text, shown once the chain has ended.
  QX_String mPullFailure;
};
