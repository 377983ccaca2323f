#include "AP_SvrSyncPdaToUsr.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "AP_ControlFieldIds.h"
#include "AP_DbUtility.h"
#include "AP_FieldNames.h"
#include "AP_FileInputStream.h"
#include "AP_PdaUpload.h"
#include "AP_PdaUsrConflict.h"
#include "AP_RecordCopy.h"
#include "AP_RegistryKey.h"
#include "AP_SyncUtility.h"
#include "AP_TableIds.h"
#include "AP_TfrEntry.h"
#include "QX_Db.h"
#include "QX_DbCacheUse.h"
#include "QX_DbUtility.h"
#include "QX_FieldTypes.h"
#include "QX_FieldValue.h"
#include "QX_File.h"
#include "QX_Log.h"
#include "QX_Registry.h"
#include "QX_Record.h"
#include "QX_Recordset.h"
#include "QX_SchemaField.h"
#include "QX_SchemaTable.h"
#include "QX_Status.h"
#include "QX_StringUtility.h"

using namespace AP_FieldId;

namespace {

// The transaction tables whose records the device may keep open, headers
// before their lines.
const int32_t kPendingTables[] = {7300, 7500, 7700, 7900, 8100, 8300, 8500, 8700};

bool IsPendingTable(int32_t tableId) {
  for (int32_t id : kPendingTables) {
    if (id == tableId) return true;
  }
  return false;
}

// The id of the user table's RecId index (an index's id is its field's).
int32_t RecIdIndex(QX_Status& status, QX_SchemaTable* usrTable) {
  const QX_SchemaField* recId = usrTable->FindFieldByName(FLD_RecId);
  if (!recId) status.SetDesc(QXU_Format("*** Table '%s' has no RecId ***", usrTable->Name().c_str()));
  return recId ? recId->Id() : -1;
}

// The user table ordered by RecId.
void OpenByRecId(QX_Ref<QX_Recordset>& rs, QX_Status& status, const QX_Path& db, QX_SchemaTable* usrTable) {
  const int32_t index = RecIdIndex(status, usrTable);
  if (status.Ok()) RS_RsForTable(rs, status, db, usrTable, index);
}

// The same for the check, which must leave the file as it is: null (the
// status Ok) when the file does not hold the table, which then holds no
// record; neither the file nor the table is made.
void OpenExistingByRecId(QX_Ref<QX_Recordset>& rs, QX_Status& status, QX_Db* db, const QX_Path& path,
                         const QX_Schema& usrSchema, QX_SchemaTable* usrTable) {
  rs = nullptr;
  int32_t hint = -1;
  const int32_t index = RecIdIndex(status, usrTable);
  if (status.Ok() && db && db->TableSlotFind(usrTable->Id(), hint))
    rs = RS_OpenTableWhere(status, usrSchema, usrTable->Id(), 0, 0, index, QX_DbDbTableCreate(path, false));
}

// The record's text with the first SyncFlags value told as the device's
// action.
QX_String DumpLine(const QX_SchemaTable* pdaTable, QX_Record& record) {
  QX_String fields;
  QX_DbUtility::RecordToText(fields, pdaTable, &record, true, false, '|');
  std::string text = fields.c_str();
  const std::string key = "SyncFlags(";
  const size_t start = text.find(key);
  if (start != std::string::npos) {
    const size_t from = start + key.size();
    const size_t end = text.find(')', from);
    const int32_t flags = GetSyncFlags(record);
    const char* action = (flags & SF_PDA_NEW)         ? "PDA_NEW"
                         : (flags & SF_PDA_MOD) ? "PDA_MOD"
                         : (flags & SF_PDA_DEL) ? "PDA_DEL"
                                                      : "";
    if (end != std::string::npos) text.replace(from, end - from, action);
  }
  return pdaTable->Name() + ": " + text.c_str();
}

}  // namespace

AP_SvrSyncPdaToUsr::AP_SvrSyncPdaToUsr(const QX_Schema& svrSchema, const QX_Schema& pdaSchema,
                                       const QX_Schema& usrSchema, const QX_String& userName, const QX_Path& uploadPath,
                                       const QX_Path& usrDbPath, int32_t conflictSetting, const QX_Path& adminDbPath,
                                       int32_t companyRecId, int32_t userRecId)
    : mSvrSchema(svrSchema),
      mPdaSchema(pdaSchema),
      mUsrSchema(usrSchema),
      mUserName(userName),
      mUploadPath(uploadPath),
      mUsrDbPath(usrDbPath),
      mConflictSetting(conflictSetting),
      mAdminDbPath(adminDbPath),
      mCompanyRecId(companyRecId),
      mUserRecId(userRecId) {}

QX_String AP_SvrSyncPdaToUsr::SafeFileName(const QX_String& name) {
  std::string safe = name.c_str();
  for (char& ch : safe) {
    if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7f || strchr("\\/:*?\"<>|", ch)) ch = '_';
  }
  return safe.c_str();
}

int64_t AP_SvrSyncPdaToUsr::MaxUploadBytes() {
  QX_Status status;
  const QX_String text = QX_Registry(AP_REGISTRY_KEY).GetString(status, kMaxUploadSetting, "");
  const int32_t fallback = static_cast<int32_t>(kMaxUploadMBDefault);
  const int64_t megabytes =
      status.Ok() && !text.IsEmpty() ? QX_Registry::Number(kMaxUploadSetting, text, fallback) : fallback;
  return (megabytes > 0 && megabytes <= kMaxUploadMBCeiling ? megabytes : kMaxUploadMBDefault) << 20;
}

void AP_SvrSyncPdaToUsr::SyncPdaToUsr(QX_Status& status) {
  mRefused = false;
  mConflicts.clear();
  if (!status.Ok()) return;
  QXU_Log("SyncPdaToUsr() using db: '%s'", mUsrDbPath.c_str());
  CheckSize(status);
  if (status.Ok()) BuildHumanReadableFile(status);
  if (!status.Ok()) return;
  // Held across the check and the apply, so that the file's structure is
  // read once; a missing file is made only for an upload that is taken.
  QX_Ref<QX_Db> keptOpen;
  if (QXU_FileExists(mUsrDbPath)) keptOpen = RS_KeepDbOpen(status, mUsrDbPath);
  Validate(status, keptOpen.Get());
  if (!status.Ok()) {
    QXU_Log("%s", status.Description().c_str());
    return;
  }
  if (!keptOpen.IsSet()) keptOpen = RS_KeepDbOpen(status, mUsrDbPath);
  AP_FileInputStream in(mUploadPath);
  in.Open(status);
  if (!status.Ok()) return;
  {
    QX_DbCacheUse scope(QX_DbCacheUse::Kind::kDefer);
    DeletePendingTxns(status);
    ApplyEntries(status, in);
    if (status.Ok()) {
      // A failure to write is rolled back by the scope's end itself.
      scope.End(status);
    } else {
      QX_Status rollback;
      scope.Abandon(rollback);
      if (!rollback.Ok())
        status.SetDesc(status.Description() + " What the upload stored could not be rolled back yet: " +
                       rollback.Description());
    }
  }
  if (!status.Ok()) {
    mConflicts.clear();
    status.SetDesc("The upload of '" + mUserName + "' was not applied: " + status.Description());
    QXU_Log("%s", status.Description().c_str());
    return;
  }
  // Each is tried: one failing does not hold the other back.
  QX_Status filed, reported;
  FileConflicts(filed);
  WriteDbCheckReport(reported);
  const QX_String applied = "The upload of '" + mUserName + "' was applied, but ";
  if (!filed.Ok()) status.SetDesc(applied + "its conflicts could not be filed: " + filed.Description());
  if (!reported.Ok())
    status.KeepFirstError(applied + "the device's check report could not be written: " + reported.Description());
  if (!status.Ok()) QXU_Log("%s", status.Description().c_str());
}

void AP_SvrSyncPdaToUsr::CheckSize(QX_Status& status) {
  AP_FileInputStream in(mUploadPath);
  in.Open(status);
  if (!status.Ok()) return;
  const int64_t size = in.Size();
  const int64_t limit = MaxUploadBytes();
  if (size <= limit) return;
  mRefused = true;
  status.SetDesc(QXU_Format("The upload of '%s' was not applied: it holds %lld bytes, more than the %lld MB that "
                            "the setting '%s' allows.",
                            mUserName.c_str(), static_cast<long long>(size), static_cast<long long>(limit >> 20),
                            kMaxUploadSetting));
  QXU_Log("%s", status.Description().c_str());
}

bool AP_SvrSyncPdaToUsr::FindTables(QX_Status& status, int32_t tableId, QX_SchemaTable*& pdaTable,
                                    QX_SchemaTable*& usrTable) {
  pdaTable = mPdaSchema.FindTable(tableId);
  usrTable = mUsrSchema.FindTable(tableId);
  if (!pdaTable || !usrTable) {
    status.SetDesc(QXU_Format("SyncPdaToUsr() was unable to find SchemaTable matching SchemaTableId '%d'", tableId));
    return false;
  }
  // The device has no say over these: ids, transfer bookkeeping, layouts.
  if (tableId == AP_TableId::kControl || tableId == AP_TableId::kTfrState || tableId == AP_TableId::kTfrData ||
      tableId == AP_TableId::kPrintInfo) {
    status.SetDesc(QXU_Format("SyncPdaToUsr() refuses '%s' records from a device.", usrTable->Name().c_str()));
    return false;
  }
  return true;
}

void AP_SvrSyncPdaToUsr::Validate(QX_Status& status, QX_Db* usrDb) {
  AP_FileInputStream in(mUploadPath);
  in.Open(status);
  AP_TfrEntry entry(AP_TfrEntry::kPdaToUsr);
  QX_Ref<QX_Recordset> rs;
  QX_SchemaTable* pdaTable = nullptr;
  QX_SchemaTable* usrTable = nullptr;
  // The RecId and table of each new entry.
  NewRecIds newRecIds;
  while (entry.Read(status, in)) {
    if (!usrTable || usrTable->Id() != entry.TableId()) {
      if (!FindTables(status, entry.TableId(), pdaTable, usrTable)) break;
      OpenExistingByRecId(rs, status, usrDb, mUsrDbPath, mUsrSchema, usrTable);
      if (!status.Ok()) break;
    }
    QX_Ref<QX_Record> pdaRecord(QX_NEW QX_Record());
    if (!entry.DecodeRecord(status, pdaTable, pdaRecord.Get())) break;
    CheckTexts(status, usrTable, *pdaRecord);
    if (!status.Ok()) break;
    const bool isNew = (GetSyncFlags(*pdaRecord) & SF_PDA_NEW) != 0;
    if (isNew) {
      CheckNewRecId(status, rs.Get(), usrTable, *pdaRecord);
      newRecIds.emplace_back(GetRecId(*pdaRecord), usrTable->Id());
      continue;
    }
    if (!FindDesktopRecord(status, rs.Get(), pdaTable, *pdaRecord)) continue;
    if (IsPendingTable(usrTable->Id()) && (GetSyncFlags(*rs->GetRecord()) & SF_PDA_TXN_DEL)) {
      status.SetDesc(
          QXU_Format("The upload changes the '%s' record RecId(%ld), which the device keeps open and "
                     "must send as new.",
                     usrTable->Name().c_str(), static_cast<long>(GetRecId(*pdaRecord))));
      break;
    }
  }
  // Two new records under one RecId: the apply would take the second for
  // the device's earlier copy of the first and replace it.
  std::sort(newRecIds.begin(), newRecIds.end());
  for (size_t i = 1; status.Ok() && i < newRecIds.size(); ++i) {
    if (newRecIds[i].first != newRecIds[i - 1].first) continue;
    const QX_String first = mUsrSchema.FindTable(newRecIds[i - 1].second)->Name();
    const QX_String second = mUsrSchema.FindTable(newRecIds[i].second)->Name();
    status.SetDesc(first == second ? QXU_Format("The upload holds two new '%s' records with RecId(%ld).", first.c_str(),
                                                static_cast<long>(newRecIds[i].first))
                                   : QXU_Format("The upload holds a new '%s' record and a new '%s' record with "
                                                "RecId(%ld).",
                                                first.c_str(), second.c_str(), static_cast<long>(newRecIds[i].first)));
    mRefused = true;
  }
  if (status.Ok() && !newRecIds.empty()) CheckOtherTables(status, usrDb, newRecIds);
  if (!status.Ok()) status.SetDesc("The upload of '" + mUserName + "' was not applied: " + status.Description());
}

void AP_SvrSyncPdaToUsr::CheckNewRecId(QX_Status& status, QX_Recordset* rs, QX_SchemaTable* usrTable,
                                       QX_Record& pdaRecord) {
  const long recId = static_cast<long>(GetRecId(pdaRecord));
  if (usrTable->Id() == AP_TableId::kUserConfig) {
    status.SetDesc("SyncPdaToUsr() refuses a new 'UserConfig' record from a device.");
  } else if (recId <= 0) {
    status.SetDesc(QXU_Format("A new '%s' record from the device has RecId(%ld); record ids start at 1.",
                              usrTable->Name().c_str(), recId));
  } else if (rs && rs->FindRecId(status, recId) && !(GetSyncFlags(*rs->GetRecord()) & SF_PDA_NEW)) {
    // Record ids are unique in a file. Only a record the device made itself
    // (an earlier upload of it, or one kept open) may be replaced by its
    // new copy; another record of that id means the device's ids and the
    // desktop's have met, and its data waits until the user's data is
    // refreshed.
    status.SetDesc(QXU_Format("A new '%s' record from the device has RecId(%ld), which the desktop database "
                              "already holds for another record.",
                              usrTable->Name().c_str(), recId));
  }
  mRefused = !status.Ok();
}

void AP_SvrSyncPdaToUsr::CheckOtherTables(QX_Status& status, QX_Db* usrDb, const NewRecIds& newRecIds) {
  // Each table is asked only for the new RecIds between its lowest and its
  // highest: the device's ids mostly lie apart from most tables' ids.
  for (QX_SchemaTableIter it = mUsrSchema.TableIter(); status.Ok() && !it.Eof(); it.Next()) {
    QX_SchemaTable* table = it.Current();
    QX_Ref<QX_Recordset> rs;
    OpenExistingByRecId(rs, status, usrDb, mUsrDbPath, mUsrSchema, table);
    if (rs.IsSet()) rs->MoveFirst(status);
    if (!status.Ok() || !rs.IsSet() || rs->Bof() || rs->Eof()) continue;
    const int32_t lowest = GetRecId(*rs->GetRecord());
    rs->MoveLast(status);
    const int32_t highest = status.Ok() ? GetRecId(*rs->GetRecord()) : lowest;
    for (auto at = std::lower_bound(newRecIds.begin(), newRecIds.end(), std::make_pair(lowest, INT32_MIN));
         status.Ok() && at != newRecIds.end() && at->first <= highest; ++at) {
      if (at->second == table->Id() || !rs->FindRecId(status, at->first)) continue;
      // Unique across the tables too, whatever the other record's flags.
      status.SetDesc(QXU_Format("A new '%s' record from the device has RecId(%ld), which the desktop database "
                                "already holds for a '%s' record.",
                                mUsrSchema.FindTable(at->second)->Name().c_str(), static_cast<long>(at->first),
                                table->Name().c_str()));
      mRefused = true;
    }
  }
}

void AP_SvrSyncPdaToUsr::CheckTexts(QX_Status& status, QX_SchemaTable* usrTable, QX_Record& pdaRecord) {
  for (QX_RecordFieldIter it = pdaRecord.FieldIter(); status.Ok() && !it.Eof(); it.Next()) {
    const QX_FieldValue* value = it.Current();
    if (value->Type() != QXFT_STRING || !value->SchemaField()) continue;
    const QX_SchemaField* field = usrTable->FindField(value->SchemaField()->Id());
    if (!field || field->Type() != QXFT_STRING || field->Range() < 0) continue;
    const size_t length = strlen(value->TextChars());
    if (length <= static_cast<size_t>(field->Range())) continue;
    status.SetDesc(QXU_Format("The '%s' record RecId(%ld) from the device has %lu characters in its field '%s', "
                              "which holds at most %ld.",
                              usrTable->Name().c_str(), static_cast<long>(GetRecId(pdaRecord)),
                              static_cast<unsigned long>(length), field->Name().c_str(),
                              static_cast<long>(field->Range())));
    mRefused = true;
  }
}

bool AP_SvrSyncPdaToUsr::FindDesktopRecord(QX_Status& status, QX_Recordset* rs, QX_SchemaTable* pdaTable,
                                           QX_Record& pdaRecord) {
  if (rs && (rs->FindRecId(status, GetRecId(pdaRecord)) || !status.Ok())) return status.Ok();
  const QX_String text =
      QXU_Format("'%s' record not found in desktop database.  See log for detail.", pdaTable->Name().c_str());
  QX_String record;
  QX_DbUtility::RecordToText(record, pdaTable, &pdaRecord, true, false, ' ');
  QXU_Log("%s", text.c_str());
  QXU_Log("%s", record.c_str());
  status.SetDesc(text);
  return false;
}

void AP_SvrSyncPdaToUsr::ApplyEntries(QX_Status& status, AP_InputStream& in) {
  AP_TfrEntry entry(AP_TfrEntry::kPdaToUsr);
  QX_Ref<QX_Recordset> rs;
  QX_SchemaTable* pdaTable = nullptr;
  QX_SchemaTable* usrTable = nullptr;
  while (status.Ok() && entry.Read(status, in)) {
    if (!usrTable || usrTable->Id() != entry.TableId()) {
      if (!FindTables(status, entry.TableId(), pdaTable, usrTable)) return;
      OpenByRecId(rs, status, mUsrDbPath, usrTable);
      if (!status.Ok()) return;
      status.Progress(QXU_Format("Pda data received for '%s'.", usrTable->Name().c_str()).c_str(),
                      static_cast<int>(in.Tell()), static_cast<int>(in.Size()));
    }
    QX_Ref<QX_Record> pdaRecord(QX_NEW QX_Record());
    if (entry.DecodeRecord(status, pdaTable, pdaRecord.Get())) ApplyEntry(status, *rs, pdaTable, usrTable, *pdaRecord);
  }
}

void AP_SvrSyncPdaToUsr::ApplyEntry(QX_Status& status, QX_Recordset& rs, QX_SchemaTable* pdaTable,
                                    QX_SchemaTable* usrTable, QX_Record& pdaRecord) {
  const bool isNew = (GetSyncFlags(pdaRecord) & SF_PDA_NEW) != 0;
  int32_t desktopFlags = 0;
  if (isNew) {
    // An upload applied again after a failure finds its own new records:
    // they are replaced, not added twice.
    const bool held = rs.FindRecId(status, GetRecId(pdaRecord)) && (GetSyncFlags(*rs.GetRecord()) & SF_PDA_NEW);
    if (!held && status.Ok()) rs.AddNew(status);
  } else if (FindDesktopRecord(status, &rs, pdaTable, pdaRecord)) {
    desktopFlags = GetSyncFlags(*rs.GetRecord());
  }
  if (!status.Ok()) return;
  QX_Record& usrRecord = *rs.GetRecord();
  if (usrTable->Id() == AP_TableId::kUserConfig) {
    MergeUserConfigRecord(status, mUsrSchema, pdaRecord, usrRecord);
    rs.Update(status);
    return;
  }
  if (!isNew && desktopFlags == SF_USR_MOD && mConflictSetting != kPdaWins) {
    // Changed on both sides since the last download: the desktop's copy
    // stays; under manual resolution both go to the Conflicts page.
    if (mConflictSetting != kQuickBooksWins) KeepConflict(status, pdaTable, usrTable, usrRecord, pdaRecord);
    return;
  }
  CopyFieldsById(usrTable, pdaRecord, usrRecord);
  if (desktopFlags & SF_PDA_NEW) SetSyncFlags(usrRecord, desktopFlags, ~0);
  if (isNew) {
    if (QX_FieldValue* name =
            usrTable->FindFieldByName(FLD_UserName) ? usrRecord.FieldFind(FLD_UserName, true) : nullptr)
      name->SetString(mUserName);
    // A transaction the device keeps open comes again with its next
    // upload, which replaces it.
    if (IsKeptOpen(status, mUsrDbPath, mUsrSchema, usrTable, usrRecord))
      SetSyncFlags(usrRecord, SF_PDA_NEW | SF_PDA_TXN_DEL, ~0);
    else
      FixUpLineItemSyncFlags(usrTable, usrRecord);
    if (!status.Ok()) return;
  }
  rs.Update(status);
}

void AP_SvrSyncPdaToUsr::KeepConflict(QX_Status& status, QX_SchemaTable* pdaTable, QX_SchemaTable* usrTable,
                                      QX_Record& usrRecord, QX_Record& pdaRecord) {
  const int32_t recId = GetRecId(usrRecord);
  for (const Conflict& kept : mConflicts)
    if (kept.usrTable == usrTable && GetRecId(*kept.usrRecord) == recId) return;
  if (FindPdaUsrConflict(status, mSvrSchema, mAdminDbPath, usrTable->Id(), recId, mCompanyRecId, mUserRecId) ||
      !status.Ok())
    return;
  Conflict conflict{pdaTable, usrTable, QX_Ref<QX_Record>(QX_NEW QX_Record()), QX_Ref<QX_Record>(QX_NEW QX_Record())};
  CopyFieldsById(usrTable, usrRecord, *conflict.usrRecord);
  CopyFieldsById(pdaTable, pdaRecord, *conflict.pdaRecord);
  mConflicts.push_back(conflict);
}

void AP_SvrSyncPdaToUsr::FileConflicts(QX_Status& status) {
  if (mConflicts.empty()) return;
  std::vector<QX_String> notices;
  {
    QX_DbCacheUse scope(QX_DbCacheUse::Kind::kDefer, status);
    for (Conflict& conflict : mConflicts) {
      if (!status.Ok()) break;
      QX_String notice;
      AddPdaUsrConflict(status, mSvrSchema, conflict.usrTable, conflict.pdaTable, *conflict.usrRecord,
                        *conflict.pdaRecord, mAdminDbPath, mCompanyRecId, mUserRecId, notice);
      if (!notice.IsEmpty()) notices.push_back(notice);
    }
    mConflicts.clear();
  }
  // Told once the scope ended: while a box is up, the administration
  // database would be this scope's, and every other task would wait for it.
  if (status.Ok())
    for (const QX_String& notice : notices) TellPdaUsrConflict(notice);
}

void AP_SvrSyncPdaToUsr::BuildHumanReadableFile(QX_Status& status) {
  if (!status.Ok()) return;
  AP_FileInputStream in(mUploadPath);
  in.Open(status);
  QX_Path dumpPath = mUploadPath;
  dumpPath.SetExt("txt");
  QX_File dump(dumpPath, "w+b");
  dump.Open(status);
  if (!status.Ok()) return;
  AP_TfrEntry entry(AP_TfrEntry::kPdaToUsr);
  // An entry that cannot be read ends the dump with the reason; the check
  // that follows refuses the upload for it.
  QX_Status entryStatus;
  while (status.Ok() && entry.Read(entryStatus, in)) {
    QX_SchemaTable* pdaTable = mPdaSchema.FindTable(entry.TableId());
    if (!pdaTable) {
      entryStatus.SetDesc(QXU_Format(
          "BuildHumanReadableFile() was unable to find SchemaTable matching SchemaTableId '%d'", entry.TableId()));
      break;
    }
    QX_Ref<QX_Record> record(QX_NEW QX_Record());
    if (!entry.DecodeRecord(entryStatus, pdaTable, record.Get())) break;
    if (entry.TableId() == AP_TableId::kUserConfig) {
      const QX_SchemaField* nameField = pdaTable->FindField(UserConfig::kUserFilePath);
      QX_String value;
      if (nameField) record->FieldAsString(nameField, value);
      dump.WriteLine(status, ((nameField ? nameField->Name() : QX_String()) + "(" + value + ")").c_str());
    } else {
      dump.WriteLine(status, DumpLine(pdaTable, *record).c_str());
    }
  }
  if (!entryStatus.Ok()) dump.WriteLine(status, ("*** " + entryStatus.Description() + " ***").c_str());
}

void AP_SvrSyncPdaToUsr::DeletePendingTxns(QX_Status& status) {
  for (int32_t tableId : kPendingTables) {
    QX_Ref<QX_Recordset> rs;
    QX_SchemaTable* table = status.Ok() ? RS_SchemaTableForId(status, mUsrSchema, tableId) : nullptr;
    // A transaction kept open never reaches the company database, so it has
    // no company record id: in that index's order such records come first,
    // and the walk stops at the first record from the company instead of
    // reading the whole table.
    if (table) RS_UsrRsForSvrRecId(rs, status, mUsrDbPath, table, -1);
    if (!status.Ok()) return;
    rs->MoveFirst(status);
    while (status.Ok() && !rs->Bof() && !rs->Eof() && GetSvrRecId(*rs->GetRecord()) <= 0) {
      if (!(GetSyncFlags(*rs->GetRecord()) & SF_PDA_TXN_DEL)) {
        rs->MoveNext(status);
        continue;
      }
      const int32_t position = rs->CurrentIdx();
      rs->Delete(status);
      if (!status.Ok() || position >= rs->Count(status)) break;
      rs->Move(status, position);
    }
  }
}

void AP_SvrSyncPdaToUsr::WriteDbCheckReport(QX_Status& status) {
  QX_Ref<QX_Recordset> rs;
  QX_SchemaTable* table = status.Ok() ? RS_SchemaTableForId(status, mUsrSchema, AP_TableId::kDbCheck) : nullptr;
  if (table) RS_RsForTable(rs, status, mUsrDbPath, table, -1);
  if (!status.Ok() || rs->Count(status) == 0) return;
  const QX_Path reportPath =
      QX_Path(mUsrDbPath.GetDriveDir()) + ("MelvarDbCheckReport_Pda_" + SafeFileName(mUserName) + ".txt");
  QX_File report(reportPath, "w+b");
  report.Open(status);
  for (rs->MoveFirst(status); status.Ok() && !rs->Bof() && !rs->Eof(); rs->MoveNext(status))
    report.WriteLine(status, rs->GetFieldById(DbCheck::kName)->GetString().c_str());
  report.CloseDurably(status);
  // Rows whose report failed stay for the next one.
  if (!status.Ok()) return;
  QX_DbCacheUse scope(QX_DbCacheUse::Kind::kDefer, status);
  rs->DeleteAll(status);
}
