// "KRV_LOGON_REQ": a device logs on, with its transfer state and its upload,
// log and check report attached. Only those three files are ever stored,
// under local names built here; any other attached file is read past.
#pragma once
#include "QX_TxnWithFiles.h"
#include "TfrStateClient.h"

class AP_TxnLogonOwner;

class AP_TxnLogonReq : public QX_TxnWithFiles {
 public:
  // owner decides whether the device's user is known; null: the request is
  // only written, never read.
  explicit AP_TxnLogonReq(AP_TxnLogonOwner* owner);

  static const char* TypeName() { return "KRV_LOGON_REQ"; }
  void Type(QX_String& name) override { name = TypeName(); }
  // Reads the fields, then stores the attached files.
  void SerializeIn(QX_Status& status, QX_Txn& txn);
  void ReceivedFilePath(QX_Status& status, QX_TxnFileSet& file_set, QX_TxnFileEntry& entry) override;

  QX_String mDeviceText1;
  QX_String mDeviceText2;
  QX_String mPdaName;
  QX_String mPdaType;
  int32_t mDeviceValue;
  TfrStateClient mTfrStateClient;

 protected:
  bool WriteFields(Writer& writer) override;

 private:
  AP_TxnLogonOwner* mOwner;
  // The user look-up is made once per request, for its first file.
  bool mLookedUp;
  bool mUserKnown;
  QX_Path mUserDbPath;
};
