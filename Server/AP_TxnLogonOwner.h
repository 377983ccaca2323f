// What a logon request asks of the worker reading it, to decide where the
// files that arrive with it are stored.
#pragma once
#include "QX_Path.h"
#include "QX_String.h"

class QX_Status;

class AP_TxnLogonOwner {
 public:
  virtual ~AP_TxnLogonOwner() {}
  // Takes the device name and looks its user up. True for a known user who
  // is attached to a company, with the path of the user's database.
  virtual bool FindDeviceUser(QX_Status& status, const QX_String& pda_name, QX_Path& user_db_path) = 0;
};
