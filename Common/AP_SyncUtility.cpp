/*
 * Holds the rules about records that the sync stages share: which key matches a table's records,
 * how flags and the company link are read, how a record is removed during a walk, which table a
 * type-dependent reference points to, and whether a document is to be kept open. Fixed tables of
 * ids drive the last two, and the only state kept between calls is a per-thread copy of the last
 * key field. The field readers answer zero or an empty text for an absent field, so callers cannot
 * tell absent from zero.
 */
#include "AP_SyncUtility.h"

#include "AP_FieldNames.h"
#include "AP_ItemFieldIds.h"
#include "AP_ItemTypes.h"
#include "AP_ListFieldIds.h"
#include "AP_TxnFieldIds.h"
#include "QX_Assert.h"
#include "QX_DateTime.h"
#include "QX_DbDbTableCreate.h"
#include "QX_DbUtility.h"
#include "QX_FieldValue.h"
#include "QX_Filter.h"
#include "QX_Log.h"
#include "QX_MessageBox.h"
#include "QX_Record.h"
#include "QX_Recordset.h"
#include "QX_Ref.h"
#include "QX_Schema.h"
#include "QX_SchemaField.h"
#include "QX_SchemaKey.h"
#include "QX_SchemaTable.h"
#include "QX_Status.h"
#include "QX_UiThread.h"

using namespace AP_FieldId;

namespace {

int32_t Int32Field(QX_Record& record, const char* name) {
  const QX_FieldValue* value = record.FieldFind(name);
  return value ? value->GetInt32() : 0;
}

// A reference whose parent table is not fixed but follows from a type value in the same record.
struct DerivedRef {
  int32_t tableId, referenceField, typeField;
};
const DerivedRef kDerivedRefs[] = {
    {1500, CombinedTerms::kParentRecId, CombinedTerms::kTermsType},
    {3300, ItemGroupLine::kItemRecId, ItemGroupLine::kItemType},
    {4700, ItemSalesTaxComb::kParentRecId, ItemSalesTaxComb::kItemSalesTaxType},
    {7500, CreditMemoLineItem::kItemRecId, CreditMemoLineItem::kItemType},
    {7900, EstimateLineItem::kItemRecId, EstimateLineItem::kItemType},
    {8300, InvoiceLineItem::kItemRecId, InvoiceLineItem::kItemType},
    {8700, PurchOrderLineItem::kItemRecId, PurchOrderLineItem::kItemType},
};

// Terms types beside the item types.
int32_t ParentTableForType(int32_t type) {
  if (type == 21) return 6700;  // StandardTerms
  if (type == 22) return 2500;  // DateDrivenTerms
  return AP_ItemTypes::TableForItemType(type);
}

// A headerRefField of 0 marks a table that is itself the header and carries the keep-open date;
// any other value is the line's field that leads to the header holding it.
struct KeptOpenTable {
  int32_t tableId, headerTableId, headerRefField, keepOpenField;
};
const KeptOpenTable kKeptOpenTables[] = {
    {7300, 7300, 0, CreditMemo::kKeepOpen},
    {7500, 7300, CreditMemoLineItem::kHeaderRecId, CreditMemo::kKeepOpen},
    {7700, 7700, 0, Estimate::kKeepOpen},
    {7900, 7700, EstimateLineItem::kHeaderRecId, Estimate::kKeepOpen},
    {8100, 8100, 0, Invoice::kKeepOpen},
    {8300, 8100, InvoiceLineItem::kHeaderRecId, Invoice::kKeepOpen},
    {8500, 8500, 0, PurchaseOrder::kKeepOpen},
    {8700, 8500, PurchOrderLineItem::kHeaderRecId, PurchaseOrder::kKeepOpen},
};

// The bound is one day of seconds after today. If QXU_Today gives 864000, a keep-open value of
// 950400 counts and 950399 does not; a header without the field never counts.
bool IsOnOrAfterTomorrow(QX_Record& header, int32_t keepOpenField) {
  const QX_FieldValue* keepOpen = header.FieldById(keepOpenField);
  const int32_t tomorrow = QXU_Today().GetTime() + 86400;
  return keepOpen && keepOpen->GetInt32() >= tomorrow;
}

// A line whose header is missing: logged always; only a user at the screen
// is asked, since a box on a device connection or the batch worker would
// hold the sync until someone walks up to the machine.
bool GoOnWithoutHeader(QX_Status& status, const QX_SchemaTable* line, const QX_SchemaTable* header, int32_t headerId,
                       QX_Record& record) {
  QX_String recordText;
  QX_DbUtility::RecordToText(recordText, line, &record, true, false, ' ');
  const QX_String text = QXU_Format("*** Parent '%s' RecId(%d) not found for '%s' ***: \r\n%s", header->Name().c_str(),
                                    headerId, line->Name().c_str(), recordText.c_str());
  QXU_Log("%s", text.c_str());
  if (!QXU_IsUiThread()) return true;
  const QX_String question = text +
                             "\n\nDetail will also be recorded in 'MelvarAdmin.log' file.\n\nClick Yes to continue "
                             "with sync.\nClick No  to stop sync.";
  if (QXU_ShowMessage(question.c_str(), "Melvar found missing header", QXMB_YESNO) == QXMB_RESULT_YES) return true;
  status.SetDesc(
      QXU_Format("Parent not found for '%s' record.  See 'MelvarAdmin.log' for detail.", line->Name().c_str()));
  return false;
}

}  // namespace

// A table not listed here is treated as a list, so a new document or line table has to be added to
// its case. The result also serves as the index into the key names of GetSyncKeyField.
int32_t GetSyncKeyKind(const QX_SchemaTable* schemaTable) {
  switch (schemaTable->Id()) {
    case 7150: case 7300: case 7700: case 8100: case 8500: case 8900:
      return SYNC_KEY_TRANSACTION;
    case 3300: case 4500: case 7200: case 7500: case 7900: case 8300: case 8700:
      return SYNC_KEY_LINE;
    case 1700:
      return SYNC_KEY_SINGLE_ROW;
    default:
      return SYNC_KEY_LIST;
  }
}

bool IsListIdTable(const QX_SchemaTable* schemaTable) { return GetSyncKeyKind(schemaTable) == SYNC_KEY_LIST; }

QX_SchemaField* GetSyncKeyField(const QX_SchemaTable* schemaTable) {
  // The stages ask for one table many times in a row; each thread keeps its
  // own last answer, so no lock is needed.
  struct Cached {
    const QX_SchemaTable* table;
    QX_SchemaField* field;
  };
  static thread_local Cached cached = {nullptr, nullptr};
  // The cached answer goes by the table object, not its id, so the user and company versions of
  // one table are looked up separately.
  if (cached.table != schemaTable) {
    // The order of these names must follow the values of the SYNC_KEY constants.
    static const char* const kKeyNames[] = {FLD_ListID, FLD_TxnID, FLD_HeaderRef_ListId, FLD_RecId};
    cached = {schemaTable, schemaTable->FindFieldByName(kKeyNames[GetSyncKeyKind(schemaTable)])};
  }
  QX_ASSERT(cached.field != NULL);
  return cached.field;
}

int32_t GetInt32Field(QX_Record& record, int32_t fieldId) {
  const QX_FieldValue* value = record.FieldById(fieldId);
  return value ? value->GetInt32() : 0;
}

QX_String GetTextField(QX_Record& record, int32_t fieldId) {
  const QX_FieldValue* value = record.FieldById(fieldId);
  return value ? value->GetString() : QX_String();
}

int32_t GetRecId(QX_Record& record) { return Int32Field(record, FLD_RecId); }

int32_t GetSvrRecId(QX_Record& record) { return Int32Field(record, FLD_Svr_RecId); }

int32_t GetSyncFlags(QX_Record& record) { return Int32Field(record, FLD_SyncFlags); }

// Clears first and sets second, so a bit given in both ends up set: 0x30 with set 0x01 and clear
// 0x20 becomes 0x11. Only the record in memory changes; the caller still has to update the
// recordset.
void SetSyncFlags(QX_Record& record, int32_t set, int32_t clear) {
  QX_FieldValue* flags = record.FieldFind(FLD_SyncFlags, true);
  // Made from the record's table, which every synchronised table gives one.
  QX_ASSERT(flags != NULL);
  if (flags) flags->SetInt32((flags->GetInt32() & ~clear) | set);
}

QX_String GetEditSequence(QX_Record& record) {
  const QX_FieldValue* value = record.FieldFind(FLD_EditSequence);
  return value ? value->GetString() : QX_String();
}

bool IsOnRecord(QX_Recordset& rs) { return !rs.Bof() && !rs.Eof(); }

// Deletes the current record and moves to the one that takes its place. With five records,
// deleting position 2 leaves four and stays at 2, the former 3; deleting position 4 leaves none
// there and returns false. Since false can mean the end or a failure, callers check status, and
// deleted tells whether the deletion itself worked.
bool DeleteAndStay(QX_Status& status, QX_Recordset& rs, bool* deleted) {
  const int32_t position = rs.CurrentIdx();
  rs.Delete(status);
  if (deleted) *deleted = status.Ok();
  if (!status.Ok()) return false;
  const int32_t count = rs.Count(status);
  if (!status.Ok() || position >= count) return false;
  rs.Move(status, position);
  return status.Ok();
}

// A record still flagged SF_USR_NEW never went to the device and can simply be deleted; any other
// stays, with its flags changed, so that the device can be told. Both ways leave the recordset on
// the following record and return true while there is one, so a loop must not move on by itself.
bool TakeOffDevice(QX_Status& status, QX_Recordset& rs, int32_t set, int32_t clear) {
  QX_Record& record = *rs.GetRecord();
  if (GetSyncFlags(record) & SF_USR_NEW) return DeleteAndStay(status, rs);
  SetSyncFlags(record, set, clear);
  rs.Update(status);
  if (!status.Ok()) return false;
  rs.MoveNext(status);
  return status.Ok() && IsOnRecord(rs);
}

// Matches on the reference field alone and reads the type from the record. When no parent follows
// from it, the result is false and parent is left untouched.
bool GetDerivedRefParent(const QX_Schema& schema, QX_Record& record, const QX_SchemaKey& reference,
                         QX_SchemaKey& parent) {
  if (!reference.mKeyField) return false;
  const int32_t fieldId = reference.mKeyField->Id();
  for (const DerivedRef& derived : kDerivedRefs) {
    if (derived.referenceField != fieldId) continue;
    const QX_FieldValue* type = record.FieldById(derived.typeField);
    const int32_t parentId = type ? ParentTableForType(type->GetInt32()) : 0;
    QX_SchemaTable* parentTable = parentId ? schema.FindTable(parentId) : nullptr;
    if (!parentTable) return false;
    parent.mKeyField = parentTable->FindFieldByName(FLD_RecId);
    parent.mHostKeyField = parentTable->FindFieldByName(FLD_ListID);
    parent.mSchemaTable = parentTable;
    return true;
  }
  return false;
}

// Answers from the record itself for a header and from its header for a line; tables not listed
// are never kept open. False is also returned on failure, so it counts as an answer only while
// status is good.
bool IsKeptOpen(QX_Status& status, const QX_Path& dbPath, const QX_Schema& schema, const QX_SchemaTable* schemaTable,
                QX_Record& record) {
  const KeptOpenTable* kept = nullptr;
  for (const KeptOpenTable& table : kKeptOpenTables) {
    if (table.tableId == schemaTable->Id()) kept = &table;
  }
  if (!kept) return false;
  if (!kept->headerRefField) return IsOnOrAfterTomorrow(record, kept->keepOpenField);

  QX_SchemaTable* headerTable = schema.FindTable(kept->headerTableId);
  QX_ASSERT(headerTable != NULL);
  if (!headerTable) return false;
  const QX_FieldValue* headerRef = record.FieldById(kept->headerRefField);
  const int32_t headerId = headerRef ? headerRef->GetInt32() : 0;

  // By the header table's record-id index: a walk in record order would
  // read every header of the table for each line.
  QX_Ref<QX_Recordset> headers(QX_NEW QX_Recordset(QX_NEW QX_Filter(headerTable, headerTable->Id() + 1)));
  // An empty path stands for the default database.
  if (dbPath.IsEmpty()) {
    headers->OpenDefault(status);
  } else {
    QX_Ref<QX_DbDbTableCreate> tableCreate(QX_NEW QX_DbDbTableCreate(dbPath, true));
    headers->Open(status, tableCreate.Get());
  }
  if (!status.Ok()) return false;
  const bool found = headers->FindRecId(status, headerId);
  if (!status.Ok()) return false;
  if (found) return IsOnOrAfterTomorrow(*headers->GetRecord(), kept->keepOpenField);
  // The user's choice reaches the caller through status: a No leaves an error there, while going
  // on leaves it good and the line counts as not kept open.
  GoOnWithoutHeader(status, schemaTable, headerTable, headerId, record);
  return false;
}
