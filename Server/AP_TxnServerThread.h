// The thread of one device connection: runs its server's RunThread.
#pragma once
#include "QX_ThreadRunnable.h"

class AP_TxnServer;

class AP_TxnServerThread : public QX_ThreadRunnable {
  QX_DECLARE_TYPE(AP_TxnServerThread, QX_ThreadRunnable)

 public:
  explicit AP_TxnServerThread(AP_TxnServer& server) : mServer(server) {}

 protected:
  int32_t Run() override;

 private:
  AP_TxnServer& mServer;
};
