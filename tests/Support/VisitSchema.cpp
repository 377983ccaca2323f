/*
 * Defines a static schema of visits and reps, opens its tables with their indexes and inserts
 * records into them. The table definitions name CreateTable as the create function, and
 * OpenVisitSchemaTable calls it directly, so both routes share a table that is already open.
 * InsertVisit and InsertRep fill a record and give it to Insert, which fails the running test on
 * an error.
 */
#include "VisitSchema.h"

#include "QX_DbDbTable.h"
#include "QX_DbDbTableCreate.h"
#include "QX_DbIndexInt32.h"
#include "QX_DbIndexSingle.h"
#include "QX_FieldTypes.h"
#include "QX_FieldValue.h"
#include "QX_Record.h"
#include "QX_Schema.h"
#include "QX_SchemaStatic.h"
#include "QX_Status.h"

#include <gtest/gtest.h>

namespace {

QX_Table* CreateTable(QX_Status& status, QX_TableCreate* tableCreate);

const char* const kNames[] = {"RecId", "Customer", "Confirmed", "Priority", "Flags", "VisitTime",
                              "RepNo", "Amount",   "Name"};

// Build is given no row counts: the last row of this array and of kFields is an end mark, so new
// rows go before it.
const SchemaTableDef kTables[] = {
    {kVisitTable, "Visit", CreateTable},
    {kRepTable, "Rep", CreateTable},
    {0, "", nullptr},
};

// Names are picked by their position in kNames, and both tables share "RecId" (0) and "RepNo" (6).
// A name inserted in the middle would shift the ones after it, so add new names at the end.
const SchemaFieldDef kFields[] = {
    {kVisitTable, kVisitRecId, &kNames[0], QXFT_INT32, 0, 0, QX_FieldValue::Create},
    {kVisitTable, kVisitCustomer, &kNames[1], QXFT_STRING, 40, 0, QX_FieldValue::Create},
    {kVisitTable, kVisitConfirmed, &kNames[2], QXFT_BOOL, 0, 0, QX_FieldValue::Create},
    {kVisitTable, kVisitPriority, &kNames[3], QXFT_INT32, 0, 0, QX_FieldValue::Create},
    {kVisitTable, kVisitFlags, &kNames[4], QXFT_INT32, 0, 0, QX_FieldValue::Create},
    {kVisitTable, kVisitWhen, &kNames[5], QXFT_DATETIME, 0, 0, QX_FieldValue::Create},
    {kVisitTable, kVisitRep, &kNames[6], QXFT_INT32, 0, 0, QX_FieldValue::Create},
    {kVisitTable, kVisitAmount, &kNames[7], QXFT_DOUBLE, 0, 0, QX_FieldValue::Create},
    {kRepTable, kRepRecId, &kNames[0], QXFT_INT32, 0, 0, QX_FieldValue::Create},
    {kRepTable, kRepNo, &kNames[6], QXFT_INT32, 0, 0, QX_FieldValue::Create},
    {kRepTable, kRepName, &kNames[8], QXFT_STRING, 40, 0, QX_FieldValue::Create},
    {-1, 0, nullptr, 0, 0, 0, nullptr},
};

const QX_Schema& VisitSchema() {
  static QX_Schema schema;
  // The comma expression makes the build part of a static's initialiser, so it runs on the first
  // call only.
  static bool built = (QX_SchemaStatic::Build(schema, kTables, kFields, nullptr), true);
  (void)built;
  return schema;
}

// Finds the open table or opens it with its indexes; hands over one count.
QX_Table* CreateTable(QX_Status& status, QX_TableCreate* tableCreate) {
  QX_Ref<QX_DbTable> found = QX_DbTable::FindOpenTable(tableCreate);
  QX_Ref<QX_DbTable> table = found;
  if (!found.IsSet()) {
    QX_DbDbTable* opened = QX_NEW QX_DbDbTable;
    table = opened;
    QX_SchemaTable* schemaTable = tableCreate->SchemaTable();
    opened->SetSchemaTable(schemaTable);
    // Comparing pointers is enough because VisitTable() looks in the one static schema; any other
    // table gets the indexes of the reps table.
    const bool visits = schemaTable == VisitTable();
    // Both id arguments are the same because an index here bears the number of its field, such as
    // 911 for kVisitRecId.
    opened->AddIndex(QX_NEW QX_DbIndexInt32(opened, visits ? kVisitRecId : kRepRecId, visits ? kVisitRecId : kRepRecId));
    if (visits) {
      opened->AddIndex(QX_NEW QX_DbIndexSingle(opened, kVisitCustomer, kVisitCustomer));
    } else {
      opened->AddIndex(QX_NEW QX_DbIndexInt32(opened, kRepNo, kRepNo));
      opened->AddIndex(QX_NEW QX_DbIndexSingle(opened, kRepName, kRepName));
    }
    opened->Open(status, tableCreate);
    if (!status.Ok()) return nullptr;
  }
  // The local reference gives up its count on return, so one more is added for the caller, who
  // must release it.
  table->AddRef();
  return table.Get();
}

QX_Record* NewRecord(QX_DbTable* table, int32_t recIdField, int32_t recId) {
  QX_Record* record = QX_NEW QX_Record(table);
  record->FieldById(recIdField, true)->SetInt32(recId);
  return record;
}

void Insert(QX_DbTable* table, QX_Record* record) {
  QX_Status status;
  // Holds the record during the insert and lets go of it afterwards, so a caller must not use its
  // pointer again.
  QX_Ref<QX_Record> held(record);
  table->Insert(status, record);
  EXPECT_TRUE(status.Ok()) << status.Description().c_str();
}

}  // namespace

QX_SchemaTable* VisitTable() { return VisitSchema().FindTable(kVisitTable); }
QX_SchemaTable* RepTable() { return VisitSchema().FindTable(kRepTable); }

QX_Ref<QX_DbTable> OpenVisitSchemaTable(QX_Status& status, QX_SchemaTable* schemaTable, const QX_Path& path) {
  QX_Ref<QX_DbDbTableCreate> params(QX_NEW QX_DbDbTableCreate(schemaTable, path, true));
  QX_Table* table = CreateTable(status, params.Get());
  QX_Ref<QX_DbTable> held(static_cast<QX_DbTable*>(table));
  // By now held has a count of its own, so the one CreateTable handed over is given back. After a
  // failed open there is none to give back, and the reference returned is empty.
  if (table) table->Release();
  return held;
}

// Only the id, customer and flags are set here; the visit's other fields are left untouched.
void InsertVisit(QX_DbTable* table, int32_t recId, const char* customer, int32_t flags) {
  QX_Record* record = NewRecord(table, kVisitRecId, recId);
  record->FieldById(kVisitCustomer, true)->SetString(customer);
  record->FieldById(kVisitFlags, true)->SetInt32(flags);
  Insert(table, record);
}

void InsertRep(QX_DbTable* table, int32_t recId, int32_t repNo, const char* name) {
  QX_Record* record = NewRecord(table, kRepRecId, recId);
  record->FieldById(kRepNo, true)->SetInt32(repNo);
  record->FieldById(kRepName, true)->SetString(name);
  Insert(table, record);
}
