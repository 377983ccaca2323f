// The client's end of a ping: sends "KRV_PING_REQ" and ends the
// conversation on the answer.
#pragma once
#include "QX_TxnWorker.h"

#include <cstdint>

class AP_TxnPingWorkerClient : public QX_TxnWorker {
 public:
  static const char* WorkerName() { return "KRV_PING_WORKER"; }

  AP_TxnPingWorkerClient() : mResetCount(0) {}

  int32_t HandleTxn(QX_Status& status, QX_Txn* txn, bool own) override;
  int32_t Start(QX_Status& status) override;
  void Name(QX_String& name) override { name = WorkerName(); }

 private:
  int32_t mResetCount;
};
