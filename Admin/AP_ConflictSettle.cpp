#include "AP_ConflictSettle.h"

#include "AP_ConflictView.h"
#include "AP_ControlFieldIds.h"
#include "AP_DbUtility.h"
#include "AP_FieldNames.h"
#include "AP_Schema.h"
#include "AP_SyncUtility.h"
#include "QX_DbDbTableCreate.h"
#include "QX_FieldValue.h"
#include "QX_Path.h"
#include "QX_Record.h"

#include <functional>

using namespace AP_FieldId;

namespace {

enum Pair { kHstSvr, kUsrPda, kOther };

Pair ConflictPair(QX_Recordset& conflicts) {
  const auto has = [&](AP_ConflictSide side) { return AP_HasConflictBlob(conflicts, side); };
  if (has(kConflictHst) && has(kConflictSvr)) return kHstSvr;
  if (has(kConflictUsr) && has(kConflictPda)) return kUsrPda;
  return kOther;
}

// Finds the record that the side's blob stands for in the database whose
// path the owner's field holds, and lets change write it. A blob that does
// not decode, an owner or a record that is not there ends it without a
// change; the database is never created.
void ChangeStoredRecord(QX_Status& status, QX_Recordset& conflicts, AP_ConflictSide side, QX_Recordset& owners,
                        int32_t ownerField, int32_t pathField, const std::function<void(QX_Record&)>& change) {
  QX_Status lookup;
  QX_Ref<QX_Record> decoded = AP_DecodeConflictBlob(lookup, conflicts, side);
  if (!decoded.Get()) return;
  if (!owners.FindRecId(status, conflicts.GetFieldById(ownerField)->GetInt32())) return;
  const int32_t tableId = conflicts.GetFieldById(Conflict::kTableId)->GetInt32();
  QX_Ref<QX_Recordset> stored = RS_OpenTableWhere(
      status, AP_ConflictSchema(side), tableId, 0, 0, tableId + 1,
      QX_DbDbTableCreate(QX_Path(owners.GetFieldById(pathField)->GetString()), false));
  if (!stored.Get() || !stored->FindRecId(status, GetRecId(*decoded))) return;
  change(*stored->GetRecord());
  stored->Update(status);
}

}  // namespace

bool AP_SettleQbWins(QX_Status& status, QX_Recordset& conflicts, QX_Recordset& companies) {
  switch (ConflictPair(conflicts)) {
    case kHstSvr:
      ChangeStoredRecord(status, conflicts, kConflictSvr, companies, Conflict::kCompanyRecId,
                         QBCompany::kServerFilePath, [](QX_Record& record) { SetSyncFlags(record, 0, SF_PDA_MOD); });
      return status.Ok();
    case kUsrPda:
      return true;
    default:
      return false;
  }
}

bool AP_SettlePdaWins(QX_Status& status, QX_Recordset& conflicts, QX_Recordset& companies, QX_Recordset& users) {
  switch (ConflictPair(conflicts)) {
    case kHstSvr: {
      QX_Status lookup;
      QX_Ref<QX_Record> quickBooks = AP_DecodeConflictBlob(lookup, conflicts, kConflictHst);
      // A decoded record holds every field of its table: QuickBooks' record
      // without an edit sequence has it empty, and an empty one would make
      // the company record's next change to QuickBooks fail.
      const QX_String value = quickBooks.Get() ? GetEditSequence(*quickBooks) : QX_String();
      if (value.IsEmpty()) return true;
      ChangeStoredRecord(status, conflicts, kConflictSvr, companies, Conflict::kCompanyRecId,
                         QBCompany::kServerFilePath, [&](QX_Record& record) {
                           if (QX_FieldValue* stored = record.FieldFind(FLD_EditSequence, true))
                             stored->SetString(value);
                         });
      return status.Ok();
    }
    case kUsrPda:
      ChangeStoredRecord(status, conflicts, kConflictUsr, users, Conflict::kUserRecId, UserConfig::kUserFilePath,
                         [](QX_Record& record) { SetSyncFlags(record, 0, SF_USR_MOD); });
      return status.Ok();
    default:
      return false;
  }
}
