// "KRV_PING_REQ": asks the server whether it answers.
#pragma once
#include "QX_TxnWithFiles.h"

class AP_TxnPingReq : public QX_TxnWithFiles {
 public:
  AP_TxnPingReq() : QX_TxnWithFiles(false) {}

  // Both ends depend on this text: it is written as the request's only field and compared by the
  // server's worker.
  static const char* TypeName() { return "KRV_PING_REQ"; }
  void Type(QX_String& name) override { name = TypeName(); }
  void SerializeIn(QX_Status& status, QX_Txn& txn);

 protected:
  bool WriteFields(Writer& writer) override;
};
