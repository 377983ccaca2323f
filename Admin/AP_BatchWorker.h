// The batch chains' worker thread: runs one merge step on a thread of its
// own while the window stays responsive, and ends. The step's outcome is
// left in the progress status, whose failure the user-interface thread reads
// once the thread has ended.
#pragma once
#include "AP_ProgressStatus.h"
#include "AP_SyncStep.h"
#include "QX_Seam.h"
#include "QX_ThreadRunnable.h"

class AP_BatchWorker : public QX_ThreadRunnable {
 public:
  // What runs a step (tests plug in stages of their own). Called on the
  // worker thread with the progress status.
  typedef void (*RunStepFn)(QX_Status& status, const AP_SyncStep& step);
  static QX_Seam<RunStepFn> sRunStep;
  // The real stages; the pull gets the administration database's
  // UserConfig recordset.
  static void RunStage(QX_Status& status, const AP_SyncStep& step);

  explicit AP_BatchWorker(AP_ProgressStatus& progress) : mProgress(progress) {}
  // Waits for a step still running; the owner asks it to stop first.
  ~AP_BatchWorker() override { Stop(INFINITE); }

  // Starts the thread on a copy of the step; false when no thread could be
  // made (the system's error number in error).
  bool StartStep(const AP_SyncStep& step, DWORD& error);
  bool IsRunning() { return GetState() != QXTHREAD_STOPPED; }
  // After a push: the records QuickBooks refused, and those it held back.
  int32_t Refused() const { return mStep.refused; }
  int32_t HeldBack() const { return mStep.heldBack; }

 protected:
  int32_t Run() override;

 private:
  AP_ProgressStatus& mProgress;
  AP_SyncStep mStep;
};
