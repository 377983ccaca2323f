// One device user's data carried through QuickBooks while the device waits:
// the user database's new and changed records go into the company database
// and on to QuickBooks, and QuickBooks' changes come back through the
// company database into the user database, from which the device's
// download is written afterwards. Made for one round trip on the caller's
// thread; takes neither the database lock nor DbLock. Prepare reads the
// user's and the company's settings; the caller runs the round trip only
// when the company's SyncMethod asks for it.
#pragma once
#include "QX_DateTime.h"
#include "QX_Object.h"
#include "QX_Path.h"
#include "QX_Recordset.h"
#include "QX_Schema.h"
#include "QX_Status.h"
#include "QX_String.h"
#include "QX_XmlSchema.h"

#include <cstdint>

class AP_SyncRoundTrip : public QX_Object {
 public:
  // The company's SyncMethod that runs the round trip on each device sync.
  static const int32_t kDeviceInitiated = 1;

  // svrSchema also describes the administration database.
  AP_SyncRoundTrip(const QX_XmlSchema& svrSchema, const QX_Schema& usrSchema, const QX_String& userName);
  AP_SyncRoundTrip(const AP_SyncRoundTrip&) = delete;
  AP_SyncRoundTrip& operator=(const AP_SyncRoundTrip&) = delete;

  // Reads the administration database's path from the registry, the user's
  // row and the company's row; the status says what is missing.
  bool Prepare(QX_Status& status);
  // The four stages: user to company, company to QuickBooks, QuickBooks to
  // company, company to user; the first failing stage ends it, and what the
  // stages before it wrote stays written. The company is claimed for the
  // round trip (a timed batch must not work on it meanwhile) unless the
  // caller holds the claim already; a company someone else holds fails
  // with "Server is busy.  Try again." and nothing runs.
  void Run(QX_Status& status, bool callerHoldsCompany = false);
  int32_t SyncMethod() const { return mSyncMethod; }
  int32_t CompanyRecId() const { return mCompanyRecId; }
  int32_t UserRecId() const { return mUserRecId; }
  const QX_Path& UserDbPath() const { return mUsrDbPath; }

 private:
  void ReadAdminDbPath(QX_Status& status);
  void ReadUser(QX_Status& status);
  void ReadCompany(QX_Status& status);

  const QX_XmlSchema& mSvrSchema;
  const QX_Schema& mUsrSchema;
  QX_Path mAdminDbPath;
  QX_Path mQbFilePath;
  QX_Path mSvrDbPath;
  QX_Path mUsrDbPath;
  QX_String mUserName;
  int32_t mUserRecId;
  int32_t mCompanyRecId;
  int32_t mSyncMethod;
  int32_t mSyncResolution;
  QX_DateTime mLastReadTime;
};
