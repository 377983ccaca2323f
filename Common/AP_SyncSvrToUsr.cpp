/*
 * Brings one user's database up to date from the company database and the administration database.
 * SyncSvrToUsr opens the control record and both config rows, walks the two schemas in step and
 * sends each shared table through MergeTablePair, RunPass and MergeTable, a sorted merge of
 * company RecIds against the user's Svr_RecIds. References are copied as company keys and then
 * mapped to user keys, so the mapping has to follow each copy. The config recordsets stay
 * positioned on the user's rows for the whole run, while the two record finders live for a single
 * pass. FinishUserConfig comes last and needs all tables to have succeeded.
 */
#include "AP_SyncSvrToUsr.h"

#include "AP_ConflictRow.h"
#include "AP_ControlFieldIds.h"
#include "AP_DbUtility.h"
#include "AP_DefaultItemAccounts.h"
#include "AP_FieldNames.h"
#include "AP_ItemFieldIds.h"
#include "AP_ListFieldIds.h"
#include "AP_PdaUpload.h"
#include "AP_RecordFinder.h"
#include "AP_SvrToUsrFollowUp.h"
#include "AP_SvrToUsrTables.h"
#include "AP_SyncUtility.h"
#include "AP_TableIds.h"
#include "AP_TxnHistory.h"
#include "QX_DbCacheUse.h"
#include "QX_DbTable.h"
#include "QX_FieldTypes.h"
#include "QX_FieldValue.h"
#include "QX_Log.h"
#include "QX_Record.h"
#include "QX_SchemaField.h"
#include "QX_SchemaFieldSimple.h"
#include "QX_SchemaKey.h"
#include "QX_SchemaTable.h"

using namespace AP_FieldId;

namespace {

// Any other resolution value, 0 for instance, picks no winner: the merge then leaves the user
// record as it is and files a conflict row.
const int32_t kQuickBooksWins = 2;
const int32_t kDeviceWins = 1;
const int32_t kMergeStep = 2;

// Tables only one database kind holds, and the ones this stage leaves alone.
bool IsUsrOnlyTable(int32_t id) { return id == 280 || id == 290 || id == 600; }
bool IsSvrOnlyTable(int32_t id) { return id == 500 || id == 900 || id == 700; }
bool IsNotMergedTable(int32_t id) { return id == 100 || id == 300 || id == 7150 || id == 7200 || id == 8900; }

// Fields QuickBooks changes without a new EditSequence.
struct QuietFields {
  int32_t tableId;
  // Room for four ids and the closing 0. The 1900 row already uses all five places, so a longer
  // list needs a larger array, or the loop in MergeMatched would run past the end.
  int32_t fields[5];  // ended by 0
};
const QuietFields kQuietFields[] = {
    {2900, {Item::kBarcode, Item::kQuantityOnHand, 0}},
    {3500, {ItemNonInventory::kBarcode, 0}},
    {4900, {ItemService::kBarcode, 0}},
    {1900, {Customer::kBalance, Customer::kCreditLimit, Customer::kTotalBalance, Customer::kNotes, 0}},
    {6900, {Vendor::kBalance, 0}},
};

// UserConfig fields the copy into the user database leaves alone: the
// user database's own keys and flags, and the device's name and stamps.
bool IsKeptUserConfigField(int32_t id) {
  switch (id) {
    case UserConfig::kRecId:
    case UserConfig::kPdaSlotId:
    case UserConfig::kSvrRecId:
    case UserConfig::kSyncFlags:
    case UserConfig::kUserName:
    case UserConfig::kLastDownloadDateTime:
    case UserConfig::kPostProcReq:
      return true;
    default:
      return false;
  }
}

// PrintInfo fields.

// Copies one value when both records hold the field with one type and the
// values differ; true when it did.
bool CopyIfDiffers(QX_Record& from, QX_Record& to, int32_t field) {
  const QX_FieldValue* source = from.FieldById(field);
  QX_FieldValue* target = to.FieldById(field, true);
  // A missing field, a type difference or an equal value leaves the target untouched and returns
  // false, which lets callers skip the Update and the flag change.
  if (!source || !target || source->Type() != target->Type() || source->Compare(*target) == 0) return false;
  target->Assign(*source);
  return true;
}

// The reference's parent relation: the schema's, else the one the record's
// type names. False for the table's own key.
bool ParentOf(const QX_Schema& schema, QX_Record& record, const QX_SchemaKey& reference, QX_SchemaKey& parent) {
  if (!reference.mKeyField) return false;
  // Without a fixed parent in the schema the parent table depends on the record's own data, so the
  // answer can differ between two records of one table.
  if (!reference.mParentKey) return GetDerivedRefParent(schema, record, reference, parent);
  parent.mKeyField = reference.mParentKey->mKeyField;
  parent.mHostKeyField = reference.mParentKey->mHostKeyField;
  parent.mSchemaTable = reference.mParentKey->mSchemaTable;
  return parent.mKeyField && parent.mSchemaTable;
}

void LogAndFail(QX_Status& status, const QX_String& text) {
  // The detail goes to the log only. The status carries just a pointer to it, and failing the
  // status is what stops the callers.
  QXU_Log("Svr->Usr - %s", text.c_str());
  status.SetDesc("See log");
}

}  // namespace

// These values are placeholders. SyncSvrToUsr sets the resolution, user id and day, and
// OpenUserConfig sets the company id, before the merge reads them.
AP_SyncSvrToUsr::AP_SyncSvrToUsr(const QX_Schema& svrSchema, const QX_Schema& usrSchema)
    : mSvrSchema(svrSchema), mUsrSchema(usrSchema), mSyncResolution(0), mUserRecId(-1), mCompanyRecId(0), mToday(0) {}

AP_SyncSvrToUsr::~AP_SyncSvrToUsr() = default;

void AP_SyncSvrToUsr::SyncSvrToUsr(QX_Status& status, const QX_Path& adminDbPath, const QX_Path& svrDbPath,
                                   const QX_Path& usrDbPath, int32_t syncResolution, int32_t userRecId) {
  QXU_Log(
      "SyncSvrToUsr() entered with params:\n   AdmPath <%s>\n   SvrPath <%s>\n   UsrPath <%s>\n   ConflictFlag "
      "<%d>\n   UsrRecId     <%d>",
      adminDbPath.c_str(), svrDbPath.c_str(), usrDbPath.c_str(), syncResolution, userRecId);
  mAdminDbPath = adminDbPath;
  mSvrDbPath = svrDbPath;
  mUsrDbPath = usrDbPath;
  mSyncResolution = syncResolution;
  mUserRecId = userRecId;
  mToday = QXU_Today();

  QXU_Log("Svr->Usr - init ControlRec for Usr db.");
  // Opened before the config rows because OpenUserConfig may need a new RecId from it.
  mControlRec = QX_NEW AP_ControlRec(mUsrSchema);
  mControlRec->Open(status, mUsrDbPath);
  if (!status.Ok()) return;
  OpenUserConfig(status);
  if (!status.Ok()) return;
  // MayReceive tests customers against this filter, so it must be loaded from the user's
  // administration row before the table walk.
  mFilter.Load(*mAdminRs->GetRecord(), false);

  QX_Ref<QX_Recordset> customers;
  RS_RsForTable(customers, status, mUsrDbPath, RS_SchemaTableForId(status, mUsrSchema, 1900), -1);
  // Has to be read before the walk, which fills the customer table itself. An empty table 1900 is
  // what marks the user database as new.
  const bool newUserDb = status.Ok() && customers->Count(status) == 0;
  customers = nullptr;

  QX_SchemaTableIter svr = mSvrSchema.TableIter();
  QX_SchemaTableIter usr = mUsrSchema.TableIter();
  // Both schemas must list their shared tables in the same order. One-sided tables advance only
  // their own iterator: with svr at 500 and usr at 600, first 600 and then 500 is skipped, and the
  // two sides line up again. The walk ends with the company schema.
  while (status.Ok() && svr.Current()) {
    const int32_t svrId = svr.Current()->Id();
    // 0 stands for a user schema that has run out. Company-only tables can still be skipped then,
    // but a shared table counts as a mismatch.
    const int32_t usrId = usr.Current() ? usr.Current()->Id() : 0;
    if (usrId && IsUsrOnlyTable(usrId)) {
      usr.Next();
    } else if (IsSvrOnlyTable(svrId)) {
      svr.Next();
    } else if (svrId != usrId) {
      QXU_Log("Svr->Usr - table missmatch; svr<%d> usr<%d>", svrId, usrId);
      // Neither iterator moves here, so it is the failed status that ends the loop.
      status.SetDesc("See log");
    } else {
      if (svrId == AP_TableId::kPrintInfo) {
        // Print settings come from the administration database, so they bypass the merge with the
        // company database.
        CopyPrintInfo(status);
      } else if (!IsNotMergedTable(svrId)) {
        MergeTablePair(status, svr.Current(), usr.Current(), newUserDb);
      }
      svr.Next();
      usr.Next();
    }
  }
  // Left out after a failure, so the changed flags in the administration row stay set and the sync
  // stamp stays old for the next run.
  if (status.Ok()) FinishUserConfig(status);
}

// Leaves mAdminRs on the row of mUserRecId and mUsrRs on its first row. Later methods call
// GetRecord on both without searching again, so nothing in between may move them.
void AP_SyncSvrToUsr::OpenUserConfig(QX_Status& status) {
  QX_SchemaTable* adminTable = RS_SchemaTableForId(status, mSvrSchema, AP_TableId::kUserConfig);
  QX_SchemaTable* usrTable = status.Ok() ? RS_SchemaTableForId(status, mUsrSchema, AP_TableId::kUserConfig) : nullptr;
  if (!status.Ok()) return;
  RS_RsForTable(mAdminRs, status, mAdminDbPath, adminTable, adminTable->FieldIter().Current()->Id());
  if (status.Ok()) RS_RsForTable(mUsrRs, status, mUsrDbPath, usrTable, usrTable->FieldIter().Current()->Id());
  if (!status.Ok()) return;
  QXU_Log("Svr->Usr - Opening user config records.");
  const bool found = mAdminRs->FindRecId(status, mUserRecId);
  if (!status.Ok()) return;
  if (!found) {
    LogAndFail(status, QXU_Format("*** user RecId(%d) is not in the administration database ***", mUserRecId));
    return;
  }
  const int32_t count = mUsrRs->Count(status);
  // A user database without a config row gets one here, since the follow-up and FinishUserConfig
  // both write into an existing row.
  if (status.Ok() && count == 0) {
    QXU_Log("Svr->Usr - Creating NEW UserConfig record in User db.");
    const int32_t recId = mControlRec->NextRecId(status);
    if (status.Ok()) mUsrRs->AddNew(status);
    if (!status.Ok()) return;
    QX_Record& row = *mUsrRs->GetEditRecord();
    row.FieldFind(FLD_RecId, true)->SetInt32(recId);
    SetSyncFlags(row, SF_USR_NEW, ~0);
    mUsrRs->Update(status);
  }
  if (status.Ok()) mUsrRs->MoveFirst(status);
  if (!status.Ok()) return;
  // Needed for the key of conflict rows and, at the end, to find the company's own row.
  mCompanyRecId = GetInt32Field(*mAdminRs->GetRecord(), UserConfig::kUserCompanyRecId);
}

void AP_SyncSvrToUsr::MergeTablePair(QX_Status& status, QX_SchemaTable* svrTable, QX_SchemaTable* usrTable,
                                     bool newUserDb) {
  // A new user database gets list records whose parent sorts after them
  // (a job before its customer) at a further pass.
  const int32_t passes = newUserDb && IsListIdTable(svrTable) ? 4 : 1;
  // Say job 5 has parent 9, which has parent 12. Pass one refuses 5 and 9 and adds 12, pass two
  // adds 9, and pass three adds 5. Equal row counts end the loop early; records the user may not
  // receive keep the counts apart, and then all four passes run.
  for (int32_t pass = 0; pass < passes && status.Ok(); ++pass) {
    if (RunPass(status, svrTable, usrTable)) break;
  }
}

bool AP_SyncSvrToUsr::RunPass(QX_Status& status, QX_SchemaTable* svrTable, QX_SchemaTable* usrTable) {
  bool settled = false;
  // The deferred cache spans the whole pass and is ended only after the inner block has let go of
  // its recordsets and finders.
  QX_DbCacheUse cacheUse(QX_DbCacheUse::Kind::kDefer, status);
  {
    QX_Ref<QX_Recordset> svr, usr;
    // The company side is ordered by the table's first field and the user side is opened for
    // Svr_RecId order. The merge compares the two keys and depends on both rising.
    RS_RsForTable(svr, status, mSvrDbPath, svrTable, svrTable->FieldIter().Current()->Id());
    if (status.Ok()) RS_UsrRsForSvrRecId(usr, status, mUsrDbPath, usrTable, -1);
    // Fresh finders for each pass serve the parent lookups in IsPresent and MapParentKey, which
    // must not move the recordsets being walked.
    mSvrFinder.reset(new AP_RecordFinder(mSvrDbPath));
    mUsrFinder.reset(new AP_RecordFinder(mUsrDbPath));
    if (status.Ok()) MergeTable(status, *svr, *usr);
    // The merge leaves both recordsets wherever its walk or lookups ended, so they are rewound for
    // the follow-up.
    if (status.Ok()) svr->MoveFirst(status);
    if (status.Ok()) usr->MoveFirst(status);
    if (status.Ok()) {
      AP_SvrToUsrFollowUp followUp(mUsrSchema, mUsrDbPath, *mAdminRs->GetRecord(), *mUsrRs->GetRecord(), mToday);
      followUp.FollowUpTable(status, svrTable->Id(), *svr, *usr);
    }
    // The follow-up was handed this config row, so anything it set there is saved with the pass.
    if (status.Ok()) mUsrRs->Update(status);
    if (status.Ok()) {
      const int32_t svrCount = svr->Count(status);
      // Equal counts are taken to mean that no company record is still waiting for its parent. On
      // an error the result stays false.
      settled = status.Ok() && svrCount == usr->Count(status);
    }
    mSvrFinder.reset();
    mUsrFinder.reset();
  }
  // The cache is ended even after a failed pass, into a status of its own, so that the first error
  // is the one reported.
  QX_Status ended;
  cacheUse.End(ended);
  status.KeepFirstError(ended);
  return settled;
}

// With company RecIds 1, 2, 4 and user keys 0, 2, 3, the walk steps over 0, adds 1, merges 2,
// settles 3 as gone and adds 4 in the loop after it. Equal keys merge, a lower company key is an
// addition, and a higher one means the user record lost its counterpart.
void AP_SyncSvrToUsr::MergeTable(QX_Status& status, QX_Recordset& svr, QX_Recordset& usr) {
  svr.MoveFirst(status);
  if (status.Ok()) usr.MoveFirst(status);
  if (!status.Ok()) return;
  // Noted before the walk, because afterwards a recordset that has run out looks the same as one
  // that was empty from the start.
  const bool svrEmpty = !IsOnRecord(svr);
  const bool usrEmpty = !IsOnRecord(usr);
  const QX_SchemaTable* usrTable = usr.SchemaTable();
  // Company RecIds of records with a reference that could not be mapped yet. FixUpReferences tries
  // them again when the walk is over.
  std::vector<int32_t> collected;
  // The Svr_RecIds of device changes that go to QuickBooks again as new
  // records, once the walk no longer needs the records' order.
  std::vector<int32_t> resent;

  // A new user record from the company record at svr's position; true
  // when the user receives it.
  auto addFromCompany = [&]() {
    usr.AddNew(status);
    if (!status.Ok()) return false;
    // This is the company RecId, not the new row's own one; -1 means the user may not have the
    // record or an error occurred.
    const int32_t recId = AddFromCompany(status, usrTable, *svr.GetRecord(), *usr.GetEditRecord());
    bool changed = false;
    // AddFromCompany must run first: it fills the reference fields with company keys, which are
    // then replaced by user keys.
    const bool mapped = recId != -1 && MapReferences(status, *svr.GetRecord(), *usr.GetEditRecord(), changed);
    if (recId == -1 || !status.Ok()) {
      // The half-filled row is dropped under a separate status, so a refusal does not stop the
      // merge and a real error is not overwritten.
      QX_Status dropped;
      usr.CancelNew(dropped);
      return false;
    }
    usr.Update(status);
    if (!status.Ok()) return false;
    if (!mapped) collected.push_back(recId);
    return true;
  };

  while (status.Ok() && IsOnRecord(svr) && IsOnRecord(usr)) {
    QX_Record& usrRecord = *usr.GetRecord();
    const int32_t svrRecId = GetRecId(*svr.GetRecord());
    const int32_t usrKey = GetSvrRecId(usrRecord);
    if (usrKey == 0) {
      // Made on the device; the company database does not have it yet.
      usr.MoveNext(status);
    } else if (svrRecId == usrKey) {
      // MergeMatched does not move either side and leaves Svr_RecId as it was, so both can simply
      // step on afterwards.
      MergeMatched(status, usr, *svr.GetRecord(), collected);
      if (status.Ok()) svr.MoveNext(status);
      if (status.Ok()) usr.MoveNext(status);
    } else if (svrRecId < usrKey) {
      // The new record sorts before the user record, which moves one on.
      const int32_t position = usr.CurrentIdx();
      const bool added = addFromCompany();
      // Starting from position 3, an added record puts the same user record at 4, while a refused
      // one leaves it at 3. Without the distinction the walk would skip a user record or meet the
      // new one.
      if (status.Ok()) usr.Move(status, added ? position + 1 : position);
      if (status.Ok()) svr.MoveNext(status);
    } else {
      // The company record is gone.
      const int32_t flags = GetSyncFlags(usrRecord);
      // Already marked as leaving the device and with no newer change on it, so there is nothing
      // left to settle.
      if ((flags & SF_HST_DEL) && !(flags & (SF_USR_NEW | SF_USR_MOD | SF_PDA_MOD))) {
        usr.MoveNext(status);
      } else if (!SettleGone(status, usr, resent)) {
        // False means an error or no user record left; the checks and loops below deal with
        // either.
        break;
      }
    }
  }
  if (!status.Ok()) return;

  bool addedAtEnd = false;
  // Company RecIds beyond the last user key are appended here, without any need to restore a
  // position.
  while (status.Ok() && !svrEmpty && IsOnRecord(svr)) {
    addedAtEnd = addFromCompany() || addedAtEnd;
    if (status.Ok()) svr.MoveNext(status);
  }
  if (!status.Ok()) return;
  // This covers the opposite case, in which the company side ran out first. After an addition the
  // position in usr no longer marks leftover records, so the walk must not start from there.
  if (!addedAtEnd && !usrEmpty) {
    while (status.Ok() && IsOnRecord(usr)) {
      const int32_t flags = GetSyncFlags(*usr.GetRecord());
      if (GetSvrRecId(*usr.GetRecord()) == 0 ||
          ((flags & SF_HST_DEL) && !(flags & (SF_USR_NEW | SF_USR_MOD | SF_PDA_MOD)))) {
        usr.MoveNext(status);
      } else if (!SettleGone(status, usr, resent)) {
        break;
      }
    }
  }
  // The lookups move both recordsets, so this has to wait until the walk is done. It also precedes
  // the resends, which set to 0 the Svr_RecId it searches by.
  if (status.Ok()) FixUpReferences(status, svr, usr, collected);
  for (size_t i = 0; i < resent.size() && status.Ok(); ++i) ResendAsNew(status, usr, resent[i]);
}

// Callers do not move usr afterwards, so each branch has to leave it on the next record to look
// at. The result is false when there is none or something failed.
bool AP_SyncSvrToUsr::SettleGone(QX_Status& status, QX_Recordset& usr, std::vector<int32_t>& resent) {
  QX_Record& usrRecord = *usr.GetRecord();
  const int32_t flags = GetSyncFlags(usrRecord);
  // Only a pending device edit is worth keeping. With no such edit, with a record still flagged
  // SF_USR_NEW, or when QuickBooks wins, the record is taken off the device.
  if (!(flags & SF_PDA_MOD) || (flags & SF_USR_NEW) || mSyncResolution == kQuickBooksWins)
    return TakeOffDevice(status, usr, SF_HST_DEL, SF_USR_MOD | SF_PDA_MOD);
  if (mSyncResolution == kDeviceWins)
    resent.push_back(GetSvrRecId(usrRecord));
  else
    AddSvrUsrConflict(status, nullptr, usr.SchemaTable(), nullptr, usrRecord);
  if (status.Ok()) usr.MoveNext(status);
  return status.Ok() && IsOnRecord(usr);
}

void AP_SyncSvrToUsr::ResendAsNew(QX_Status& status, QX_Recordset& usr, int32_t svrRecId) {
  QX_Ref<QX_FieldValue> key(QX_NEW QX_FieldValue(usr.SchemaTable()->FindFieldByName(FLD_Svr_RecId), svrRecId));
  const bool found = usr.Find(status, key.Get());
  // A record that can no longer be found is passed over without an error.
  if (!status.Ok() || !found) return;
  QX_Record& usrRecord = *usr.GetRecord();
  // With key 0 the record counts as made on the device, so later merges step over it instead of
  // treating it as gone again.
  usrRecord.FieldFind(FLD_Svr_RecId, true)->SetInt32(0);
  SetSyncFlags(usrRecord, SF_PDA_NEW, SF_PDA_MOD | SF_USR_MOD | SF_HST_DEL);
  usr.Update(status);
}

// A differing EditSequence means a QuickBooks edit, and the flags then decide between refresh,
// device change and conflict. With equal sequences only the quiet fields are compared.
void AP_SyncSvrToUsr::MergeMatched(QX_Status& status, QX_Recordset& usr, QX_Record& svrRecord,
                                   std::vector<int32_t>& collected) {
  QX_Record& usrRecord = *usr.GetRecord();
  const QX_SchemaTable* usrTable = usr.SchemaTable();
  const int32_t tableId = usrTable->Id();
  const int32_t flags = GetSyncFlags(usrRecord);
  const bool changedInQuickBooks = !(GetEditSequence(svrRecord) == GetEditSequence(usrRecord)) ||
                                   (tableId == AP_TableId::kCompanyData && CompanyDataDiffers(svrRecord, usrRecord));
  if (changedInQuickBooks) {
    // On its way off the device: a refresh would send it again.
    if (flags & SF_HST_DEL) return;
    // The flags are compared as whole values. SF_USR_MOD alone allows the refresh, but SF_USR_MOD
    // together with SF_PDA_MOD equals none of these and goes on to the resolution setting.
    if (flags == 0 || flags == SF_USR_NEW || flags == SF_USR_MOD || mSyncResolution == kQuickBooksWins) {
      RefreshFromCompany(usrTable, svrRecord, usrRecord);
      bool changed = false;
      // The refresh has just put company keys into the reference fields, so they must be mapped
      // before the Update. The changed result is not needed, since the row is written anyway.
      if (!MapReferences(status, svrRecord, usrRecord, changed) && status.Ok()) collected.push_back(GetRecId(svrRecord));
      if (status.Ok()) usr.Update(status);
    } else if (mSyncResolution == kDeviceWins) {
      // The device change goes to QuickBooks over the newer edit.
      usrRecord.FieldFind(FLD_EditSequence, true)->SetString(GetEditSequence(svrRecord));
      // Only the sequence was taken over; the device's values and flags stay. On the next run the
      // sequences match, and the edit no longer looks outdated.
      usr.Update(status);
    } else {
      QX_SchemaTable* svrTable = RS_SchemaTableForId(status, mSvrSchema, tableId);
      if (svrTable) AddSvrUsrConflict(status, svrTable, usrTable, &svrRecord, usrRecord);
    }
    return;
  }
  // For example, a customer balance going from 100 to 150 under the same EditSequence is picked up
  // here and nowhere else.
  bool changed = false;
  for (const QuietFields& quiet : kQuietFields) {
    if (quiet.tableId != tableId) continue;
    for (const int32_t* field = quiet.fields; *field; ++field) {
      // A hidden field is skipped, as copying it would bring back a value that ClearHiddenFields
      // had emptied.
      if (!IsHiddenField(tableId, *field)) changed = CopyIfDiffers(svrRecord, usrRecord, *field) || changed;
    }
  }
  if (!changed) return;
  // A record flagged new or on its way off keeps its flags; the copied value is stored all the
  // same.
  if (!(flags & (SF_USR_NEW | SF_HST_DEL))) SetSyncFlags(usrRecord, SF_USR_MOD, 0);
  usr.Update(status);
}

// The user schema decides which fields are copied. Reference fields receive the company's keys, so
// MapReferences has to follow before the row is written.
void AP_SyncSvrToUsr::CopyFromCompany(const QX_SchemaTable* usrTable, QX_Record& svrRecord, QX_Record& usrRecord) {
  for (QX_SchemaFieldIter it = usrTable->FieldIter(); it.Current(); it.Next()) {
    const QX_SchemaField* field = it.Current();
    // RecId and the sync flags belong to the user database; company values would break its own
    // numbering and the state of its records.
    if (field->Name() == FLD_SyncFlags || field->Name() == FLD_RecId) continue;
    const QX_FieldValue* source = svrRecord.FieldById(field->Id());
    if (!source || source->Type() != field->Type()) continue;
    if (QX_FieldValue* target = usrRecord.FieldBySchemaField(field, true)) target->Assign(*source);
  }
}

void AP_SyncSvrToUsr::RefreshFromCompany(const QX_SchemaTable* usrTable, QX_Record& svrRecord,
                                         QX_Record& usrRecord) {
  CopyFromCompany(usrTable, svrRecord, usrRecord);
  // The copy has just filled these fields again, so they are emptied before the row can be stored.
  ClearHiddenFields(usrTable->Id(), usrRecord);
  // A record still flagged new keeps that flag instead of being marked as a change.
  if (!(GetSyncFlags(usrRecord) & SF_USR_NEW)) SetSyncFlags(usrRecord, SF_USR_MOD, 0);
}

int32_t AP_SyncSvrToUsr::AddFromCompany(QX_Status& status, const QX_SchemaTable* usrTable, QX_Record& svrRecord,
                                        QX_Record& usrRecord) {
  CopyFromCompany(usrTable, svrRecord, usrRecord);
  const int32_t svrRecId = GetRecId(svrRecord);
  usrRecord.FieldFind(FLD_Svr_RecId, true)->SetInt32(svrRecId);
  // Tested before a RecId is drawn, so refused records use up no numbers. The test also empties
  // hidden fields of list records it accepts.
  if (!MayReceive(status, usrTable, svrRecord, usrRecord)) return -1;
  SetSyncFlags(usrRecord, SF_USR_NEW, ~0);
  const int32_t recId = mControlRec->NextRecId(status);
  if (!status.Ok()) return -1;
  usrRecord.FieldFind(FLD_RecId, true)->SetInt32(recId);
  return svrRecId;
}

bool AP_SyncSvrToUsr::CompanyDataDiffers(QX_Record& svrRecord, QX_Record& usrRecord) {
  for (QX_RecordFieldIter it = usrRecord.FieldIter(); it.Current(); it.Next()) {
    const QX_FieldValue* held = it.Current();
    const QX_SchemaField* field = held->SchemaField();
    // These are the user database's own values, and comparing them would report a change where
    // there is none.
    if (field == &QX_DbTable::UniqueIdField() || field->Id() == CompanyData::kRecId ||
        field->Id() == CompanyData::kSyncFlags)
      continue;
    const QX_FieldValue* company = svrRecord.FieldById(field->Id());
    // A field that only the user side holds cannot have been changed by the company.
    if (!company) continue;
    if (company->Type() != held->Type() || company->Compare(*held) != 0) return true;
  }
  return false;
}

bool AP_SyncSvrToUsr::MayReceive(QX_Status& status, const QX_SchemaTable* usrTable, QX_Record& svrRecord,
                                 QX_Record& usrRecord) {
  QX_Record& admin = *mAdminRs->GetRecord();
  const int32_t tableId = usrTable->Id();
  // Documents go only to users who already hold the parent record, and then have to pass the
  // history limits in the user's administration row.
  if (const AP_SvrToUsrDocTable* doc = AP_SvrToUsrDocTableOf(tableId)) {
    // The reference still holds the company RecId of the parent.
    if (!IsPresent(status, doc->parentTableId, GetInt32Field(svrRecord, doc->referenceField))) return false;
    // Without a history setting, having the parent is enough.
    if (!doc->historyField) return true;
    const QX_FieldValue* prefix = admin.FieldById(doc->prefixField);
    return TxnHistoryPasses(usrRecord, GetInt32Field(admin, doc->historyField),
                            (GetInt32Field(admin, doc->permissionField) & AP_DOC_ALL_DOCUMENTS_BIT) != 0,
                            prefix ? prefix->GetString() : QX_String(), doc->dateField, doc->numberField, mToday);
  }
  const AP_SvrToUsrListTable* list = AP_SvrToUsrListTableOf(tableId);
  // A table listed neither as a document nor as a list has no restriction and goes to the user in
  // full.
  if (!list) return true;
  if (list->receiveBit && !(GetInt32Field(admin, list->permissionField) & list->receiveBit)) return false;
  if (tableId == 1900) {
    // The filter sees the record before its hidden fields are cleared below; the other way round
    // it would test emptied values.
    if (!mFilter.Passes(usrRecord)) return false;
    const int32_t parent = GetInt32Field(svrRecord, Customer::kParentRecId);
    // A job is refused until its customer is there, which is why a new user database needs several
    // passes.
    if (parent != 0 && !IsPresent(status, 1900, parent)) return false;
  }
  ClearHiddenFields(tableId, usrRecord);
  return true;
}

bool AP_SyncSvrToUsr::IsPresent(QX_Status& status, int32_t tableId, int32_t svrRecId) {
  // 0 names no parent; the device's own records carry it too.
  if (svrRecId == 0) return false;
  QX_SchemaTable* table = RS_SchemaTableForId(status, mUsrSchema, tableId);
  if (!table) return false;
  QX_Record* record = mUsrFinder->Find(status, table, table->FindFieldByName(FLD_Svr_RecId), svrRecId);
  // A parent marked for removal counts as absent, so no new child is attached to a record that is
  // leaving the device.
  return record && !(GetSyncFlags(*record) & SF_HST_DEL);
}

bool AP_SyncSvrToUsr::IsHiddenField(int32_t tableId, int32_t fieldId) {
  const AP_SvrToUsrListTable* list = AP_SvrToUsrListTableOf(tableId);
  // The visible bit in the user's permission field reveals all of the table's listed fields at
  // once; the list matters only without it.
  if (!list || (GetInt32Field(*mAdminRs->GetRecord(), list->permissionField) & list->visibleBit)) return false;
  for (const int32_t* field = list->hiddenFields; *field; ++field) {
    if (*field == fieldId) return true;
  }
  return false;
}

void AP_SyncSvrToUsr::ClearHiddenFields(int32_t tableId, QX_Record& usrRecord) {
  const AP_SvrToUsrListTable* list = AP_SvrToUsrListTableOf(tableId);
  // A table without a list entry starts with a null pointer, so the loop does not run.
  for (const int32_t* field = list ? list->hiddenFields : nullptr; field && *field; ++field) {
    if (!IsHiddenField(tableId, *field)) continue;
    if (QX_FieldValue* value = usrRecord.FieldById(*field, true)) value->Clear();
  }
}

void AP_SyncSvrToUsr::AddSvrUsrConflict(QX_Status& status, const QX_SchemaTable* svrTable,
                                        const QX_SchemaTable* usrTable, QX_Record* svrRecord, QX_Record& usrRecord) {
  // One row per record while the administrator has not resolved it.
  if (FindConflictRow(status, mSvrSchema, mAdminDbPath, kMergeStep, usrTable->Id(), mCompanyRecId, mUserRecId,
                      Conflict::kUsrRecord, mUsrSchema, GetRecId(usrRecord)) ||
      !status.Ok())
    return;
  // For a record gone from the company database the server table and record are null, and the row
  // then documents the user side alone.
  AddConflictRow(status, mSvrSchema, mAdminDbPath,
                 {kMergeStep,
                  usrTable->Id(),
                  mCompanyRecId,
                  mUserRecId,
                  "SVR record is conflict with USR record. Manual resolution is required",
                  {{Conflict::kSvrRecord, svrTable, svrRecord}, {Conflict::kUsrRecord, usrTable, &usrRecord}}});
}

// Second attempt at the references left open during the walk, when records that sort later have
// been added too.
void AP_SyncSvrToUsr::FixUpReferences(QX_Status& status, QX_Recordset& svr, QX_Recordset& usr,
                                      const std::vector<int32_t>& recIds) {
  if (recIds.empty()) return;
  const QX_SchemaField* svrRecIdField = usr.SchemaTable()->FindFieldByName(FLD_Svr_RecId);
  for (int32_t recId : recIds) {
    const bool svrFound = svr.FindRecId(status, recId);
    if (!status.Ok()) return;
    QX_Ref<QX_FieldValue> key(QX_NEW QX_FieldValue(svrRecIdField, recId));
    const bool usrFound = svrFound && usr.Find(status, key.Get());
    if (!status.Ok()) return;
    // A record missing on either side has nothing to repair and does not stop the others.
    if (!usrFound) continue;
    bool changed = false;
    // The result is ignored because this is the last try of the pass: a parent still not found
    // leaves the reference at 0.
    MapReferences(status, *svr.GetRecord(), *usr.GetRecord(), changed);
    if (status.Ok() && changed) usr.Update(status);
    if (!status.Ok()) return;
  }
}

// Returns false if a reference found no parent or a lookup failed, so callers must check the
// status to tell the two apart. Sets changed only when a stored value really differs, and does not
// write the row.
bool AP_SyncSvrToUsr::MapReferences(QX_Status& status, QX_Record& svrRecord, QX_Record& usrRecord, bool& changed) {
  QX_SchemaTable* svrTable = svrRecord.SchemaTable();
  QX_SchemaTable* usrTable = usrRecord.SchemaTable();
  bool complete = true;
  for (QX_SchemaKeyIter it = svrTable->KeyIter(); it.Current(); it.Next()) {
    const QX_SchemaKey& svrRef = *it.Current();
    QX_SchemaKey svrParent, usrParent;
    // The parent is worked out separately in each schema, because the key field to search by
    // belongs to that schema's table.
    if (!ParentOf(mSvrSchema, svrRecord, svrRef, svrParent)) continue;
    const QX_SchemaKey* usrRef = usrTable->FindKey(svrRef.mKeyField->Id());
    if (!usrRef || !ParentOf(mUsrSchema, usrRecord, *usrRef, usrParent)) continue;
    const QX_FieldValue* value = svrRecord.FieldById(svrRef.mKeyField->Id());
    QX_FieldValue* target = usrRecord.FieldBySchemaField(usrRef->mKeyField, true);
    // Only 32-bit integer keys are mapped; references of another type keep their value.
    if (!value || !target || value->Type() != QXFT_INT32 || target->Type() != QXFT_INT32) continue;
    const int32_t mapped = value->GetInt32() == 0 ? 0 : MapParentKey(status, svrParent, usrParent, value->GetInt32());
    // -1 reports a failed lookup and must not be stored as a key.
    if (mapped == -1) return false;
    // A parent of the same table may still arrive in this pass.
    if (mapped == 0 && value->GetInt32() != 0) complete = false;
    // An unmapped reference is overwritten with 0 as well, since the copied company key could
    // happen to match an unrelated user record.
    if (target->GetInt32() != mapped) {
      target->SetInt32(mapped);
      changed = true;
    }
  }
  return complete;
}

// Goes through the parent's company RecId because a reference may point at another key field. If
// value 17 finds the company record with RecId 9, and the user record with Svr_RecId 9 has key 4,
// the result is 4. A missing parent gives 0 and an error -1.
int32_t AP_SyncSvrToUsr::MapParentKey(QX_Status& status, const QX_SchemaKey& svrParent, const QX_SchemaKey& usrParent,
                                      int32_t value) {
  QX_Record* svrRecord = mSvrFinder->Find(status, svrParent.mSchemaTable, svrParent.mKeyField, value);
  if (!status.Ok()) return -1;
  const int32_t svrRecId = svrRecord ? GetRecId(*svrRecord) : 0;
  if (svrRecId == 0) return 0;
  QX_SchemaTable* usrTable = usrParent.mSchemaTable;
  QX_Record* usrRecord = mUsrFinder->Find(status, usrTable, usrTable->FindFieldByName(FLD_Svr_RecId), svrRecId);
  if (!status.Ok()) return -1;
  const QX_FieldValue* key = usrRecord ? usrRecord->FieldBySchemaField(usrParent.mKeyField) : nullptr;
  return key && key->Type() == QXFT_INT32 ? key->GetInt32() : 0;
}

void AP_SyncSvrToUsr::FinishUserConfig(QX_Status& status) {
  QX_Ref<QX_Recordset> company;
  QX_SchemaTable* companyTable = RS_SchemaTableForId(status, mSvrSchema, AP_TableId::kQBCompany);
  if (status.Ok()) RS_RsForTable(company, status, mAdminDbPath, companyTable, companyTable->FieldIter().Current()->Id());
  const bool found = status.Ok() && company->FindRecId(status, mCompanyRecId);
  if (!status.Ok()) return;
  if (!found) {
    LogAndFail(status, QXU_Format("*** company RecId(%d) is not in the administration database ***", mCompanyRecId));
    return;
  }
  QX_Record& admin = *mAdminRs->GetRecord();
  // Set before the copy, because CopyUserConfig reads this administration row.
  admin.FieldById(UserConfig::kBarcode, true)->SetInt32(GetInt32Field(*company->GetRecord(), QBCompany::kBarcode));
  CopyUserConfig(status, admin, *mUsrRs->GetRecord());
  if (!status.Ok()) return;
  // Set after the copy, so the user's row does not receive the new stamp.
  admin.FieldById(UserConfig::kLastSyncDateTime, true)->SetInt32(QXU_TimeNow().GetTime());
  // Also saves the changed flags that CopyUserConfig cleared; until this point they are cleared in
  // memory only.
  mAdminRs->Update(status);
  if (status.Ok()) mUsrRs->Update(status);
}

void AP_SyncSvrToUsr::CopyUserConfig(QX_Status& status, QX_Record& adminRow, QX_Record& usrRow) {
  const QX_SchemaTable* usrTable = RS_SchemaTableForId(status, mUsrSchema, AP_TableId::kUserConfig);
  if (!usrTable) return;
  // The flags as they were before this copy clears them.
  auto flagSet = [&adminRow](int32_t flag) {
    const QX_FieldValue* value = adminRow.FieldById(flag);
    return value && value->Type() == QXFT_BOOL && value->GetBool();
  };
  // The flags are gathered in a loop of their own. The copy loop clears each one as it reaches it,
  // and a field listed after its flag would otherwise look unchanged.
  std::vector<int32_t> changed;
  for (QX_SchemaFieldIter it = usrTable->FieldIter(); it.Current(); it.Next()) {
    if (IsUserConfigChangedFlag(it.Current()->Id()) && flagSet(it.Current()->Id())) changed.push_back(it.Current()->Id());
  }
  auto wasChanged = [&changed](int32_t flag) {
    for (int32_t id : changed) {
      if (id == flag) return true;
    }
    return false;
  };
  for (QX_SchemaFieldIter it = usrTable->FieldIter(); it.Current(); it.Next()) {
    const int32_t id = it.Current()->Id();
    if (IsKeptUserConfigField(id)) continue;
    const int32_t flag = UserConfigChangedFlagOf(id);
    // A field tied to a changed flag is copied only if that flag was set, which keeps the user's
    // own value otherwise. Fields without a flag are copied each time.
    if (flag && !wasChanged(flag)) continue;
    const QX_FieldValue* source = adminRow.FieldById(id);
    QX_FieldValue* target = usrRow.FieldById(id, true);
    if (source && target && source->Type() == target->Type()) target->Assign(*source);
    if (IsUserConfigChangedFlag(id)) {
      // Cleared after the assignment above, so the user's row gets the flag's earlier value.
      if (QX_FieldValue* cleared = adminRow.FieldById(id, true)) cleared->SetBool(false);
    }
  }
  SetupDefaultItemAccounts(status, mAdminDbPath, usrRow);
}

// The same kind of sorted merge as MergeTable, with the administration RecId against the user's
// Adm_RecId. There are no device edits to weigh here, so the administration side simply wins.
void AP_SyncSvrToUsr::CopyPrintInfo(QX_Status& status) {
  QX_SchemaTable* adminTable = RS_SchemaTableForId(status, mSvrSchema, AP_TableId::kPrintInfo);
  QX_SchemaTable* usrTable = status.Ok() ? RS_SchemaTableForId(status, mUsrSchema, AP_TableId::kPrintInfo) : nullptr;
  if (!status.Ok()) return;
  QX_Ref<QX_Recordset> admin, usr;
  RS_RsForTable(admin, status, mAdminDbPath, adminTable, PrintInfo::kRecId);
  if (status.Ok()) RS_RsForTable(usr, status, mUsrDbPath, usrTable, PrintInfo::kAdmRecId);
  if (status.Ok()) admin->MoveFirst(status);
  if (status.Ok()) usr->MoveFirst(status);

  auto addFromAdmin = [&]() {
    QX_Record& from = *admin->GetRecord();
    const int32_t recId = mControlRec->NextRecId(status);
    if (status.Ok()) usr->AddNew(status);
    if (!status.Ok()) return;
    QX_Record& row = *usr->GetEditRecord();
    for (QX_SchemaFieldIter it = adminTable->FieldIter(); it.Current(); it.Next()) {
      const int32_t id = it.Current()->Id();
      // The row's own id and flags are left out here and set below with values of the user
      // database.
      if (id != PrintInfo::kRecId && id != PrintInfo::kSyncFlags) CopyIfDiffers(from, row, id);
    }
    row.FieldById(PrintInfo::kRecId, true)->SetInt32(recId);
    row.FieldById(PrintInfo::kSyncFlags, true)->SetInt32(SF_USR_NEW);
    // This link is what matches the row on the next run; without it the row would be passed over
    // as having no origin.
    row.FieldById(PrintInfo::kAdmRecId, true)->SetInt32(GetRecId(from));
    usr->Update(status);
  };

  while (status.Ok() && IsOnRecord(*admin) && IsOnRecord(*usr)) {
    QX_Record& row = *usr->GetRecord();
    const int32_t admKey = GetRecId(*admin->GetRecord());
    const int32_t usrKey = GetInt32Field(row, PrintInfo::kAdmRecId);
    // Such a row cannot be matched to an administration row, so it is logged and left as it is.
    if (usrKey == 0) {
      QXU_Log("Svr->Usr - *** PrintInfo RecId(%d) of the user database has no Adm_RecId ***", GetRecId(row));
      usr->MoveNext(status);
    } else if (admKey == usrKey) {
      const bool nameCopied = CopyIfDiffers(*admin->GetRecord(), row, PrintInfo::kName);
      // Kept as a separate statement: joined to the name copy with ||, a changed name would stop
      // the blob from being copied.
      const bool blobCopied = CopyIfDiffers(*admin->GetRecord(), row, PrintInfo::kBlob);
      if (nameCopied || blobCopied) {
        // A row still flagged new stays new, even when its contents change again.
        if (GetInt32Field(row, PrintInfo::kSyncFlags) != SF_USR_NEW)
          row.FieldById(PrintInfo::kSyncFlags, true)->SetInt32(SF_USR_MOD);
        usr->Update(status);
      }
      if (status.Ok()) admin->MoveNext(status);
      if (status.Ok()) usr->MoveNext(status);
    } else if (admKey < usrKey) {
      // The new row sorts before the user row, which moves one on.
      const int32_t position = usr->CurrentIdx();
      addFromAdmin();
      // Adding at position 3 moves the current user row to 4, where the comparison goes on with
      // the next administration row.
      if (status.Ok()) usr->Move(status, position + 1);
      if (status.Ok()) admin->MoveNext(status);
    } else if (!TakeOffDevice(status, *usr, SF_HST_DEL, SF_USR_MOD)) {
      break;
    }
  }
  if (!status.Ok()) return;
  bool added = false;
  for (; status.Ok() && IsOnRecord(*admin); admin->MoveNext(status)) {
    addFromAdmin();
    added = true;
  }
  // Rows are added here only once the user side has run out, so there are no leftovers, and the
  // position after an addition must not be mistaken for one.
  if (!status.Ok() || added) return;
  while (status.Ok() && IsOnRecord(*usr)) {
    // What remains has no administration row any more and is taken off the device one by one,
    // until the call reports that there is nothing further.
    if (!TakeOffDevice(status, *usr, SF_HST_DEL, SF_USR_MOD)) break;
  }
}
