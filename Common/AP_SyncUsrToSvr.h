// The user-to-company merge: what a device user made or changed on the
// device, already applied to the user database, is copied into the company
// database and its flag moved there (new: 0x10, changed: 0x20), so that the
// push adds or modifies it in QuickBooks. Afterwards the user database's
// inventory adjustments and received payments that reached the company are
// removed, and the device-side settings of the user go back into the user's
// row of the administration database. One object per run, on the caller's
// thread; it takes no lock.
#pragma once
#include "AP_ControlRec.h"
#include "QX_Object.h"
#include "QX_Path.h"
#include "QX_Recordset.h"
#include "QX_Ref.h"
#include "QX_Schema.h"
#include "QX_Status.h"

#include <cstdint>
#include <vector>

class QX_Record;
class QX_SchemaKey;
class QX_SchemaTable;

class AP_SyncUsrToSvr : public QX_Object {
 public:
  AP_SyncUsrToSvr(const QX_Schema& usrSchema, const QX_Schema& svrSchema)
      : mUsrSchema(usrSchema), mSvrSchema(svrSchema) {}
  AP_SyncUsrToSvr(const AP_SyncUsrToSvr&) = delete;
  AP_SyncUsrToSvr& operator=(const AP_SyncUsrToSvr&) = delete;

  // syncResolution has no effect in this stage. Progress goes to the
  // status's Progress, one step per table of the user schema. Records
  // written before a failure stay written.
  void SyncUsrToSvr(QX_Status& status, const QX_Path& adminDbPath, const QX_Path& usrDbPath,
                    const QX_Path& svrDbPath, int32_t syncResolution, int32_t userRecId);

 private:
  void MergeTable(QX_Status& status, QX_Recordset& usr, QX_Recordset& svr);
  void CopyRecord(const QX_SchemaTable* svrTable, QX_Record& usr, QX_Record& svr);
  void FixUpReferences(QX_Status& status, QX_Recordset& usr, QX_Recordset& svr, const std::vector<int32_t>& recIds);
  void CopyUserConfigBack(const QX_SchemaTable* usrTable, QX_Record& usr, QX_Record& admin);

  void MergeTablePair(QX_Status& status, QX_SchemaTable* usrTable, QX_SchemaTable* svrTable);
  void RemoveSentDeviceOnlyRecords(QX_Status& status);
  void CopyUserConfigToAdmin(QX_Status& status, int32_t userRecId);

  QX_Path mAdminDbPath;
  QX_Path mSvrDbPath;
  QX_Path mUsrDbPath;
  QX_Ref<AP_ControlRec> mControlRec;
  const QX_Schema& mUsrSchema;
  const QX_Schema& mSvrSchema;
};
