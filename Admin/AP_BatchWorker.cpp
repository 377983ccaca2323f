/*
 * Runs one merge step per thread: StartStep keeps a copy and starts the thread, whose Run passes
 * it through the sRunStep seam, by default to RunStage.
 */
#include "AP_BatchWorker.h"

#include "AP_App.h"
#include "AP_Schema.h"

QX_Seam<AP_BatchWorker::RunStepFn> AP_BatchWorker::sRunStep(&AP_BatchWorker::RunStage);

void AP_BatchWorker::RunStage(QX_Status& status, const AP_SyncStep& step) {
  QX_Ref<QX_Recordset> userConfig;
  if (step.kind == AP_SyncStep::kHstToSvr) {
    userConfig = AP_App::GetApp()->OpenUserRecordset(status);
    if (!status.Ok()) return;
  }
  step.Run(status, SvrSchema, UsrSchema, userConfig.Get());
}

bool AP_BatchWorker::StartStep(const AP_SyncStep& step, DWORD& error) {
  // Stored before Start(), because Run() reads mStep on the new thread.
  mStep = step;
  if (Start()) return true;
  error = GetLastError();
  return false;
}

int32_t AP_BatchWorker::Run() {
  sRunStep(mProgress, mStep);
  // The outcome travels in the progress status.
  return 0;
}
