// The download for a device: every record of a user database that waits for
// the device (new, changed or deleted on the desktop) and the user's
// settings record, each as a record of the device schema, in the download
// layout of AP_TfrEntry. Once the download is written, the flags it served
// are cleared (and records deleted in QuickBooks removed), so that the next
// download carries only later changes.
//
// Writing and clearing are two steps: the stream is written without
// changing the database, and only a complete stream has its flags cleared.
// A download that fails part-way therefore leaves every flag in place.
#pragma once
#include "QX_DateTime.h"
#include "QX_Object.h"
#include "QX_Path.h"
#include "QX_Schema.h"
#include "QX_Seam.h"

#include <cstdint>
#include <functional>
#include <vector>

class AP_OutputStream;
class AP_TfrEntry;
class QX_Record;
class QX_Recordset;
class QX_SchemaTable;
class QX_Status;

class AP_SvrSyncUsrToPda : public QX_Object {
 public:
  // out may be null when only SetupRefreshAll or SyncUsrToPdaFile is used.
  AP_SvrSyncUsrToPda(const QX_Schema& usrSchema, const QX_Schema& pdaSchema, const QX_Path& usrDbPath,
                     AP_OutputStream* out);

  // Writes the download to the output stream, then clears what it served.
  void SyncUsrToPda(QX_Status& status);
  // The download as a file: written beside the target under a temporary
  // name, put in place by a rename, and only then the served flags cleared
  // in one cache-use scope together with whatever alsoCommit changes (the
  // caller's transfer state), so that they reach the database as one
  // change. On a failure before the rename the target is untouched; on a
  // later one the database keeps every flag and the caller's old state, and
  // the next download is a superset of the one in place.
  void SyncUsrToPdaFile(QX_Status& status, const QX_Path& target,
                        const std::function<void(QX_Status&)>& alsoCommit);
  // Marks every record of the user database to be sent again as new.
  void SetupRefreshAll(QX_Status& status);

  // The stream only; nothing in the database changes.
  void WriteEntries(QX_Status& status);
  // Clears the flags of what WriteEntries sent. A record whose flags changed
  // since it was sent keeps them, so that the next download carries it.
  void ClearSentFlags(QX_Status& status);

  void WriteTable(QX_Status& status, QX_SchemaTable* usrTable, QX_SchemaTable* pdaTable);
  // The entry of one user record (its flags as the header gives them).
  void WriteRecord(QX_Status& status, QX_SchemaTable* pdaTable, QX_Record& usrRecord, int32_t headerFlags,
                   AP_TfrEntry& entry);

  // The clock that stamps the user's last sync (local time). A device
  // sync's connection thread reads it.
  typedef QX_DateTime (*ClockFn)();
  static QX_AtomicSeam<ClockFn> sNow;

 private:
  struct Sent {
    int32_t tableId;
    uint32_t uniqueId;
    int32_t syncFlags;  // as stored when it was sent
  };
  struct HostAddress {
    QX_String local, remote, port;
  };

  // What the settings record says to the device besides its fields.
  void StampUserConfig(QX_Record& record, const HostAddress& host, QX_DateTime now);
  void ClearTable(QX_Status& status, QX_SchemaTable* usrTable, size_t& next);
  void RefreshTable(QX_Status& status, QX_SchemaTable* usrTable);

  const QX_Schema& mUsrSchema;
  const QX_Schema& mPdaSchema;
  QX_Path mUsrDbPath;
  AP_OutputStream* mOut;
  std::vector<Sent> mSent;
  // The settings record as it was sent.
  HostAddress mHost;
  QX_DateTime mSyncTime;
};
