/*
 * Runs a stored function on a system pool thread; mWork is non-null from a successful Start until
 * Wait, and Start waits before it replaces mRun, which the callback may still be using.
 */
#include "QX_PoolWork.h"

#include <utility>

QX_PoolWork::~QX_PoolWork() { Wait(); }

bool QX_PoolWork::Start(std::function<void()> run) {
  Wait();
  mRun = std::move(run);
  mWork = CreateThreadpoolWork(&QX_PoolWork::Run, this, nullptr);
  if (!mWork) return false;
  SubmitThreadpoolWork(mWork);
  return true;
}

void QX_PoolWork::Wait() {
  if (!mWork) return;
  // FALSE lets a callback still queued run instead of cancelling it.
  WaitForThreadpoolWorkCallbacks(mWork, FALSE);
  CloseThreadpoolWork(mWork);
  mWork = nullptr;
}

void CALLBACK QX_PoolWork::Run(PTP_CALLBACK_INSTANCE, PVOID context, PTP_WORK) {
  static_cast<QX_PoolWork*>(context)->mRun();
}
