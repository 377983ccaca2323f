// The company-to-user merge: brings one device user's database up to date
// with the company database. Company records the user may see are added
// (0x01 for the device) or refreshed (0x02), user records whose company
// record went away or that the user may no longer see are taken off the
// device (deleted when never sent, else 0x04), a device change that meets a
// QuickBooks change follows the company's conflict rule, print layouts are
// copied from the administration database, and the user's settings from
// the administration row into the user database's own UserConfig row.
//
// One object per run, on the caller's thread; it takes no lock and reports
// no progress. Records written before a failure stay written.
#pragma once
#include "AP_ControlRec.h"
#include "AP_CustomerFilter.h"
#include "QX_DateTime.h"
#include "QX_Object.h"
#include "QX_Path.h"
#include "QX_Recordset.h"
#include "QX_Ref.h"
#include "QX_Schema.h"
#include "QX_Status.h"

#include <cstdint>
#include <memory>
#include <vector>

class AP_RecordFinder;
class AP_SvrToUsrFollowUp;
class QX_Record;
class QX_SchemaKey;
class QX_SchemaTable;

class AP_SyncSvrToUsr : public QX_Object {
 public:
  AP_SyncSvrToUsr(const QX_Schema& svrSchema, const QX_Schema& usrSchema);
  ~AP_SyncSvrToUsr() override;
  AP_SyncSvrToUsr(const AP_SyncSvrToUsr&) = delete;
  AP_SyncSvrToUsr& operator=(const AP_SyncSvrToUsr&) = delete;

  // syncResolution: 1 the device wins, 2 QuickBooks wins, any other value
  // files a conflict for the administrator. The user's administration row
  // and the company's QBCompany row must exist.
  void SyncSvrToUsr(QX_Status& status, const QX_Path& adminDbPath, const QX_Path& svrDbPath,
                    const QX_Path& usrDbPath, int32_t syncResolution, int32_t userRecId);

 private:
  void OpenUserConfig(QX_Status& status);
  void MergeTablePair(QX_Status& status, QX_SchemaTable* svrTable, QX_SchemaTable* usrTable, bool newUserDb);
  bool RunPass(QX_Status& status, QX_SchemaTable* svrTable, QX_SchemaTable* usrTable);
  void FinishUserConfig(QX_Status& status);

  // One table: company recordset by RecId, user recordset by Svr_RecId.
  void MergeTable(QX_Status& status, QX_Recordset& svr, QX_Recordset& usr);
  void MergeMatched(QX_Status& status, QX_Recordset& usr, QX_Record& svrRecord, std::vector<int32_t>& collected);
  // The company RecId when the user receives the record, else -1.
  int32_t AddFromCompany(QX_Status& status, const QX_SchemaTable* usrTable, QX_Record& svrRecord,
                         QX_Record& usrRecord);
  void RefreshFromCompany(const QX_SchemaTable* usrTable, QX_Record& svrRecord, QX_Record& usrRecord);
  void CopyFromCompany(const QX_SchemaTable* usrTable, QX_Record& svrRecord, QX_Record& usrRecord);
  bool CompanyDataDiffers(QX_Record& svrRecord, QX_Record& usrRecord);
  bool MayReceive(QX_Status& status, const QX_SchemaTable* usrTable, QX_Record& svrRecord, QX_Record& usrRecord);
  // The user record of that table with that Svr_RecId exists and is not on
  // its way off the device.
  bool IsPresent(QX_Status& status, int32_t tableId, int32_t svrRecId);
  // A field the user's permission withholds: never sent, never refreshed.
  bool IsHiddenField(int32_t tableId, int32_t fieldId);
  void ClearHiddenFields(int32_t tableId, QX_Record& usrRecord);
  // Files the conflict of the user record with its company record; without
  // a company record (QuickBooks deleted it) the row keeps the user's alone.
  void AddSvrUsrConflict(QX_Status& status, const QX_SchemaTable* svrTable, const QX_SchemaTable* usrTable,
                         QX_Record* svrRecord, QX_Record& usrRecord);
  // The user record at usr's position lost its company record. A device
  // change still pending on it is settled by the conflict rule, as a change
  // against a change is: QuickBooks wins takes it off the device like any
  // other; the device wins sends it to QuickBooks again as a new record
  // (its Svr_RecId kept in resent for ResendAsNew); otherwise a conflict
  // row keeps the device's version for the administrator and the record
  // waits unchanged. True while usr is on a record.
  bool SettleGone(QX_Status& status, QX_Recordset& usr, std::vector<int32_t>& resent);
  void ResendAsNew(QX_Status& status, QX_Recordset& usr, int32_t svrRecId);

  // The records of recIds whose references could not all be mapped when
  // they were written.
  void FixUpReferences(QX_Status& status, QX_Recordset& svr, QX_Recordset& usr, const std::vector<int32_t>& recIds);
  // Turns the user record's references, company RecIds after a copy, into
  // user RecIds (0 for a parent missing on either side). False when a
  // parent was missing, so the record is to be tried again at the end of
  // the pass, or the status failed.
  bool MapReferences(QX_Status& status, QX_Record& svrRecord, QX_Record& usrRecord, bool& changed);
  // The user key of the company parent whose key is value; 0 when the
  // parent is missing on either side.
  int32_t MapParentKey(QX_Status& status, const QX_SchemaKey& svrParent, const QX_SchemaKey& usrParent,
                       int32_t value);

  void CopyUserConfig(QX_Status& status, QX_Record& adminRow, QX_Record& usrRow);
  void CopyPrintInfo(QX_Status& status);

  const QX_Schema& mSvrSchema;
  const QX_Schema& mUsrSchema;
  int32_t mSyncResolution;
  QX_Path mAdminDbPath;
  QX_Path mSvrDbPath;
  QX_Path mUsrDbPath;
  int32_t mUserRecId;
  int32_t mCompanyRecId;
  QX_DateTime mToday;
  QX_Ref<AP_ControlRec> mControlRec;
  QX_Ref<QX_Recordset> mAdminRs;
  QX_Ref<QX_Recordset> mUsrRs;
  AP_CustomerFilter mFilter;
  // For the table pass under way.
  std::unique_ptr<AP_RecordFinder> mSvrFinder;
  std::unique_ptr<AP_RecordFinder> mUsrFinder;
};
