/*
 * Opens a customer table with seven indexes over five fields, inserts rows into it, and reads
 * index rows back as numbers or text that tests can compare. The schema is built once from the
 * static lists below and names CustomerTableCreate as the table's create function, which
 * OpenCustomers calls directly. Both ways of opening look for a table that is already open before
 * they make one. References are counted, so who holds a count matters when a raw table pointer
 * changes hands.
 */
#include "IndexFixture.h"

#include "DbFixture.h"
#include "QX_DbDbTableCreate.h"
#include "QX_DbIndexExclusive.h"
#include "QX_DbIndexInt32.h"
#include "QX_DbIndexLookup.h"
#include "QX_DbIndexSingle.h"
#include "QX_FieldTypes.h"
#include "QX_FieldValue.h"
#include "QX_Record.h"
#include "QX_Schema.h"
#include "QX_SchemaStatic.h"
#include "QX_Status.h"
#include "RecordFixture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The field list points into this array by position, so a name inserted in the middle would shift
// the names of the fields after it.
const char* const kNames[] = {"RecId", "Name", "Balance", "GroupRef", "City"};

// Build is given no lengths: this list ends with the entry of id 0, the field list with table id
// -1.
const SchemaTableDef kTables[] = {
    {kCustTable, "Customer", CustomerTableCreate},
    {0, "", nullptr},
};

const SchemaFieldDef kFields[] = {
    {kCustTable, kCustRecId, &kNames[0], QXFT_INT32, 0, 0, QX_FieldValue::Create},
    {kCustTable, kCustName, &kNames[1], QXFT_STRING, 40, 0, QX_FieldValue::Create},
    {kCustTable, kCustBalance, &kNames[2], QXFT_DOUBLE, 0, 0, QX_FieldValue::Create},
    {kCustTable, kCustGroup, &kNames[3], QXFT_INT32, 0, 0, QX_FieldValue::Create},
    {kCustTable, kCustCity, &kNames[4], QXFT_STRING, 30, 0, QX_FieldValue::Create},
    {-1, 0, nullptr, 0, 0, 0, nullptr},
};

}  // namespace

const QX_Schema& CustomerSchema() {
  static QX_Schema schema;
  // The static initializer runs Build on the first call only; later calls return the same filled
  // schema.
  static bool built = (QX_SchemaStatic::Build(schema, kTables, kFields, nullptr), true);
  (void)built;
  return schema;
}

QX_SchemaTable* CustomerTable() { return CustomerSchema().FindTable(kCustTable); }

QX_Table* CustomerTableCreate(QX_Status& status, QX_TableCreate* table_create) {
  QX_Ref<QX_DbTable> found = QX_DbTable::FindOpenTable(table_create);
  QX_Ref<QX_DbDbTable> table;
  if (found.IsSet()) {
    // The cast relies on the customer table being opened as a QX_DbDbTable, as the branch below
    // does.
    table = static_cast<QX_DbDbTable*>(found.Get());
  } else {
    table = QX_NEW QX_DbDbTable;
    // The schema table and the indexes are in place before Open runs.
    table->SetSchemaTable(CustomerTable());
    QX_DbDbTable* t = table.Get();
    t->AddIndex(QX_NEW QX_DbIndexInt32(t, kCustRecId, kCustRecId));
    t->AddIndex(QX_NEW QX_DbIndexSingle(t, kCustName, kCustName));
    t->AddIndex(QX_NEW QX_DbIndexSingle(t, kCustBalance, kCustBalance));
    t->AddIndex(QX_NEW QX_DbIndexInt32(t, kCustGroup, kCustGroup, kCustName));
    t->AddIndex(QX_NEW QX_DbIndexSingle(t, kCustCity, kCustCity));
    t->AddIndex(QX_NEW QX_DbIndexExclusive(t, kCityDistinct, kCustCity));
    t->AddIndex(QX_NEW QX_DbIndexLookup(t, kNameLookup, kCustName, kCustName, 3));
    table->Open(status, table_create);
    // On failure the local reference gives up the new table, and the caller gets null with no
    // count to release.
    if (!status.Ok()) return nullptr;
  }
  // This count is the caller's. Without it a table opened here would lose its count from the local
  // reference on return, and the pointer could dangle.
  table->AddRef();
  return table.Get();
}

QX_Ref<QX_DbTable> OpenCustomers(QX_Status& status, const QX_Path& path) {
  QX_Ref<QX_DbDbTableCreate> params(QX_NEW QX_DbDbTableCreate(CustomerTable(), path, true));
  QX_Table* table = CustomerTableCreate(status, params.Get());
  QX_Ref<QX_DbTable> ref(static_cast<QX_DbTable*>(table));
  // The reference has taken its own count by now, so the one handed over is given back. After a
  // failure the table is null and the reference empty.
  if (table) table->Release();
  return ref;
}

uint32_t InsertCustomer(QX_DbTable* table, int32_t rec_id, const char* name, double balance, int32_t group,
                        const char* city) {
  QX_Status status;
  QX_Ref<QX_Record> record(QX_NEW QX_Record(table));
  record->FieldById(kCustRecId, true)->SetInt32(rec_id);
  record->FieldById(kCustName, true)->SetString(name);
  record->FieldById(kCustBalance, true)->SetDouble(balance);
  record->FieldById(kCustGroup, true)->SetInt32(group);
  record->FieldById(kCustCity, true)->SetString(city);
  table->Insert(status, record.Get());
  EXPECT_TRUE(status.Ok()) << status.Description().c_str();
  // A return of 0 tells the caller that the insert failed; the test has been marked as failed by
  // then.
  return status.Ok() ? QX_DbTable::GetUniqueId(record.Get()) : 0;
}

std::vector<int32_t> IndexEntries(QX_DbIndex* index) {
  QX_Status status;
  std::vector<int32_t> entries;
  const int32_t count = index->Count(status);
  // Stops at the first failed read, so the entries returned may then be incomplete.
  for (int32_t i = 0; i < count && status.Ok(); i++) entries.push_back(index->GetAt(status, i));
  EXPECT_TRUE(status.Ok()) << status.Description().c_str();
  return entries;
}

std::vector<int32_t> RowWords(QX_DbTable* table, int32_t position) {
  QX_Status status;
  QX_Ref<QX_DbMemRecord> row;
  table->NewMemRecord(row);
  table->MemRecordRead(status, position, row.Get(), true);
  std::vector<int32_t> words;
  // A failed read gives an empty list and does not fail the test by itself.
  if (!status.Ok()) return words;
  // As the file is to hold them, whatever form memory keeps them in.
  row->mDbRecord->LayOut();
  // Takes whole words of four bytes only: a length of 14 gives the words at 0, 4 and 8 and leaves
  // out the last two bytes.
  for (int32_t at = 0; at + 4 <= row->mDbRecord->mLength; at += 4) words.push_back(QX_DbIndex::RowWord(row->Data(), at));
  return words;
}

int32_t RecordLength(QX_DbTable* table, int32_t position) {
  QX_Status status;
  QX_Ref<QX_DbMemRecord> row;
  table->NewMemRecord(row);
  table->MemRecordRead(status, position, row.Get(), true);
  // A failed read gives -1, which cannot be mistaken for an empty record.
  return status.Ok() ? row->mDbRecord->mLength : -1;
}

std::string RowsText(QX_DbTable* table) {
  std::string text;
  for (int32_t position = 0; position < table->IndexRows(); position++) {
    const std::vector<int32_t> words = RowWords(table, position);
    text += QXU_Format("row %ld:", static_cast<long>(position)).c_str();
    // The third word is the entry count, so a row with capacity 10 and count 2 shows 3 + 2 = 5
    // words and not its spare room. The loop also stops at the row's end in case the count is
    // larger than the row.
    const size_t used = words.size() >= 3 ? 3 + static_cast<size_t>(words[2]) : words.size();
    for (size_t w = 0; w < used && w < words.size(); w++) text += QXU_Format(" %ld", static_cast<long>(words[w])).c_str();
    text += "\n";
  }
  return text;
}

QX_Ref<QX_DbDbTable> OpenSmallEveryKind(QX_Status& status, const QX_Path& path) {
  QX_Ref<QX_DbDbTableCreate> params(QX_NEW QX_DbDbTableCreate(TestTable(kSmallTable), path, true));
  QX_Ref<QX_DbTable> found = QX_DbTable::FindOpenTable(params.Get());
  if (found.IsSet()) return QX_Ref<QX_DbDbTable>(static_cast<QX_DbDbTable*>(found.Get()));
  QX_Ref<QX_DbDbTable> table(QX_NEW QX_DbDbTable);
  QX_DbDbTable* t = table.Get();
  t->SetSchemaTable(TestTable(kSmallTable));
  t->AddIndex(QX_NEW QX_DbIndexInt32(t, 601, 601));
  t->AddIndex(QX_NEW QX_DbIndexSingle(t, 602, 602));
  t->AddIndex(QX_NEW QX_DbIndexExclusive(t, 610, 602));
  t->AddIndex(QX_NEW QX_DbIndexLookup(t, 611, 602, 602, 3));
  t->Open(status, params.Get());
  // The table is returned even when Open failed, unlike in CustomerTableCreate, so callers must
  // look at the status.
  return table;
}
