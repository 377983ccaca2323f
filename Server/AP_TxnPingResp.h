// "KRV_PING_RESP": the server's answer to a ping; an empty error text means
// success.
#pragma once
#include "QX_TxnWithFiles.h"

class AP_TxnPingResp : public QX_TxnWithFiles {
 public:
  AP_TxnPingResp() : QX_TxnWithFiles(false) {}

  static const char* TypeName() { return "KRV_PING_RESP"; }
  void Type(QX_String& name) override { name = TypeName(); }
  void SerializeIn(QX_Status& status, QX_Txn& txn);

  QX_String mError;

 protected:
  bool WriteFields(Writer& writer) override;
};
