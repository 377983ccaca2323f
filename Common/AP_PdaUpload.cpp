/*
 * Decides for each field of the user settings which side's value survives an upload, and
 * separately adjusts the sync flags of certain line items. MergeUserConfigRecord walks the table's
 * fields, asks RuleOf for each one's rule and copies in the direction it gives. RuleOf finds the
 * governed fields and their flags through FindGoverned, so a new pair added to either list is
 * merged without a change here. Values are copied in both directions, but flags are cleared in the
 * user record alone.
 */
#include "AP_PdaUpload.h"

#include "AP_ControlFieldIds.h"
#include "AP_ItemTypes.h"
#include "AP_SyncUtility.h"
#include "AP_TableIds.h"
#include "AP_TxnFieldIds.h"
#include "QX_FieldValue.h"
#include "QX_Record.h"
#include "QX_SchemaField.h"
#include "QX_SchemaTable.h"

#include <cstdint>

using namespace AP_FieldId;

namespace {

// Which side a field of UserConfig takes in the merge.
enum MergeRule { kUsrWins, kPdaWins, kUnchanged, kClearCompanion, kGoverned };

// The value or changed flag of UserConfig that matches, in either list of
// governed fields; null for none.
template <typename Matches>
const UserConfig::GovernedField* FindGoverned(Matches matches) {
  for (const UserConfig::GovernedField& governed : UserConfig::kSettingsGoverned)
    if (matches(governed)) return &governed;
  for (const UserConfig::GovernedField& governed : UserConfig::kLayoutsGoverned)
    if (matches(governed)) return &governed;
  return nullptr;
}

// companion has a meaning for the caller just when the result is kGoverned; the early returns
// leave it untouched.
MergeRule RuleOf(int32_t field, int32_t& companion) {
  switch (field) {
    case UserConfig::kRecId:
    case UserConfig::kPdaSlotId:
    case UserConfig::kSvrRecId:
    case UserConfig::kSyncFlags:
    case UserConfig::kUserName:
    case UserConfig::kUserCompanyRecId:
    case UserConfig::kPostProcReq:
      return kUnchanged;
    case UserConfig::kAddrUseRemote:
      return kPdaWins;
    default:
      break;
  }
  // Flags are picked out before the lookup of companions. A flag without a companion of its own
  // would otherwise come out as kUsrWins and stay set after the merge.
  if (IsUserConfigChangedFlag(field)) return kClearCompanion;
  companion = UserConfigChangedFlagOf(field);
  return companion != 0 ? kGoverned : kUsrWins;
}

// Copies the field's value from one record into the other; when either
// record lacks the field (a device record is untrusted input) nothing is
// copied.
void Copy(const QX_SchemaField* field, QX_Record& from, QX_Record& to) {
  // Fields are paired by id, not by position, so the two records need not hold the same set.
  const QX_FieldValue* source = from.FieldById(field->Id());
  QX_FieldValue* target = to.FieldById(field->Id());
  if (source && target) target->Assign(*source);
}

// A record without the flag counts as not flagged, which lets the device's value win.
bool FlagSet(QX_Record& record, int32_t field) {
  const QX_FieldValue* value = record.FieldById(field);
  return value && value->GetBool();
}

struct LineTable {
  int32_t table;
  int32_t itemTypeField;
};

const LineTable kLineTables[] = {{7500, CreditMemoLineItem::kItemType},
                                 {7900, EstimateLineItem::kItemType},
                                 {8300, InvoiceLineItem::kItemType},
                                 {8700, PurchOrderLineItem::kItemType}};

}  // namespace

void MergeUserConfigRecord(QX_Status&, const QX_Schema& usrSchema, QX_Record& pdaRecord, QX_Record& usrRecord) {
  const QX_SchemaTable* table = usrSchema.FindTable(AP_TableId::kUserConfig);
  if (!table) return;
  // Every value field comes before its companion in the table's field order,
  // so each companion is read before it is cleared.
  for (QX_SchemaFieldIter it = table->FieldIter(); it.Current(); it.Next()) {
    const QX_SchemaField* field = it.Current();
    int32_t companion = 0;
    switch (RuleOf(field->Id(), companion)) {
      case kUnchanged:
        break;
      case kClearCompanion:
        if (QX_FieldValue* flag = usrRecord.FieldById(field->Id())) flag->SetBool(false);
        break;
      case kPdaWins:
        Copy(field, pdaRecord, usrRecord);
        break;
      case kGoverned:
        // With the flag set, the desktop's value goes into the device record; with it clear, the
        // device's value goes into the user record. The walk clears the flag later, so the
        // desktop's precedence lasts for one merge unless the flag is set again.
        if (FlagSet(usrRecord, companion))
          Copy(field, usrRecord, pdaRecord);
        else
          Copy(field, pdaRecord, usrRecord);
        break;
      case kUsrWins:
        // The user record already holds the winning value; this brings the device record into line
        // with it.
        Copy(field, usrRecord, pdaRecord);
        break;
    }
  }
}

int32_t UserConfigChangedFlagOf(int32_t field) {
  const UserConfig::GovernedField* governed =
      FindGoverned([field](const UserConfig::GovernedField& g) { return g.field == field; });
  return governed ? governed->changedFlag : 0;
}

bool IsUserConfigChangedFlag(int32_t field) {
  return FindGoverned([field](const UserConfig::GovernedField& g) { return g.changedFlag == field; }) != nullptr;
}

void FixUpLineItemSyncFlags(QX_SchemaTable* schemaTable, QX_Record& record) {
  for (const LineTable& line : kLineTables) {
    if (line.table != schemaTable->Id()) continue;
    const QX_FieldValue* itemType = record.FieldById(line.itemTypeField);
    // A record without the item type field is left alone. The present flags are not tested here,
    // so the caller must pass lines that are new on the device.
    if (itemType && itemType->GetInt32() == AP_ItemTypes::kNoItem) SetSyncFlags(record, SF_HST_DEL, SF_PDA_NEW);
  }
}
