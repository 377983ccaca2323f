// The server's end of a ping: answers "KRV_PING_REQ" with an empty error
// text, and counts the resets of its conversation.
#pragma once
#include "QX_TxnWorker.h"

#include <cstdint>

class AP_TxnPingWorkerServer : public QX_TxnWorker {
 public:
  AP_TxnPingWorkerServer() : mResetCount(0) {}

  int32_t HandleTxn(QX_Status& status, QX_Txn* txn, bool own) override;

 private:
  int32_t mResetCount;
};
