// The transaction the block layer hands up in place of a packet after a
// reset: "TxnReset", the field separator and the record separator.
#pragma once
#include "QX_Txn.h"

class QX_TxnReset : public QX_Txn {
 public:
  QX_TxnReset() : QX_Txn(1) {}

  static const char* TypeName() { return "TxnReset"; }
  void Type(QX_String& name) override { name = TypeName(); }
  int32_t Length() override;
  int32_t SerializeOut(QX_Status& status, int32_t offset, void* buffer, int32_t size) override;
  // Checks that a received transaction is exactly a reset.
  void SerializeIn(QX_Status& status, QX_Txn& txn);
};
