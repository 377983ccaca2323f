// The thread of a client conversation: runs its client's RunThread.
#pragma once
#include "QX_ThreadRunnable.h"

class AP_TxnClient;
class QX_Status;

class AP_TxnClientThread : public QX_ThreadRunnable {
  QX_DECLARE_TYPE(AP_TxnClientThread, QX_ThreadRunnable)

 public:
  explicit AP_TxnClientThread(AP_TxnClient& client) : mClient(client), mStatus(nullptr) {}
  // status receives the thread's progress and failures; it must outlive the
  // thread.
  bool Start(QX_Status& status);

 protected:
  int32_t Run() override;

 private:
  using QX_ThreadRunnable::Start;
  AP_TxnClient& mClient;
  QX_Status* mStatus;
};
