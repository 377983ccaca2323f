// A handler of one kind of transaction in a transaction server's chain.
#pragma once
#include "QX_String.h"

#include <cstdint>

class QX_Status;
class QX_Txn;
class QX_TxnServer;

// Replies of workers and of QX_TxnServer::HandleEvent.
enum {
  TXWR_ERROR = 0,
  TXWR_NOT_HANDLED = 1,
  TXWR_SENT_REQUEST = 2,
  TXWR_CHAIN_COMPLETED = 3,
  TXWR_TXN_COMPLETED = 4,
  TXWR_TXN_RESET = 6,
};

class QX_TxnWorker {
 public:
  QX_TxnWorker() : mServer(nullptr), mNext(nullptr) {}
  // The worker must have left its chain.
  virtual ~QX_TxnWorker();
  QX_TxnWorker(const QX_TxnWorker&) = delete;
  QX_TxnWorker& operator=(const QX_TxnWorker&) = delete;

  // own: whether the worker becomes the transaction's owner when it takes
  // it; a worker that answers TXWR_NOT_HANDLED leaves it alone.
  virtual int32_t HandleTxn(QX_Status& status, QX_Txn* txn, bool own) = 0;
  // A client worker sends its first request here.
  virtual int32_t Start(QX_Status& status);
  virtual void Name(QX_String& name);

  QX_TxnServer* Server() const { return mServer; }

 protected:
  QX_TxnServer* mServer;

 private:
  friend class QX_TxnServer;
  QX_TxnWorker* mNext;
};
