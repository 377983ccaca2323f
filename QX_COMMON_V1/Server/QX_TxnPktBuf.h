// A received packet seen as a transaction, so that the message classes read
// it through the same SerializeOut slot as any other transaction.
#pragma once
#include "QX_Txn.h"

class QX_PktBuf;

class QX_TxnPktBuf : public QX_Txn {
 public:
  // The type name must lie within this many first bytes.
  static const int32_t kTypeWindow = 200;

  QX_TxnPktBuf(QX_PktBuf* pkt, bool owner) : QX_Txn(1), mPkt(pkt), mOwner(owner) {}
  ~QX_TxnPktBuf() override;

  bool IsPktBuf() override { return true; }
  // The text before the first field separator; empty when the read fails.
  void Type(QX_Status& status, QX_String& name) override;
  // Reading needs a status: use the other form.
  void Type(QX_String& name) override;
  int32_t Length() override;
  int32_t SerializeOut(QX_Status& status, int32_t offset, void* buffer, int32_t size) override;

 private:
  QX_PktBuf* mPkt;
  bool mOwner;
};
