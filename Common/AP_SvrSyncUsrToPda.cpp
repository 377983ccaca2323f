#include "AP_SvrSyncUsrToPda.h"

#include "AP_ControlFieldIds.h"
#include "AP_DbUtility.h"
#include "AP_FieldNames.h"
#include "AP_FileOutputStream.h"
#include "AP_RecordCopy.h"
#include "AP_RegistryKey.h"
#include "AP_SyncUtility.h"
#include "AP_TableIds.h"
#include "AP_TfrEntry.h"
#include "QX_Db.h"
#include "QX_DbCacheUse.h"
#include "QX_DbTable.h"
#include "QX_FieldValue.h"
#include "QX_File.h"
#include "QX_Log.h"
#include "QX_Record.h"
#include "QX_Recordset.h"
#include "QX_Registry.h"
#include "QX_SchemaField.h"
#include "QX_SchemaTable.h"
#include "QX_StringUtility.h"

using namespace AP_FieldId;

namespace {

// What the device acts on is in the entry's header; the body keeps the rest.
const int32_t kBodyFlagsMask = 0x78;

// The field of the table, made in the record when it lacks it; null when the
// table has no such field (a device table lacks some desktop fields).
QX_FieldValue* FieldOf(const QX_SchemaTable* table, QX_Record& record, int32_t id) {
  const QX_SchemaField* field = table->FindField(id);
  return field ? record.FieldBySchemaField(field, true) : nullptr;
}

QX_FieldValue* FieldOf(const QX_SchemaTable* table, QX_Record& record, const char* name) {
  const QX_SchemaField* field = table->FindFieldByName(name);
  return field ? record.FieldBySchemaField(field, true) : nullptr;
}

// How many of the desktop's three wishes (add, update, delete) the record
// carries.
int32_t DesktopActions(int32_t flags) {
  return ((flags & SF_USR_NEW) != 0) + ((flags & SF_USR_MOD) != 0) + ((flags & SF_HST_DEL) != 0);
}

// The flags a sent record keeps: a device-made transaction that the device
// keeps open stays marked, so that its next upload replaces it.
int32_t FlagsAfterSending(int32_t flags) {
  const int32_t keep = SF_PDA_NEW | SF_PDA_TXN_DEL;
  return (flags & keep) == keep ? keep : 0;
}

}  // namespace

QX_AtomicSeam<AP_SvrSyncUsrToPda::ClockFn> AP_SvrSyncUsrToPda::sNow{QXU_TimeNow};

AP_SvrSyncUsrToPda::AP_SvrSyncUsrToPda(const QX_Schema& usrSchema, const QX_Schema& pdaSchema, const QX_Path& usrDbPath,
                                       AP_OutputStream* out)
    : mUsrSchema(usrSchema), mPdaSchema(pdaSchema), mUsrDbPath(usrDbPath), mOut(out) {}

void AP_SvrSyncUsrToPda::SyncUsrToPda(QX_Status& status) {
  // Writing the entries and clearing their flags walk the same tables.
  const QX_Ref<QX_Db> keptOpen = RS_KeepDbOpen(status, mUsrDbPath);
  WriteEntries(status);
  ClearSentFlags(status);
}

void AP_SvrSyncUsrToPda::SyncUsrToPdaFile(QX_Status& status, const QX_Path& target,
                                          const std::function<void(QX_Status&)>& alsoCommit) {
  if (!status.Ok()) return;
  // The entries, the caller's part and the clearing of flags use one open
  // of the user database.
  const QX_Ref<QX_Db> keptOpen = RS_KeepDbOpen(status, mUsrDbPath);
  const QX_Path temporary(target.GetString() + ".tmp");
  AP_FileOutputStream file(temporary);
  AP_OutputStream* const given = mOut;
  mOut = &file;
  file.Open(status);
  WriteEntries(status);
  file.Close(status);
  mOut = given;
  QXU_FileMove(status, temporary, target);
  if (!status.Ok()) {
    QX_Status ignored;
    QXU_FileDelete(ignored, temporary);
    return;
  }
  // The caller's part goes first: when it fails before it changed anything,
  // no flag is cleared either. A failed write inside the scope discards the
  // whole scope, so the flags and the caller's state reach the database
  // together or not at all.
  QX_DbCacheUse scope(QX_DbCacheUse::Kind::kDefer, status);
  if (alsoCommit) alsoCommit(status);
  ClearSentFlags(status);
  scope.End(status);
}

void AP_SvrSyncUsrToPda::WriteEntries(QX_Status& status) {
  if (!status.Ok()) return;
  QXU_Log("SyncUsrToPda() using db: '%s'", mUsrDbPath.c_str());
  mSent.clear();
  mHost.local = QX_Registry(AP_REGISTRY_KEY).GetString(status, "Server_HostLocalAddr", "");
  mHost.remote = QX_Registry(AP_REGISTRY_KEY).GetString(status, "Server_HostRemoteAddr", "");
  mHost.port = QX_Registry(AP_REGISTRY_KEY).GetString(status, "Server_HostPort", "");
  mSyncTime = sNow();
  // The walk reads one state of the file; nothing is written here.
  QX_DbCacheUse scope(QX_DbCacheUse::Kind::kDefer, status);
  QX_SchemaTableIter pdaIt = mPdaSchema.TableIter();
  for (QX_SchemaTableIter usrIt = mUsrSchema.TableIter(); !usrIt.Eof() && status.Ok(); usrIt.Next(), pdaIt.Next()) {
    QX_SchemaTable* usrTable = usrIt.Current();
    QX_SchemaTable* pdaTable = pdaIt.Current();
    if (!pdaTable || pdaTable->Id() != usrTable->Id()) {
      status.SetDesc(QXU_Format("*** The device schema has no table '%s' where the user schema has it ***",
                                usrTable->Name().c_str()));
      return;
    }
    const int32_t id = usrTable->Id();
    if (id == AP_TableId::kControl || id == AP_TableId::kTfrState || id == AP_TableId::kTfrData ||
        id == AP_TableId::kDbCheck)
      continue;
    WriteTable(status, usrTable, pdaTable);
  }
  scope.End(status);
}

void AP_SvrSyncUsrToPda::WriteTable(QX_Status& status, QX_SchemaTable* usrTable, QX_SchemaTable* pdaTable) {
  QX_Ref<QX_Recordset> rs;
  RS_RsForTable(rs, status, mUsrDbPath, usrTable, -1);
  if (!status.Ok() || rs->Count(status) == 0) return;
  const bool settings = usrTable->Id() == AP_TableId::kUserConfig;
  AP_TfrEntry entry(AP_TfrEntry::kUsrToPda);
  for (rs->MoveFirst(status); status.Ok() && !rs->Bof() && !rs->Eof(); rs->MoveNext(status)) {
    QX_Record& record = *rs->GetRecord();
    const int32_t flags = GetSyncFlags(record);
    if (settings) {
      // The stored record changes only once the download is complete.
      QX_Ref<QX_Record> stamped(QX_NEW QX_Record());
      CopyFieldsById(usrTable, record, *stamped);
      StampUserConfig(*stamped, mHost, mSyncTime);
      WriteRecord(status, pdaTable, *stamped, (flags & SF_USR_NEW) ? flags : SF_USR_MOD, entry);
    } else {
      const int32_t actions = DesktopActions(flags);
      if (actions == 0) continue;
      if (actions > 1) {
        // The merges never leave such a record; sending one of the wishes
        // would lose the others.
        QXU_Log("*** '%s' record RecId(%ld) has SyncFlags 0x%02lx: more than one change for the device; not sent ***",
                usrTable->Name().c_str(), static_cast<long>(GetRecId(record)), static_cast<unsigned long>(flags));
        continue;
      }
      WriteRecord(status, pdaTable, record, flags, entry);
    }
    if (status.Ok()) mSent.push_back({usrTable->Id(), QX_DbTable::GetUniqueId(&record), flags});
  }
}

void AP_SvrSyncUsrToPda::WriteRecord(QX_Status& status, QX_SchemaTable* pdaTable, QX_Record& usrRecord,
                                     int32_t headerFlags, AP_TfrEntry& entry) {
  // Every device field first at its default: the ones the user table lacks
  // keep it.
  QX_Ref<QX_Record> pdaRecord(QX_NEW QX_Record());
  for (QX_SchemaFieldIter it = pdaTable->FieldIter(); !it.Eof(); it.Next())
    pdaRecord->FieldBySchemaField(it.Current(), true);
  CopyFieldsById(pdaTable, usrRecord, *pdaRecord);
  SetSyncFlags(*pdaRecord, headerFlags & kBodyFlagsMask, ~0);
  entry.Write(status, *mOut, pdaTable->Id(), GetRecId(usrRecord), headerFlags, pdaTable, pdaRecord.Get());
}

void AP_SvrSyncUsrToPda::StampUserConfig(QX_Record& record, const HostAddress& host, QX_DateTime now) {
  const QX_SchemaTable* table = mUsrSchema.FindTable(AP_TableId::kUserConfig);
  if (QX_FieldValue* value = FieldOf(table, record, UserConfig::kLastDownloadDateTime)) value->SetInt32(now.GetTime());
  if (QX_FieldValue* value = FieldOf(table, record, FLD_Addr_Local)) value->SetString(host.local);
  if (QX_FieldValue* value = FieldOf(table, record, FLD_Addr_Remote)) value->SetString(host.remote);
  if (QX_FieldValue* value = FieldOf(table, record, FLD_Addr_Port)) value->SetString(host.port);
  // The device has the document changes once the download is written.
  for (int32_t id : UserConfig::kDocumentChangedFlags) {
    if (QX_FieldValue* value = FieldOf(table, record, id)) value->SetBool(false);
  }
}

void AP_SvrSyncUsrToPda::ClearSentFlags(QX_Status& status) {
  size_t next = 0;
  while (status.Ok() && next < mSent.size()) {
    QX_SchemaTable* usrTable = RS_SchemaTableForId(status, mUsrSchema, mSent[next].tableId);
    if (usrTable) ClearTable(status, usrTable, next);
  }
  if (status.Ok()) mSent.clear();
}

void AP_SvrSyncUsrToPda::ClearTable(QX_Status& status, QX_SchemaTable* usrTable, size_t& next) {
  QX_Ref<QX_Recordset> rs;
  RS_RsForTable(rs, status, mUsrDbPath, usrTable, -1);
  if (!status.Ok()) return;
  // The stored order is the order of unique ids, in which the records were
  // sent: one walk meets them all.
  rs->MoveFirst(status);
  for (; next < mSent.size() && mSent[next].tableId == usrTable->Id() && status.Ok(); ++next) {
    const Sent& sent = mSent[next];
    while (status.Ok() && !rs->Bof() && !rs->Eof() && QX_DbTable::GetUniqueId(rs->GetRecord()) < sent.uniqueId)
      rs->MoveNext(status);
    if (!status.Ok() || rs->Bof() || rs->Eof()) break;
    QX_Record& record = *rs->GetRecord();
    // A record gone or changed since it was sent is left as it is now: the
    // next download carries it again.
    if (QX_DbTable::GetUniqueId(&record) != sent.uniqueId || GetSyncFlags(record) != sent.syncFlags) continue;
    if (sent.tableId == AP_TableId::kUserConfig) {
      StampUserConfig(record, mHost, mSyncTime);
      SetSyncFlags(record, 0, ~0);
      rs->Update(status);
    } else if (sent.syncFlags & SF_HST_DEL) {
      if (!DeleteAndStay(status, *rs)) break;
    } else {
      SetSyncFlags(record, FlagsAfterSending(sent.syncFlags), ~0);
      rs->Update(status);
    }
  }
  // Whatever is left of the table's part was not met.
  while (next < mSent.size() && mSent[next].tableId == usrTable->Id()) ++next;
}

void AP_SvrSyncUsrToPda::SetupRefreshAll(QX_Status& status) {
  if (!status.Ok()) return;
  QXU_Log("Usr db setup for refresh all data to Pda.");
  const QX_Ref<QX_Db> keptOpen = RS_KeepDbOpen(status, mUsrDbPath);
  QX_DbCacheUse scope(QX_DbCacheUse::Kind::kDefer, status);
  for (QX_SchemaTableIter it = mUsrSchema.TableIter(); !it.Eof() && status.Ok(); it.Next()) {
    const int32_t id = it.Current()->Id();
    if (id == AP_TableId::kTfrState || id == AP_TableId::kTfrData || id == AP_TableId::kDbCheck ||
        id == AP_TableId::kInvAdjustment || id == AP_TableId::kInvAdjustmentLine)
      continue;
    RefreshTable(status, it.Current());
  }
  scope.End(status);
}

void AP_SvrSyncUsrToPda::RefreshTable(QX_Status& status, QX_SchemaTable* usrTable) {
  QX_Ref<QX_Recordset> rs;
  RS_RsForTable(rs, status, mUsrDbPath, usrTable, -1);
  if (!status.Ok()) return;
  rs->MoveFirst(status);
  if (usrTable->Id() == AP_TableId::kControl) {
    QX_FieldValue* slot = rs->Bof() || rs->Eof() ? nullptr : FieldOf(usrTable, *rs->GetRecord(), FLD_Pda_SlotId);
    if (!slot) return;
    slot->SetInt32(0);
    rs->Update(status);
    return;
  }
  const bool settings = usrTable->Id() == AP_TableId::kUserConfig;
  while (status.Ok() && !rs->Bof() && !rs->Eof()) {
    QX_Record& record = *rs->GetRecord();
    const int32_t flags = GetSyncFlags(record);
    if (flags & SF_HST_DEL) {
      if (!DeleteAndStay(status, *rs)) return;
      continue;
    }
    if (settings || !(flags & SF_USR_NEW)) {
      SetSyncFlags(record, SF_USR_NEW, SF_USR_MOD);
      if (QX_FieldValue* slot = FieldOf(usrTable, record, FLD_Pda_SlotId)) slot->SetInt32(0);
      rs->Update(status);
    }
    rs->MoveNext(status);
  }
}
