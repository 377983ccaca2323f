// Database engine figures for a customer-shaped table with its indexes
// (int32 record id, name, balance, group and name, city, distinct city,
// name lookup): inserts, point look-ups and ordered-scan rows per second.
#include "QX_DbCacheUse.h"
#include "QX_DbDbTable.h"
#include "QX_DbDbTableCreate.h"
#include "QX_DbIndexExclusive.h"
#include "QX_DbIndexInt32.h"
#include "QX_DbIndexLookup.h"
#include "QX_DbIndexSingle.h"
#include "QX_FieldTypes.h"
#include "QX_FieldValue.h"
#include "QX_File.h"
#include "QX_Record.h"
#include "QX_Schema.h"
#include "QX_SchemaStatic.h"
#include "QX_Status.h"

#include <windows.h>

#include <cstdio>
#include <initializer_list>
#include <memory>

namespace {

const char* const kNames[] = {"RecId", "Name", "Balance", "GroupRef", "City"};
// The row with id 0 ends the list. Customer has no create function because Run builds the table
// and its indexes itself.
const SchemaTableDef kTables[] = {{800, "Customer", nullptr}, {0, "", nullptr}};
// Build gets no count, so the row with table id -1 marks the end.
const SchemaFieldDef kFields[] = {
    {800, 801, &kNames[0], QXFT_INT32, 0, 0, QX_FieldValue::Create},
    {800, 802, &kNames[1], QXFT_STRING, 40, 0, QX_FieldValue::Create},
    {800, 803, &kNames[2], QXFT_DOUBLE, 0, 0, QX_FieldValue::Create},
    {800, 804, &kNames[3], QXFT_INT32, 0, 0, QX_FieldValue::Create},
    {800, 805, &kNames[4], QXFT_STRING, 30, 0, QX_FieldValue::Create},
    {-1, 0, nullptr, 0, 0, 0, nullptr},
};

double Seconds() {
  LARGE_INTEGER now, frequency;
  QueryPerformanceCounter(&now);
  QueryPerformanceFrequency(&frequency);
  return static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}

void Run(QX_SchemaTable* schema_table, int records, bool scoped) {
  QX_Status status;
  // Process id, record count and scope flag together keep each run's file apart from the others'.
  const QX_Path path = QXU_GetTempDir() + QXU_Format("db_engine_bench_%lu_%d_%d.krv", GetCurrentProcessId(), records,
                                                      scoped ? 1 : 0);
  QX_Ref<QX_DbDbTableCreate> params(QX_NEW QX_DbDbTableCreate(schema_table, path, true));
  QX_Ref<QX_DbDbTable> table(QX_NEW QX_DbDbTable);
  QX_DbDbTable* t = table.Get();
  t->SetSchemaTable(schema_table);
  // The indexes are added before Open and the first insert, so the insert figure includes their
  // upkeep.
  t->AddIndex(QX_NEW QX_DbIndexInt32(t, 801, 801));
  t->AddIndex(QX_NEW QX_DbIndexSingle(t, 802, 802));
  t->AddIndex(QX_NEW QX_DbIndexSingle(t, 803, 803));
  t->AddIndex(QX_NEW QX_DbIndexInt32(t, 804, 804, 802));
  t->AddIndex(QX_NEW QX_DbIndexSingle(t, 805, 805));
  // Index ids 806 and 807 match no schema field: they are built over city (805) and name (802).
  t->AddIndex(QX_NEW QX_DbIndexExclusive(t, 806, 805));
  t->AddIndex(QX_NEW QX_DbIndexLookup(t, 807, 802, 802, 6));
  t->Open(status, params.Get());
  if (!status.Ok()) {
    printf("open failed: %s\n", status.Description().c_str());
    return;
  }
  double start = Seconds();
  {
    // Without a scope the pointer stays null and each insert is a change of its own.
    std::unique_ptr<QX_DbCacheUse> scope(scoped ? new QX_DbCacheUse(QX_DbCacheUse::Kind::kNoWriteThrough) : nullptr);
    for (int i = 0; i < records && status.Ok(); i++) {
      QX_Ref<QX_Record> record(QX_NEW QX_Record(t));
      record->FieldById(801, true)->SetInt32(i + 1);
      // Names spread over the alphabet in no order.
      const unsigned mix = static_cast<unsigned>(i) * 2654435761u;
      // The multiplication wraps at 32 bits, and its odd factor gives each i a different mix, so
      // no two names are equal. For i = 1 mix is 9e3779b1 in hex: the name is "Dl Customer
      // 9e3779b1", the balance 357.61, the group 11 and the city "City 35".
      record->FieldById(802, true)->SetString(QXU_Format("%c%c Customer %08x", 'A' + mix % 26, 'a' + (mix >> 8) % 26, mix));
      record->FieldById(803, true)->SetDouble((mix % 100000) / 100.0);
      record->FieldById(804, true)->SetInt32(static_cast<int32_t>(mix % 50));
      record->FieldById(805, true)->SetString(QXU_Format("City %u", (mix >> 4) % 200));
      t->Insert(status, record.Get());
    }
    // Ending the scope here keeps its cost inside the insert time and passes a failure on to the
    // later loops.
    if (scope) scope->End(status);
  }
  const double insert_time = Seconds() - start;
  const int lookups = records < 5000 ? records : 5000;
  start = Seconds();
  QX_DbIndex* by_id = t->FindIndex(801);
  for (int i = 0; i < lookups && status.Ok(); i++) {
    // 7919 shares no factor with the record counts used, so the keys jump about without repeating.
    // Adding 1 matches ids that start at 1: with 1000 records, i = 1 looks up id 920.
    QX_FieldValue key(schema_table->FindField(801), static_cast<int32_t>((i * 7919) % records + 1));
    int32_t id = -1;
    QX_Ref<QX_Record> record(QX_NEW QX_Record(t));
    // The index yields only a record id; RecordRead then loads the record, so the rate covers both
    // steps.
    if (by_id->Find(status, nullptr, &id, &key, nullptr, nullptr)) t->RecordRead(status, static_cast<uint32_t>(id), record.Get());
  }
  const double lookup_time = Seconds() - start;
  start = Seconds();
  QX_DbIndex* by_name = t->FindIndex(802);
  const int32_t count = by_name->Count(status);
  for (int32_t i = 0; i < count && status.Ok(); i++) {
    QX_Ref<QX_Record> record(QX_NEW QX_Record(t));
    // GetAt turns a position in name order into a record id, so the records are read in index
    // order, not in the order of insertion.
    t->RecordRead(status, static_cast<uint32_t>(by_name->GetAt(status, i)), record.Get());
  }
  const double scan_time = Seconds() - start;
  if (!status.Ok()) printf("failed: %s\n", status.Description().c_str());
  printf("%6d records %-14s inserts/s %10.0f  look-ups/s %10.0f  ordered-scan rows/s %10.0f\n", records,
         scoped ? "inside scope" : "outside scope", records / insert_time, lookups / lookup_time, count / scan_time);
  // Lets go of the table before its file is deleted, as Windows can refuse to delete an open file.
  // The raw pointer t must not be used from here on.
  table = nullptr;
  QXU_FileDelete(status, path);
}

}  // namespace

int main() {
  static QX_Schema schema;
  QX_SchemaStatic::Build(schema, kTables, kFields, nullptr);
  QX_SchemaTable* customers = schema.FindTable(800);
  // Both lists hold 1000 and 10000, so the effect of the scope can be compared at those sizes.
  for (int records : {1000, 10000, 50000}) Run(customers, records, true);
  for (int records : {1000, 10000}) Run(customers, records, false);
  return 0;
}
