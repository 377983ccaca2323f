/*
 * Turns the rows of an exported item list into barcode updates on three item tables of the company
 * database. ImportOpenFile checks the text, takes the database lock, runs the import and gives
 * everything back in order. Rows come in through ProcessLine to Record: a header row sets the
 * column positions that the item rows after it are read by, and an item row is matched to a table
 * by its type and to a record by its full name. The barcode setting and the database path must be
 * set before the import starts, since item rows are ignored while the setting is -1.
 */
#include "AP_ImportBarcodes.h"

#include "AP_DbLock.h"
#include "AP_DbUtility.h"
#include "AP_ItemFieldIds.h"
#include "AP_RegistryKey.h"
#include "AP_Schema.h"
#include "AP_TableIds.h"
#include "QX_DbCacheUse.h"
#include "QX_FieldValue.h"
#include "QX_Log.h"
#include "QX_Registry.h"
#include "QX_SchemaField.h"
#include "QX_SchemaTable.h"
#include "QX_StringUtility.h"

namespace {

// An item row's name and type, counting from 0.
const int32_t kNameField = 1;
const int32_t kTypeField = 4;
const int32_t kLastCustomField = 5;

// Ties the type words of the file to one table and to the fields used in it. A type slot that is
// not needed is null, and ItemTableForType skips it.
struct ItemKind {
  const char* types[2];
  int32_t tableId;
  int32_t barcodeField;
  int32_t fullNameIndex;
};

const ItemKind kItemKinds[] = {
    {{"INVENTORY", "STOCK"}, AP_TableId::kItem, AP_FieldId::Item::kBarcode, AP_FieldId::Item::kFullName},
    {{"PART", nullptr},
     AP_TableId::kItemNonInventory,
     AP_FieldId::ItemNonInventory::kBarcode,
     AP_FieldId::ItemNonInventory::kFullName},
    {{"SERV", nullptr},
     AP_TableId::kItemService,
     AP_FieldId::ItemService::kBarcode,
     AP_FieldId::ItemService::kFullName},
};

// Gives null for an id outside kItemKinds. ItemTable and UpdateItemBarcode use the result untested
// because their ids come from ItemTableForType, which reads the same array.
const ItemKind* FindItemKind(int32_t tableId) {
  for (const ItemKind& table : kItemKinds)
    if (table.tableId == tableId) return &table;
  return nullptr;
}

// The first match wins if a name occurs twice; -1 means that the header has no such column.
int32_t FieldOfName(const QX_StringArray& fields, const char* name) {
  for (int32_t i = 0; i < fields.Count(); ++i)
    if (fields.GetAt(i) == name) return i;
  return -1;
}

}  // namespace

AP_ImportBarcodes::AP_ImportBarcodes()
    : mLineCount(0), mCustomField1(-1), mBarcodeField(-1), mBarcodeSetting(-1), mFoundCount(0), mUpdatedCount(0) {}

bool AP_ImportBarcodes::ImportOpenFile(QX_Status& status) {
  // Rows read before a damaged line would already be written: a file with a
  // NUL byte anywhere is refused before anything changes.
  CheckText(status);
  if (!status.Ok())
    status.SetDesc("No barcode was imported.  " + status.Description() +
                   "  A file saved as Unicode text must be saved again as ANSI text.");
  // The lock is asked for only once the text has passed, so a refused file never makes the user
  // wait for it.
  if (!status.Ok() || !AcquireDbLock(status, "Melvar Admin BarCode Import", true) || !status.Ok()) {
    // Closing reports into a status of its own, so that the reason for the refusal stays in the
    // caller's status.
    QX_Status closing;
    Close(closing);
    return false;
  }
  QX_Registry registry(AP_REGISTRY_KEY);
  registry.SetString(status, "DbLock", "MelvarAdmin");
  if (status.Ok()) {
    QX_DbCacheUse cacheUse(QX_DbCacheUse::Kind::kDefer, status);
    Import(status);
    // The recordsets go before the database they were opened from, and both go while the deferred
    // cache use is still in force.
    mItemTables.clear();
    mCompanyDb = nullptr;
  }
  QX_Status closing;
  Close(closing);
  // The lock is released and DbLock reset even after a failed import. Their errors are only
  // logged, which keeps the import's own result in status; true therefore means that the lock was
  // had, and the caller must still look at status.
  QX_Status released;
  ReleaseDbLock(released);
  registry.SetString(released, "DbLock", "None");
  if (!released.Ok()) QXU_Log("%s", released.Description().c_str());
  return true;
}

void AP_ImportBarcodes::SplitLine(QX_Status&, const char* text, int32_t length, QX_StringArray& fields) {
  QXU_Split(text, length, '\t', fields);
  for (int32_t i = 0; i < fields.Count(); ++i) {
    QX_String& field = fields.GetAt(i);
    // The length test keeps a field that is a lone quote from counting as both the opening and the
    // closing one.
    if (field.Length() >= 2 && field.Data()[0] == '"' && field.Data()[field.Length() - 1] == '"')
      field = field.Mid(1, field.Length() - 2);
  }
}

void AP_ImportBarcodes::Record(QX_Status& status, QX_StringArray& fields) {
  // Counted before any test, so the numbers in the log include empty rows and rows of other kinds.
  ++mLineCount;
  if (fields.Count() == 0) return;
  const QX_String& kind = fields.GetAt(0);
  if (kind == "!INVITEM")
    OnHeader(fields);
  else if (kind == "INVITEM")
    OnItem(status, fields);
}

int32_t AP_ImportBarcodes::ItemTableForType(const QX_String& type) {
  for (const ItemKind& table : kItemKinds)
    for (const char* name : table.types)
      if (name && type == name) return table.tableId;
  return 0;
}

// Each header replaces the positions of the one before, and a column it lacks goes back to -1.
void AP_ImportBarcodes::OnHeader(const QX_StringArray& fields) {
  mCustomField1 = FieldOfName(fields, "CUSTFLD1");
  mBarcodeField = FieldOfName(fields, "BARCODE");
}

bool AP_ImportBarcodes::BarcodeOfRow(const QX_StringArray& fields, QX_String& barcode) const {
  barcode.Empty();
  int32_t column = -1;
  if (mBarcodeSetting == kItemName) {
    const QX_String& name = fields.GetAt(kNameField);
    int last = -1;
    // Only the part after the last colon is taken: "Pipes:Copper:1234" gives "1234", and a name
    // without a colon is used whole.
    barcode = name.FindLast(':', &last) ? name.Mid(last + 1) : name;
    return true;
  }
  // The custom fields are taken to stand side by side: with CUSTFLD1 in column 12, setting 3 reads
  // column 12 + 3 - 1 = 14. A setting that fits neither test leaves column at -1, and the row is
  // refused below.
  if (mBarcodeSetting >= 1 && mBarcodeSetting <= kLastCustomField) column = mCustomField1 + mBarcodeSetting - 1;
  if (mBarcodeSetting == kBarcodeColumn) column = mBarcodeField;
  if (column < 0 || column >= fields.Count()) return false;
  barcode = fields.GetAt(column);
  return true;
}

void AP_ImportBarcodes::OnItem(QX_Status& status, const QX_StringArray& fields) {
  if (mCustomField1 < 0 || mBarcodeSetting < 0) return;
  // The type is in column 4, so a row needs at least five fields; past this test the name and type
  // can be read without another check.
  if (fields.Count() <= kTypeField) {
    QXU_Log("ImportBarcodes::Record %d has %d fields: skipped", mLineCount, fields.Count());
    return;
  }
  QX_String barcode;
  if (!BarcodeOfRow(fields, barcode)) return;
  const QX_String& name = fields.GetAt(kNameField);
  const int32_t tableId = ItemTableForType(fields.GetAt(kTypeField));
  if (tableId == 0) return;
  const bool found = UpdateItemBarcode(status, tableId, name, barcode);
  if (!status.Ok()) QXU_Log("ImportBarcodes::Record %d Name '%s': %s", mLineCount, name.c_str(), status.Description().c_str());
  if (found) ++mFoundCount;
}

QX_Recordset* AP_ImportBarcodes::ItemTable(QX_Status& status, int32_t tableId) {
  auto open = mItemTables.find(tableId);
  if (open != mItemTables.end()) return open->second.Get();
  // The database is opened at the first item that needs it and then kept for the other tables.
  if (!mCompanyDb.IsSet()) mCompanyDb = RS_KeepDbOpen(status, mCompanyDbPath);
  QX_Ref<QX_Recordset> items;
  if (status.Ok())
    RS_RsForTable(items, status, mCompanyDbPath, SvrSchema.FindTable(tableId), FindItemKind(tableId)->fullNameIndex);
  if (!status.Ok()) return nullptr;
  mItemTables[tableId] = items;
  return items.Get();
}

bool AP_ImportBarcodes::UpdateItemBarcode(QX_Status& status, int32_t tableId, const QX_String& fullName,
                                          const QX_String& barcode) {
  if (!status.Ok()) return false;
  QX_Recordset* items = ItemTable(status, tableId);
  if (!items) return false;
  const ItemKind* kind = FindItemKind(tableId);
  QX_Ref<QX_FieldValue> key(QX_NEW QX_FieldValue(items->SchemaTable()->FindField(kind->fullNameIndex), fullName.c_str()));
  const bool found = items->Find(status, key.Get());
  if (!status.Ok()) return false;
  if (!found) {
    QXU_Log("ImportBarcodes::Record %d Name '%s' not found in table, Barcode '%s'", mLineCount, fullName.c_str(),
            barcode.c_str());
    return false;
  }
  // The item is there: it counts as found, and a barcode it has no room for
  // leaves it unchanged rather than cut short.
  const int32_t room = items->SchemaTable()->FindField(kind->barcodeField)->Range();
  if (barcode.Length() > room) {
    QXU_Log("ImportBarcodes::Record %d Name '%s': the barcode '%s' is longer than %d characters: found, not updated",
            mLineCount, fullName.c_str(), barcode.c_str(), room);
    return true;
  }
  QX_FieldValue* stored = items->GetFieldById(kind->barcodeField);
  // An equal barcode counts as found but not as updated, and nothing is written.
  if (stored->GetString() == barcode) return true;
  stored->SetString(barcode);
  items->Update(status);
  // The item was found even though the write failed; the failure travels in status.
  if (!status.Ok()) return true;
  ++mUpdatedCount;
  QXU_Log("ImportBarcodes::Record %d updated, Name '%s', Barcode '%s'", mLineCount, fullName.c_str(), barcode.c_str());
  return true;
}
