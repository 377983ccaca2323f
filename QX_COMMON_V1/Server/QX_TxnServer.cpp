/*
 * Runs a request and reply conversation: SendRequest writes a transaction and arms the time-out,
 * HandleEvent moves the connection on and, when a transaction is complete, DispatchTxn offers it
 * to the workers in the order they were added. The first worker that does not answer
 * TXWR_NOT_HANDLED ends the search and becomes the current one. The server owns its workers from
 * AddWorker on.
 */
#include "QX_TxnServer.h"

#include "QX_Assert.h"
#include "QX_Status.h"
#include "QX_Txn.h"
#include "QX_TxnReaderWriter.h"

#include <windows.h>

namespace {
uint32_t SystemTicks() { return GetTickCount(); }
}  // namespace

QX_Seam<QX_TxnServer::TickFn> QX_TxnServer::sTicks(&SystemTicks);

QX_TxnServer::QX_TxnServer()
    : mReaderWriter(nullptr), mCurrentWorker(nullptr), mWorkerColl(nullptr), mTimeoutStart(0), mTimeoutLength(0) {}

QX_TxnServer::~QX_TxnServer() {
  delete mReaderWriter;
  mReaderWriter = nullptr;
  RemoveAllWorkers();
}

void QX_TxnServer::AddWorker(QX_TxnWorker* worker) {
  QX_ASSERT(worker->Server() == NULL);
  // A second join would tie the chain into a loop.
  if (worker->Server()) return;
  QX_TxnWorker** link = &mWorkerColl;
  while (*link) link = &(*link)->mNext;
  *link = worker;
  worker->mServer = this;
}

void QX_TxnServer::RemoveAllWorkers() {
  while (mWorkerColl) {
    QX_TxnWorker* worker = mWorkerColl;
    mWorkerColl = worker->mNext;
    // The worker's destructor asserts that both links are null, so they are cleared before the
    // delete.
    worker->mNext = nullptr;
    worker->mServer = nullptr;
    delete worker;
  }
  mCurrentWorker = nullptr;
}

void QX_TxnServer::SendRequest(QX_Status& status, QX_Txn* txn, bool own, int32_t timeout_seconds,
                               QX_TxnWorker* worker) {
  mCurrentWorker = worker;
  mTimeoutStart = sTicks();
  mTimeoutLength = timeout_seconds > 0 ? static_cast<uint32_t>(timeout_seconds) * 1000 : 0;
  mReaderWriter->WriteTxn(status, txn, own);
}

bool QX_TxnServer::TimedOut() {
  if (mTimeoutLength == 0) return false;
  // Unsigned subtraction stays right when the tick count wraps: a start of 0xFFFFFF00 and a
  // present value of 0x100 give 0x200, or 512 ms. Exactly the armed length does not yet count as
  // passed.
  if (sTicks() - mTimeoutStart <= mTimeoutLength) return false;
  mTimeoutLength = 0;
  return true;
}

int32_t QX_TxnServer::HandleEvent(QX_Status& status, int32_t event) {
  mReaderWriter->HandleEvent(status, event);
  if (!status.Ok()) return TXWR_ERROR;
  // Restarts the waiting time on each such event, so the time-out runs from the latest one and not
  // from the request.
  if (event == 1) mTimeoutStart = sTicks();
  if (!mReaderWriter->IsReadComplete()) return TXWR_NOT_HANDLED;
  mTimeoutLength = 0;
  QX_Txn* txn = nullptr;
  bool own = true;
  mReaderWriter->TakeReadTxn(txn, own);
  int32_t reply = DispatchTxn(status, txn, own);
  if (!status.Ok()) return TXWR_ERROR;
  QX_ASSERT(reply == TXWR_SENT_REQUEST || reply == TXWR_CHAIN_COMPLETED || reply == TXWR_TXN_COMPLETED ||
            reply == TXWR_TXN_RESET || reply == TXWR_ERROR);
  return reply;
}

int32_t QX_TxnServer::DispatchTxn(QX_Status& status, QX_Txn* txn, bool own) {
  for (QX_TxnWorker* worker = mWorkerColl; worker; worker = worker->mNext) {
    int32_t reply = worker->HandleTxn(status, txn, own);
    if (!status.Ok()) {
      mCurrentWorker = worker;
      return TXWR_ERROR;
    }
    if (reply == TXWR_NOT_HANDLED) continue;
    mCurrentWorker = worker;
    return reply;
  }
  // Reached when every worker has declined. The type is read with a status of its own and before
  // the delete, because the error text needs it.
  QX_String type;
  QX_Status type_status;
  txn->Type(type_status, type);
  if (own) delete txn;
  status.SetDesc(QXU_Format("No worker handles the transaction '%s'.", type.c_str()));
  return TXWR_ERROR;
}
