// "KRV_LOGON_RESP": the desktop's answer to a logon, with the download and
// any upgrade attached.
#pragma once
#include "QX_DateTime.h"
#include "QX_TxnWithFiles.h"
#include "TfrStateServer.h"

class AP_TxnLogonResp : public QX_TxnWithFiles {
 public:
  AP_TxnLogonResp();

  static const char* TypeName() { return "KRV_LOGON_RESP"; }
  void Type(QX_String& name) override { name = TypeName(); }
  // Attached files are read past: the desktop stores none of them.
  void SerializeIn(QX_Status& status, QX_Txn& txn);

  QX_String mMessage;
  QX_DateTime mServerTime;
  bool mUsrDbNew;
  TfrStateServer mTfrStateServer;

 protected:
  bool WriteFields(Writer& writer) override;
};
