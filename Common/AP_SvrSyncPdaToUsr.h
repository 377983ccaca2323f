// Applies a device's upload to the user database: new records are added,
// changed and deleted ones overwrite the desktop copy unless the desktop
// changed the same record since the last download (then the company's
// conflict rule decides), the settings record is merged field by field, and
// transactions the device keeps open are marked so that its next upload
// replaces them. Besides, a readable dump of the upload is written beside
// it, and the device's database-check rows become a text report.
//
// The whole upload is checked before anything changes: it must not be larger
// than the setting "Server_MaxUploadMB" allows, and every entry must decode,
// name a table a device may send, hold no text longer than its desktop field
// takes, and, unless it is new, name a record the user database holds. A new
// one needs a RecId above 0 that no other new entry of the upload carries
// and that the user database holds for no record but the device's own
// earlier copy in the same table (record ids are unique in a file, across
// its tables). A refused upload leaves the user database as it was, byte
// for byte, and the status says why.
//
// The dump, the check and the apply each read the upload one entry at a
// time from the file: besides the database's own caches the apply holds one
// entry, whatever the upload's size (the check also holds the RecIds of the
// new entries, and the apply the conflicts it found).
//
// The upload is applied whole or not at all: the changes are made in one
// cache-use scope, and any failure before it ends (an entry, the look-up
// of a conflict in the administration database, the write of the user
// database) rolls all of them back. Only once the user database holds the
// upload durably are the other files written: the conflict rows in the
// administration database and the check report. Should they fail, the
// upload stays applied and the status says so; the device sends it again,
// which replaces its own new records instead of adding them twice and files
// each conflict once.
#pragma once
#include "QX_Object.h"
#include "QX_Path.h"
#include "QX_Record.h"
#include "QX_Ref.h"
#include "QX_Schema.h"
#include "QX_String.h"

#include <cstdint>
#include <utility>
#include <vector>

class AP_InputStream;
class AP_TfrEntry;
class QX_Db;
class QX_Recordset;
class QX_SchemaTable;
class QX_Status;

class AP_SvrSyncPdaToUsr : public QX_Object {
 public:
  // Conflict settings.
  static const int32_t kPdaWins = 1;
  static const int32_t kQuickBooksWins = 2;

  // The registry value of the largest upload taken, in MB: decimal text;
  // missing, not a number, or out of range gives the default.
  static constexpr const char* kMaxUploadSetting = "Server_MaxUploadMB";
  static const int64_t kMaxUploadMBDefault = 256;
  // Offsets in a database file are 32-bit.
  static const int64_t kMaxUploadMBCeiling = 2048;
  static int64_t MaxUploadBytes();

  // companyRecId and userRecId go into the conflict rows, which tell users
  // apart by them: callers give the user's own ids.
  AP_SvrSyncPdaToUsr(const QX_Schema& svrSchema, const QX_Schema& pdaSchema, const QX_Schema& usrSchema,
                     const QX_String& userName, const QX_Path& uploadPath, const QX_Path& usrDbPath,
                     int32_t conflictSetting, const QX_Path& adminDbPath, int32_t companyRecId, int32_t userRecId);

  void SyncPdaToUsr(QX_Status& status);
  // After SyncPdaToUsr failed: true when it refused the upload for its size,
  // for a new record's RecId or for a text too long, changing nothing. The
  // device is told: its data waits on it until the cause is gone (a refresh
  // of the user's data for a RecId).
  bool Refused() const { return mRefused; }

  // The upload as text, one line per entry, beside it with extension "txt".
  void BuildHumanReadableFile(QX_Status& status);
  // Removes the user database's transactions the device kept open: their
  // upload brings them again.
  void DeletePendingTxns(QX_Status& status);
  // The device's database-check rows as "MelvarDbCheckReport_Pda_<user>.txt"
  // beside the user database; the rows are removed once it is on disk.
  void WriteDbCheckReport(QX_Status& status);

  // The user name made fit for a file name: each of \ / : * ? " < > | and
  // every control character becomes '_'.
  static QX_String SafeFileName(const QX_String& name);

 private:
  // The device and user tables of an entry; null (the status failed) for a
  // table a device may not send.
  bool FindTables(QX_Status& status, int32_t tableId, QX_SchemaTable*& pdaTable, QX_SchemaTable*& usrTable);
  // Refuses an upload larger than the setting allows, before reading it.
  void CheckSize(QX_Status& status);
  // Every entry checked against the user database held open (null: there
  // is no file yet); nothing changes, not even a table is made.
  void Validate(QX_Status& status, QX_Db* usrDb);
  // Fails for a new record that may not be added under its own table's
  // records (rs: null when the file lacks the table).
  void CheckNewRecId(QX_Status& status, QX_Recordset* rs, QX_SchemaTable* usrTable, QX_Record& pdaRecord);
  // The RecId and table id of each new entry, sorted.
  typedef std::vector<std::pair<int32_t, int32_t>> NewRecIds;
  // Fails for a new entry whose RecId a record of another table holds.
  void CheckOtherTables(QX_Status& status, QX_Db* usrDb, const NewRecIds& newRecIds);
  // Fails for a text longer than its field of the user table takes.
  void CheckTexts(QX_Status& status, QX_SchemaTable* usrTable, QX_Record& pdaRecord);
  void ApplyEntries(QX_Status& status, AP_InputStream& in);
  void ApplyEntry(QX_Status& status, QX_Recordset& rs, QX_SchemaTable* pdaTable, QX_SchemaTable* usrTable,
                  QX_Record& pdaRecord);
  // Keeps a conflict to be filed once the upload is applied, unless one is
  // on file or kept already for the record. Asking the administration
  // database now makes a failure there undo the upload.
  void KeepConflict(QX_Status& status, QX_SchemaTable* pdaTable, QX_SchemaTable* usrTable, QX_Record& usrRecord,
                    QX_Record& pdaRecord);
  // Files the conflicts kept, as one change of the administration database.
  void FileConflicts(QX_Status& status);
  // Positions the recordset on the desktop record of the device record's
  // RecId; fails, logging the device record, when there is none (a null
  // recordset: a table the file lacks).
  bool FindDesktopRecord(QX_Status& status, QX_Recordset* rs, QX_SchemaTable* pdaTable, QX_Record& pdaRecord);

  const QX_Schema& mSvrSchema;
  const QX_Schema& mPdaSchema;
  const QX_Schema& mUsrSchema;
  QX_String mUserName;
  QX_Path mUploadPath;
  QX_Path mUsrDbPath;
  int32_t mConflictSetting;
  QX_Path mAdminDbPath;
  int32_t mCompanyRecId;
  int32_t mUserRecId;
  bool mRefused = false;
  // A conflict found by the apply: both records as they were then.
  struct Conflict {
    QX_SchemaTable* pdaTable;
    QX_SchemaTable* usrTable;
    QX_Ref<QX_Record> usrRecord;
    QX_Ref<QX_Record> pdaRecord;
  };
  std::vector<Conflict> mConflicts;
};
