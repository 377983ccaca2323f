/*
 * Joins the transaction layer to the packet layer: outgoing transactions are wrapped as packet
 * buffers, and a completed incoming packet is wrapped as a transaction and kept in mReadTxn until
 * it is taken. HandleEvent drives both directions. Completion flags stay set once seen, until
 * TakeReadTxn or the next WriteTxn clears them.
 */
#include "QX_TxnReaderWriter.h"

#include "QX_Assert.h"
#include "QX_Mem.h"
#include "QX_PktReaderWriter.h"
#include "QX_Status.h"
#include "QX_TxnAsPktBuf.h"
#include "QX_TxnPktBuf.h"

QX_TxnReaderWriter::QX_TxnReaderWriter(QX_PktReaderWriter* pkt_rw)
    : mPktRw(pkt_rw), mReadTxn(nullptr), mReadTxnOwner(false), mReadComplete(false), mWriteComplete(false) {}

QX_TxnReaderWriter::~QX_TxnReaderWriter() {
  SetReadTxn(nullptr, false);
  delete mPktRw;
}

// The one place where a kept transaction is replaced; the old one is deleted only if it is owned.
// Passing null just releases it.
void QX_TxnReaderWriter::SetReadTxn(QX_Txn* txn, bool owner) {
  if (mReadTxnOwner) delete mReadTxn;
  mReadTxn = txn;
  mReadTxnOwner = owner;
}

void QX_TxnReaderWriter::Open(QX_Status& status) { mPktRw->Open(status); }

void QX_TxnReaderWriter::HandleEvent(QX_Status& status, int32_t event) {
  mPktRw->HandleEvent(status, event);
  if (!status.Ok() || !mPktRw->IsReadComplete()) return;
  mReadComplete = true;
  QX_PktBuf* pkt = nullptr;
  bool own = true;
  mPktRw->TakeReadPkt(pkt, own);
  SetReadTxn(QX_NEW QX_TxnPktBuf(pkt, own), true);
}

bool QX_TxnReaderWriter::IsReadComplete() {
  if (!mReadComplete) mReadComplete = mPktRw->IsReadComplete();
  return mReadComplete;
}

void QX_TxnReaderWriter::TakeReadTxn(QX_Txn*& txn, bool& take_ownership) {
  QX_ASSERT(IsReadComplete() == true);
  txn = mReadTxn;
  mReadComplete = false;
  // An unowned transaction cannot be given away, so the caller is told false. An owned one that
  // the caller does not ask for stays here and lives until the next packet or the destructor.
  if (!mReadTxnOwner) {
    take_ownership = false;
    mReadTxn = nullptr;
  } else if (take_ownership) {
    mReadTxnOwner = false;
    mReadTxn = nullptr;
  }
}

void QX_TxnReaderWriter::WriteTxn(QX_Status& status, QX_Txn* txn, bool become_txn_owner) {
  mWriteComplete = false;
  mPktRw->Write(status, QX_NEW QX_TxnAsPktBuf(txn, become_txn_owner), true);
}

void QX_TxnReaderWriter::SetResetTxn(QX_Txn* txn, bool become_txn_owner) {
  QX_ASSERT(become_txn_owner == true);
  mPktRw->SetResetPktBuf(QX_NEW QX_TxnAsPktBuf(txn, become_txn_owner), true);
}

bool QX_TxnReaderWriter::IsWriteComplete() {
  if (!mWriteComplete) mWriteComplete = mPktRw->IsWriteComplete();
  return mWriteComplete;
}
