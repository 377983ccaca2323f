// One end of a transaction conversation over one connection: runs the
// transaction reader-writer on every event and offers each transaction that
// arrives to a chain of workers.
#pragma once
#include "QX_Seam.h"
#include "QX_TxnWorker.h"

#include <cstdint>

class QX_Status;
class QX_Txn;
class QX_TxnReaderWriter;

class QX_TxnServer {
 public:
  QX_TxnServer();
  // Deletes the reader-writer (and with it the connection) and all workers.
  virtual ~QX_TxnServer();
  QX_TxnServer(const QX_TxnServer&) = delete;
  QX_TxnServer& operator=(const QX_TxnServer&) = delete;

  // Event 1: look at the connection. TXWR_NOT_HANDLED while no transaction
  // has arrived.
  virtual int32_t HandleEvent(QX_Status& status, int32_t event);
  // timeout_seconds 0 leaves the time-out disarmed; worker may be null.
  virtual void SendRequest(QX_Status& status, QX_Txn* txn, bool own, int32_t timeout_seconds, QX_TxnWorker* worker);
  virtual void AddWorker(QX_TxnWorker* worker);
  virtual void RemoveAllWorkers();
  // True once the armed time has passed; the time-out is then disarmed.
  virtual bool TimedOut();
  virtual int32_t DispatchTxn(QX_Status& status, QX_Txn* txn, bool own);

  QX_TxnWorker* CurrentWorker() const { return mCurrentWorker; }
  QX_TxnWorker* FirstWorker() const { return mWorkerColl; }

  // The millisecond clock the time-out runs on.
  typedef uint32_t (*TickFn)();
  static QX_Seam<TickFn> sTicks;

 protected:
  QX_TxnReaderWriter* mReaderWriter;

 private:
  QX_TxnWorker* mCurrentWorker;
  QX_TxnWorker* mWorkerColl;
  uint32_t mTimeoutStart;
  uint32_t mTimeoutLength;
};
