/*
 * Carries a device user's pending changes from the user database into the company database. The
 * tables of both schemas are walked in step; for each shared one MergeTable adds the new records,
 * overwrites the changed ones and then has FixUpReferences turn user keys into company keys.
 * Svr_RecId on the user record links the two sides, and the pending flag moves to the company
 * record with each write. A parent made in the same run gets its Svr_RecId when its own table is
 * merged, so that table must come before the tables referring to it.
 */
#include "AP_SyncUsrToSvr.h"

#include "AP_DbUtility.h"
#include "AP_FieldNames.h"
#include "AP_ListFieldIds.h"
#include "AP_PdaUpload.h"
#include "AP_RecordFinder.h"
#include "AP_SyncUtility.h"
#include "AP_TableIds.h"
#include "AP_TxnFieldIds.h"
#include "QX_Assert.h"
#include "QX_DbCacheUse.h"
#include "QX_FieldTypes.h"
#include "QX_FieldValue.h"
#include "QX_Record.h"
#include "QX_SchemaField.h"
#include "QX_SchemaKey.h"
#include "QX_SchemaTable.h"

using namespace AP_FieldId;

namespace {

// A company key that could not be made: the referenced record is missing on
// one side. Only ever stored in company-database fields.
const char kNoHostKey[] = "\xFF";

// Tables only one database kind holds, and the ones this stage leaves alone.
bool IsUsrOnlyTable(int32_t id) { return id == 280 || id == 290 || id == 600; }
bool IsSvrOnlyTable(int32_t id) { return id == 500 || id == 900 || id == 700; }
bool IsNotMergedTable(int32_t id) { return id == 100 || id == 300 || id == 480; }

// Device-made records that travel only towards QuickBooks.
const int32_t kDeviceOnlyTables[] = {7150, 7200, 8900};

// Item references of document lines, whose parent follows from the line's
// item type.
struct LineItemRef {
  int32_t referenceField, typeField;
};
const LineItemRef kLineItemRefs[] = {{InvAdjustmentLine::kItemRecId, InvAdjustmentLine::kItemType},
                                     {CreditMemoLineItem::kItemRecId, CreditMemoLineItem::kItemType},
                                     {EstimateLineItem::kItemRecId, EstimateLineItem::kItemType},
                                     {InvoiceLineItem::kItemRecId, InvoiceLineItem::kItemType},
                                     {PurchOrderLineItem::kItemRecId, PurchOrderLineItem::kItemType}};

// The item table of a device-made line's item type. Both sales-tax kinds
// refer to the combined sales-tax table on both sides.
int32_t ItemTableForLineType(int32_t type) {
  // An unlisted type, 0 included, gives 0, which ParentOf answers with false: the line then has no
  // parent to map.
  switch (type) {
    case 1: return 2900;
    case 2: return 3000;
    case 3: return 3500;
    case 4: return 4900;
    case 5: return 3100;
    case 6: return 3700;
    case 7: return 3900;
    case 8: case 9: return 4700;
    case 10: return 5300;
    case 11: return 5100;
    default: return 0;
  }
}

// The parent relation of reference in record: the schema's, else the one the
// record's item type names. False when it has none (the table's own key, a
// line without an item).
bool ParentOf(const QX_Schema& schema, QX_Record& record, const QX_SchemaKey& reference, QX_SchemaKey& parent) {
  // A relation named by the schema is taken as it is; the item type is looked at only when there
  // is none. The parent's host key field may stay null, so callers test it before use.
  if (reference.mParentKey) {
    parent.mKeyField = reference.mParentKey->mKeyField;
    parent.mHostKeyField = reference.mParentKey->mHostKeyField;
    parent.mSchemaTable = reference.mParentKey->mSchemaTable;
    return parent.mKeyField && parent.mSchemaTable;
  }
  for (const LineItemRef& ref : kLineItemRefs) {
    if (ref.referenceField != reference.mKeyField->Id()) continue;
    const QX_FieldValue* type = record.FieldById(ref.typeField);
    const int32_t tableId = type ? ItemTableForLineType(type->GetInt32()) : 0;
    QX_SchemaTable* table = tableId ? schema.FindTable(tableId) : nullptr;
    if (!table) return false;
    parent.mKeyField = table->FindFieldByName(FLD_RecId);
    parent.mHostKeyField = table->FindFieldByName(FLD_ListID);
    parent.mSchemaTable = table;
    return parent.mKeyField != nullptr;
  }
  return false;
}

// True when a key relation of the table is built on the field. CopyRecord uses this to leave out
// values that count only inside the user database.
bool IsKeyFieldOf(const QX_SchemaTable* table, int32_t fieldId) {
  for (QX_SchemaKeyIter it = table->KeyIter(); it.Current(); it.Next()) {
    if (it.Current()->mKeyField && it.Current()->mKeyField->Id() == fieldId) return true;
  }
  return false;
}

}  // namespace

void AP_SyncUsrToSvr::SyncUsrToSvr(QX_Status& status, const QX_Path& adminDbPath, const QX_Path& usrDbPath,
                                   const QX_Path& svrDbPath, int32_t, int32_t userRecId) {
  mAdminDbPath = adminDbPath;
  mUsrDbPath = usrDbPath;
  mSvrDbPath = svrDbPath;
  // The RecIds of new company records come from the control record, so it has to be open before
  // the first table is merged.
  mControlRec = QX_NEW AP_ControlRec(mSvrSchema);
  mControlRec->Open(status, mSvrDbPath);
  if (!status.Ok()) return;

  int32_t total = 0;
  for (QX_SchemaTableIter it = mUsrSchema.TableIter(); it.Current(); it.Next()) ++total;

  QX_SchemaTableIter usr = mUsrSchema.TableIter();
  QX_SchemaTableIter svr = mSvrSchema.TableIter();
  // Tables held by one side alone are stepped over before the ids are compared. With the user list
  // at 280 and the company list at 300, only the user list moves; once it stands at 300 too, both
  // skip that table together.
  for (int32_t step = 1; usr.Current() && svr.Current() && status.Ok(); ++step) {
    status.Progress("", step, total);
    const int32_t usrId = usr.Current()->Id();
    const int32_t svrId = svr.Current()->Id();
    if (IsUsrOnlyTable(usrId)) {
      usr.Next();
    } else if (IsSvrOnlyTable(svrId)) {
      svr.Next();
    } else if (IsNotMergedTable(usrId) && usrId == svrId) {
      usr.Next();
      svr.Next();
    } else if (usrId != svrId) {
      // Neither iterator advances on this branch, so the end of the loop rests on the error set in
      // status.
      QX_ASSERT(usrId == svrId);
      status.SetDesc(QXU_Format("*** User table %d has no company table beside it (%d) ***", usrId, svrId));
    } else {
      MergeTablePair(status, usr.Current(), svr.Current());
      usr.Next();
      svr.Next();
    }
  }
  if (!status.Ok()) return;
  // This has to follow the table loop: a record counts as sent once the merge has given it a
  // Svr_RecId.
  RemoveSentDeviceOnlyRecords(status);
  if (!status.Ok()) return;
  CopyUserConfigToAdmin(status, userRecId);
}

void AP_SyncUsrToSvr::MergeTablePair(QX_Status& status, QX_SchemaTable* usrTable, QX_SchemaTable* svrTable) {
  // Outside a scope every written row would be its own flushed change.
  QX_DbCacheUse cacheUse(QX_DbCacheUse::Kind::kDefer, status);
  QX_Ref<QX_Recordset> usr, svr;
  RS_UsrRsForSvrRecId(usr, status, mUsrDbPath, usrTable, -1);
  if (status.Ok()) RS_RsForTable(svr, status, mSvrDbPath, svrTable, svrTable->FieldIter().Current()->Id());
  if (status.Ok()) MergeTable(status, *usr, *svr);
  // The recordsets are let go before the scope ends, so that closing them still falls within it.
  usr = nullptr;
  svr = nullptr;
  // The scope is ended with a status of its own, so it ends the same way after a failed merge, and
  // an error from the merge is kept ahead of one from the ending.
  QX_Status ended;
  cacheUse.End(ended);
  status.KeepFirstError(ended);
}

// Makes two passes over the user records in Svr_RecId order, the first for new records and the
// second for changed ones. Both note the company RecIds they wrote, and references are mapped only
// after both, because a record may refer to another of the same table that is added later in the
// pass.
void AP_SyncUsrToSvr::MergeTable(QX_Status& status, QX_Recordset& usr, QX_Recordset& svr) {
  usr.MoveFirst(status);
  if (!status.Ok() || !IsOnRecord(usr)) return;
  const QX_SchemaTable* svrTable = svr.SchemaTable();
  std::vector<int32_t> written;

  // New records: those without a company record sort first.
  while (status.Ok() && IsOnRecord(usr)) {
    QX_Record& usrRecord = *usr.GetRecord();
    if (GetSvrRecId(usrRecord) != 0) break;
    const int32_t flags = GetSyncFlags(usrRecord);
    // A record without a company RecId that is not flagged new, or is on its way out, is stepped
    // over and keeps its place in front of the records still to come.
    if ((flags & (SF_HST_DEL | SF_PDA_TXN_DEL)) || !(flags & SF_PDA_NEW)) {
      usr.MoveNext(status);
      continue;
    }
    // Taken before the update, because storing the Svr_RecId moves the record in the sort order.
    // With Svr_RecIds 0, 0, 5 and position 0, giving the first record 12 makes the order 0, 5, 12,
    // and position 0 holds the next new record.
    const int32_t position = usr.CurrentIdx();
    const int32_t recId = mControlRec->NextRecId(status);
    if (!status.Ok()) return;
    svr.AddNew(status);
    if (!status.Ok()) return;
    QX_Record& svrRecord = *svr.GetEditRecord();
    CopyRecord(svrTable, usrRecord, svrRecord);
    SetSyncFlags(svrRecord, SF_PDA_NEW, 0);
    // Set after the copy, so the company's own number stands whatever the copy left in the field.
    svrRecord.FieldFind(FLD_RecId, true)->SetInt32(recId);
    svr.Update(status);
    if (!status.Ok()) return;
    written.push_back(recId);
    // The flag and the link change in one write: the record leaves the new ones and becomes
    // findable by its company RecId at the same time.
    SetSyncFlags(usrRecord, 0, SF_PDA_NEW);
    usrRecord.FieldFind(FLD_Svr_RecId, true)->SetInt32(recId);
    usr.Update(status);
    if (!status.Ok()) return;
    // The written record now sorts among the matched ones; the next new one
    // stands where it stood.
    const int32_t count = usr.Count(status);
    if (!status.Ok() || position >= count) break;
    usr.Move(status, position);
  }
  if (!status.Ok()) return;

  // Changed records, each matched with the company record of its own
  // Svr_RecId only: a company record that is gone keeps the device change on
  // its user record, and it is never copied over another company record.
  for (usr.MoveFirst(status); status.Ok() && IsOnRecord(usr); usr.MoveNext(status)) {
    QX_Record& usrRecord = *usr.GetRecord();
    const int32_t usrFlags = GetSyncFlags(usrRecord);
    const int32_t wanted = GetSvrRecId(usrRecord);
    // Records added by the first pass come round again here. One that was also flagged as changed
    // meets SF_PDA_NEW on its company record below and keeps its own SF_PDA_MOD.
    if ((usrFlags & SF_PDA_TXN_DEL) || !(usrFlags & SF_PDA_MOD) || wanted == 0) continue;
    const bool found = svr.FindRecId(status, wanted);
    if (!status.Ok()) return;
    if (!found) continue;
    QX_Record& svrRecord = *svr.GetRecord();
    // A company record whose earlier device change is still on its way to
    // QuickBooks keeps the user record's flag for a later run.
    if (GetSyncFlags(svrRecord) & (SF_PDA_NEW | SF_PDA_MOD)) continue;
    CopyRecord(svrTable, usrRecord, svrRecord);
    SetSyncFlags(svrRecord, SF_PDA_MOD, 0);
    written.push_back(wanted);
    svr.Update(status);
    if (!status.Ok()) return;
    SetSyncFlags(usrRecord, 0, SF_PDA_MOD);
    // The Svr_RecId is unchanged, so the record keeps its place in the order and MoveNext goes on
    // from it.
    usr.Update(status);
  }
  if (!status.Ok()) return;
  FixUpReferences(status, usr, svr, written);
}

// Goes by the company table's fields and takes the user's value with the same field id when the
// types agree. Any other field of the company record keeps its value.
void AP_SyncUsrToSvr::CopyRecord(const QX_SchemaTable* svrTable, QX_Record& usr, QX_Record& svr) {
  for (QX_SchemaFieldIter it = svrTable->FieldIter(); it.Current(); it.Next()) {
    const QX_SchemaField* field = it.Current();
    if (field->Name() == FLD_SyncFlags) continue;
    // Key fields hold user-side numbers that would point at the wrong company records;
    // FixUpReferences sets the references afterwards. The vendor name is copied even where a key
    // relation is built on it.
    if (field->Id() != Vendor::kName && IsKeyFieldOf(svrTable, field->Id())) continue;
    const QX_FieldValue* source = usr.FieldById(field->Id());
    if (!source || source->Type() != field->Type()) continue;
    if (QX_FieldValue* target = svr.FieldBySchemaField(field, true)) target->Assign(*source);
  }
}

// Follows each reference from the user's key to the user parent, from its Svr_RecId to the company
// parent, and stores that parent's key and host key. If a user record refers to parent 7, whose
// Svr_RecId is 42, the company record gets 42 where the parent is keyed by RecId.
void AP_SyncUsrToSvr::FixUpReferences(QX_Status& status, QX_Recordset& usr, QX_Recordset& svr,
                                      const std::vector<int32_t>& recIds) {
  if (recIds.empty()) return;
  QX_SchemaTable* usrTable = usr.SchemaTable();
  QX_SchemaTable* svrTable = svr.SchemaTable();
  const QX_SchemaField* svrRecIdField = usrTable->FindFieldByName(FLD_Svr_RecId);
  AP_RecordFinder usrParents(mUsrDbPath), svrParents(mSvrDbPath);
  for (int32_t recId : recIds) {
    // One number finds both halves of a pair: it is the Svr_RecId of the user record and the RecId
    // of the company record.
    QX_Ref<QX_FieldValue> key(QX_NEW QX_FieldValue(svrRecIdField, recId));
    const bool usrFound = usr.Find(status, key.Get());
    if (!status.Ok()) return;
    const bool svrFound = svr.FindRecId(status, recId);
    if (!status.Ok()) return;
    QX_ASSERT(usrFound && svrFound);
    if (!usrFound || !svrFound) continue;
    QX_Record& usrRecord = *usr.GetRecord();
    QX_Record& svrRecord = *svr.GetRecord();
    bool changed = false;
    for (QX_SchemaKeyIter it = usrTable->KeyIter(); it.Current(); it.Next()) {
      const QX_SchemaKey& usrRef = *it.Current();
      QX_SchemaKey usrParent, svrParent;
      if (!usrRef.mKeyField || !ParentOf(mUsrSchema, usrRecord, usrRef, usrParent)) continue;
      const QX_SchemaKey* svrRef = svrTable->FindKey(usrRef.mKeyField->Id());
      // For document lines this reads the item type from the company record, so CopyRecord must
      // have filled it in before.
      if (!svrRef || !ParentOf(mSvrSchema, svrRecord, *svrRef, svrParent)) continue;
      QX_ASSERT(usrParent.mKeyField->Id() == svrParent.mKeyField->Id());
      const QX_FieldValue* usrValue = usrRecord.FieldById(usrRef.mKeyField->Id());
      if (!usrValue || usrValue->Type() != QXFT_INT32 || usrValue->IsEmpty()) continue;

      // These values stand when the parent is missing on either side. A company parent that is
      // found replaces both, so its host key, even one not filled in yet, is told apart from the
      // marker.
      int32_t svrValue = 0;
      QX_String hostKey = kNoHostKey;
      QX_Record* usrParentRecord =
          usrParents.Find(status, usrParent.mSchemaTable, usrParent.mKeyField, usrValue->GetInt32());
      if (!status.Ok()) return;
      if (usrParentRecord) {
        QX_Record* svrParentRecord = svrParents.Find(status, svrParent.mSchemaTable,
                                                     svrParent.mSchemaTable->FieldIter().Current(),
                                                     GetSvrRecId(*usrParentRecord));
        if (!status.Ok()) return;
        if (svrParentRecord) {
          const QX_FieldValue* parentKey = svrParentRecord->FieldBySchemaField(svrParent.mKeyField);
          svrValue = parentKey ? parentKey->GetInt32() : 0;
          const QX_FieldValue* parentHostKey =
              svrParent.mHostKeyField ? svrParentRecord->FieldBySchemaField(svrParent.mHostKeyField) : nullptr;
          hostKey = parentHostKey ? parentHostKey->GetString() : QX_String();
        }
      }
      svrRecord.FieldBySchemaField(svrRef->mKeyField, true)->SetInt32(svrValue);
      if (svrRef->mHostKeyField) svrRecord.FieldBySchemaField(svrRef->mHostKeyField, true)->SetString(hostKey);
      changed = true;
    }
    // One write per record holds every relation it changed.
    if (changed) svr.Update(status);
    if (!status.Ok()) return;
  }
}

void AP_SyncUsrToSvr::RemoveSentDeviceOnlyRecords(QX_Status& status) {
  QX_DbCacheUse cacheUse(QX_DbCacheUse::Kind::kDefer, status);
  for (int32_t tableId : kDeviceOnlyTables) {
    QX_SchemaTable* table = RS_SchemaTableForId(status, mUsrSchema, tableId);
    QX_Ref<QX_Recordset> rs;
    if (status.Ok()) RS_RsForTable(rs, status, mUsrDbPath, table, -1);
    if (status.Ok()) rs->MoveFirst(status);
    // A record passed over as new (no company record yet) stays for a later
    // run; everything that reached the company database goes.
    while (status.Ok() && IsOnRecord(*rs)) {
      QX_Record& record = *rs->GetRecord();
      // A record deleted on the device is removed even if it never reached the company, since
      // nothing is left to send for it.
      if (GetSvrRecId(record) == 0 && !(GetSyncFlags(record) & SF_PDA_TXN_DEL)) {
        rs->MoveNext(status);
        continue;
      }
      // False with a good status means the last record was deleted; the check after the loop then
      // lets the next table start.
      if (!DeleteAndStay(status, *rs)) break;
    }
    if (!status.Ok()) break;
  }
  QX_Status ended;
  cacheUse.End(ended);
  status.KeepFirstError(ended);
}

// Takes the first settings row of the user database and the administration row with the user's
// RecId. If either row is missing, nothing is copied and the status stays good.
void AP_SyncUsrToSvr::CopyUserConfigToAdmin(QX_Status& status, int32_t userRecId) {
  QX_SchemaTable* usrTable = RS_SchemaTableForId(status, mUsrSchema, AP_TableId::kUserConfig);
  QX_SchemaTable* adminTable = status.Ok() ? RS_SchemaTableForId(status, mSvrSchema, AP_TableId::kUserConfig) : nullptr;
  if (!status.Ok()) return;
  QX_Ref<QX_Recordset> usr, admin;
  RS_RsForTable(usr, status, mUsrDbPath, usrTable, usrTable->FieldIter().Current()->Id());
  if (!status.Ok()) return;
  usr->MoveFirst(status);
  if (!status.Ok() || !IsOnRecord(*usr)) return;
  RS_RsForTable(admin, status, mAdminDbPath, adminTable, adminTable->FieldIter().Current()->Id());
  if (!status.Ok()) return;
  const bool found = admin->FindRecId(status, userRecId);
  if (!status.Ok() || !found) return;
  CopyUserConfigBack(usrTable, *usr->GetRecord(), *admin->GetRecord());
  admin->Update(status);
}

// A setting goes back only if it has a changed flag and that flag is not set in the administration
// row. Where it is set, the administration's value is still waiting to go the other way and must
// not be overwritten.
void AP_SyncUsrToSvr::CopyUserConfigBack(const QX_SchemaTable* usrTable, QX_Record& usr, QX_Record& admin) {
  for (QX_SchemaFieldIter it = usrTable->FieldIter(); it.Current(); it.Next()) {
    const int32_t changedFlag = UserConfigChangedFlagOf(it.Current()->Id());
    if (!changedFlag) continue;
    const QX_FieldValue* flag = admin.FieldById(changedFlag);
    if (flag && flag->GetBool()) continue;
    const QX_FieldValue* source = usr.FieldById(it.Current()->Id());
    QX_FieldValue* target = admin.FieldById(it.Current()->Id(), true);
    if (source && target && source->Type() == target->Type()) target->Assign(*source);
  }
}
