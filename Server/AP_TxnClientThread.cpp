/*
 * Keeps the status pointer before the thread starts, because Run dereferences it at once.
 */
#include "AP_TxnClientThread.h"

#include "AP_TxnClient.h"

bool AP_TxnClientThread::Start(QX_Status& status) {
  mStatus = &status;
  return QX_ThreadRunnable::Start();
}

int32_t AP_TxnClientThread::Run() {
  mClient.RunThread(*mStatus);
  return 0;
}
