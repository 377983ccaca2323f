#include "AP_PdaUpload.h"

#include "AP_ItemTypes.h"
#include "AP_SyncUtility.h"
#include "AP_TableIds.h"
#include "QX_FieldValue.h"
#include "QX_Record.h"
#include "QX_SchemaField.h"
#include "QX_SchemaTable.h"

#include <cstdint>

namespace {

// Which side a field of UserConfig takes in the merge.
enum MergeRule { kUsrWins, kPdaWins, kUnchanged, kClearCompanion, kGoverned };

struct Governed {
  int32_t field;
  int32_t companion;
};

// Each value set by the administrator on the desktop and the flag that says
// it was changed there since the device last took it.
const Governed kGovernedFields[] = {
    {349, 350}, {353, 350}, {372, 373}, {375, 373}, {381, 382}, {384, 382}, {447, 448}, {450, 448},
    {356, 357}, {378, 379}, {387, 388}, {453, 454}, {419, 420}, {440, 441}, {442, 443},
};

MergeRule RuleOf(int32_t field, int32_t& companion) {
  switch (field) {
    case 301: case 302: case 303: case 304: case 305: case 307: case 320:
      return kUnchanged;
    case 350: case 357: case 373: case 379: case 382: case 388: case 420: case 441: case 443: case 448: case 454:
      return kClearCompanion;
    case 469:
      return kPdaWins;
    default:
      break;
  }
  for (const Governed& g : kGovernedFields) {
    if (g.field == field) {
      companion = g.companion;
      return kGoverned;
    }
  }
  return kUsrWins;
}

// Copies the field's value from one record into the other; when either
// record lacks the field (a device record is untrusted input) nothing is
// copied.
void Copy(const QX_SchemaField* field, QX_Record& from, QX_Record& to) {
  const QX_FieldValue* source = from.FieldById(field->Id());
  QX_FieldValue* target = to.FieldById(field->Id());
  if (source && target) target->Assign(*source);
}

bool FlagSet(QX_Record& record, int32_t field) {
  const QX_FieldValue* value = record.FieldById(field);
  return value && value->GetBool();
}

struct LineTable {
  int32_t table;
  int32_t itemTypeField;
};

const LineTable kLineTables[] = {{7500, 7508}, {7900, 7908}, {8300, 8308}, {8700, 8708}};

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
        if (FlagSet(usrRecord, companion))
          Copy(field, usrRecord, pdaRecord);
        else
          Copy(field, pdaRecord, usrRecord);
        break;
      case kUsrWins:
        Copy(field, usrRecord, pdaRecord);
        break;
    }
  }
}

int32_t UserConfigChangedFlagOf(int32_t field) {
  for (const Governed& g : kGovernedFields) {
    if (g.field == field) return g.companion;
  }
  return 0;
}

bool IsUserConfigChangedFlag(int32_t field) {
  for (const Governed& g : kGovernedFields) {
    if (g.companion == field) return true;
  }
  return false;
}

void FixUpLineItemSyncFlags(QX_SchemaTable* schemaTable, QX_Record& record) {
  for (const LineTable& line : kLineTables) {
    if (line.table != schemaTable->Id()) continue;
    const QX_FieldValue* itemType = record.FieldById(line.itemTypeField);
    if (itemType && itemType->GetInt32() == AP_ItemTypes::kNoItem) SetSyncFlags(record, SF_HST_DEL, SF_PDA_NEW);
  }
}
