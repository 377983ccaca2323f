// An outgoing transaction seen as a packet: the block protocol pulls its
// bytes slice by slice through SerializeOut.
#pragma once
#include "QX_PktBuf.h"

class QX_Txn;

class QX_TxnAsPktBuf : public QX_PktBuf {
 public:
  QX_TxnAsPktBuf(QX_Txn* txn, bool owner) : mTxn(txn), mOwner(owner) {}
  ~QX_TxnAsPktBuf() override;

  int32_t Length() override;
  int32_t Read(QX_Status& status, int32_t offset, void* buffer, int32_t size) override;

 private:
  QX_Txn* mTxn;
  bool mOwner;
};
