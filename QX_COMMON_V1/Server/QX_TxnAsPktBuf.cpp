/*
 * Forwards length and reads to the wrapped transaction, which is deleted here only when owned.
 */
#include "QX_TxnAsPktBuf.h"

#include "QX_Txn.h"

QX_TxnAsPktBuf::~QX_TxnAsPktBuf() {
  if (mOwner) delete mTxn;
}

int32_t QX_TxnAsPktBuf::Length() { return mTxn->Length(); }

int32_t QX_TxnAsPktBuf::Read(QX_Status& status, int32_t offset, void* buffer, int32_t size) {
  return mTxn->SerializeOut(status, offset, buffer, size);
}
