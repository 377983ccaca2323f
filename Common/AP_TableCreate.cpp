/*
 * Hands out live tables for three application schemas, each create function passing its own schema
 * bit to one shared routine. That routine first looks for a table already open for the same
 * request and otherwise builds one, attaching the indexes that kIndexRows lists for it before
 * opening it. Whichever way it comes, the caller owns one count on the table.
 */
#include "AP_TableCreate.h"

#include "AP_DbIndexActive.h"
#include "AP_DbIndexActiveFullName.h"
#include "AP_DbIndexActiveLookup.h"
#include "AP_SchemaIndexRows.h"
#include "QX_DbDbTable.h"
#include "QX_DbDbTableCreate.h"
#include "QX_DbIndexInt32.h"
#include "QX_DbIndexLookup.h"
#include "QX_DbIndexSingle.h"
#include "QX_Mem.h"

namespace {

// Prefix lengths 1 .. 6 of every lookup.
const int32_t kLookupLengths = 6;

QX_DbIndex* MakeIndex(QX_DbTable* table, const AP_IndexRow& row) {
  switch (row.kind) {
    case AP_IX_INT32: return QX_NEW QX_DbIndexInt32(table, row.id, row.keys[0], row.keys[1]);
    case AP_IX_SINGLE: return QX_NEW QX_DbIndexSingle(table, row.id, row.keys[0], row.keys[1], row.keys[2]);
    case AP_IX_LOOKUP: return QX_NEW QX_DbIndexLookup(table, row.id, row.source, row.keys[0], kLookupLengths);
    case AP_IX_ACTIVE: return QX_NEW AP_DbIndexActive(table, row.id, row.active, row.keys[0], row.keys[1]);
    case AP_IX_ACTIVE_FULL_NAME: return QX_NEW AP_DbIndexActiveFullName(table, row.id, row.active, row.keys[0]);
    case AP_IX_ACTIVE_LOOKUP:
      return QX_NEW AP_DbIndexActiveLookup(table, row.id, row.active, row.source, row.keys[0], kLookupLengths);
  }
  return nullptr;
}

// The table comes with one count taken for the caller.
QX_Table* CreateTable(QX_Status& status, QX_TableCreate* table_create, uint8_t schema) {
  QX_Ref<QX_DbTable> open = QX_DbTable::FindOpenTable(table_create);
  if (open.IsSet()) {
    // This count outlives the local reference, so the caller still holds one after the function
    // returns.
    open->AddRef();
    return open.Get();
  }
  QX_DbDbTable* table = QX_NEW QX_DbDbTable;
  table->AddRef();
  QX_SchemaTable* schema_table = table_create->SchemaTable();
  table->SetSchemaTable(schema_table);
  for (const AP_IndexRow& row : kIndexRows) {
    // A row serves this table only when it also holds the caller's schema bit; as a mask, one row
    // can cover several schemas.
    if (row.table != schema_table->Id() || !(row.in & schema)) continue;
    QX_DbIndex* index = MakeIndex(table, row);
    if (index) table->AddIndex(index);
  }
  // The table is returned even when Open fails, so callers learn of a failure from the status
  // alone.
  table->Open(status, table_create);
  return table;
}

}  // namespace

QX_Table* AP_PdaTableCreate(QX_Status& status, QX_TableCreate* table_create) {
  QX_Ref<QX_DbDbTableCreate> device(QX_NEW QX_DbDbTableCreate(table_create->SchemaTable(), QX_Path("Melvar.krv"), true));
  return CreateTable(status, device.Get(), AP_P);
}

QX_Table* AP_UsrTableCreate(QX_Status& status, QX_TableCreate* table_create) {
  return CreateTable(status, table_create, AP_U);
}

QX_Table* AP_SvrTableCreate(QX_Status& status, QX_TableCreate* table_create) {
  return CreateTable(status, table_create, AP_S);
}
