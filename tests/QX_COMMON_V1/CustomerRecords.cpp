/*
 * Helpers that read, change and check a customer table. ForEachCustomer is the base: the map of
 * names, the set of unique ids and the search for one RecId are all walks with it. Rename and
 * Remove turn a RecId into a unique id by such a walk, then read the record and change it, and
 * expect success themselves. ExpectSound compares what a walk finds with the file check and two
 * indexes.
 */
#include "CustomerRecords.h"

#include "DbFixture.h"
#include "IndexFixture.h"
#include "QX_DbDbTable.h"
#include "QX_DbIndex.h"
#include "QX_DbIndexColl.h"
#include "QX_FieldValue.h"
#include "QX_Status.h"
#include "ReportCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

void ForEachCustomer(QX_DbTable* table, const std::function<bool(QX_Record&)>& visit) {
  QX_Status status;
  // A walk over positions holds the table: another thread's change between
  // two reads would move the positions.
  QX_DbTable::Hold held(table, status);
  const int32_t count = table->RecordCount(status);
  // Positions below IndexRows() are not customers. The count is taken once, so visit must not
  // insert or delete records; it ends the walk early by returning false.
  for (int32_t position = table->IndexRows(); position < count && status.Ok(); position++) {
    QX_Ref<QX_Record> record(QX_NEW QX_Record(table));
    table->RecordReadAt(status, position, record.Get());
    if (status.Ok() && !visit(*record)) return;
  }
  EXPECT_TRUE(status.Ok()) << status.Description().c_str();
}

std::map<int32_t, std::string> Records(QX_DbTable* table) {
  std::map<int32_t, std::string> records;
  ForEachCustomer(table, [&](QX_Record& record) {
    const int32_t rec_id = record.FieldById(kCustRecId)->GetInt32();
    // emplace refuses a key that is already there, so a RecId stored twice is reported and the
    // first name is kept.
    EXPECT_TRUE(records.emplace(rec_id, record.FieldById(kCustName)->GetString().c_str()).second)
        << "RecId " << rec_id << " stored twice";
    return true;
  });
  return records;
}

std::set<int32_t> UniqueIds(QX_DbTable* table) {
  std::set<int32_t> ids;
  ForEachCustomer(table, [&](QX_Record& record) {
    ids.insert(static_cast<int32_t>(QX_DbTable::GetUniqueId(&record)));
    return true;
  });
  return ids;
}

uint32_t UniqueIdOf(QX_DbTable* table, int32_t rec_id) {
  uint32_t found = 0;
  ForEachCustomer(table, [&](QX_Record& record) {
    if (record.FieldById(kCustRecId)->GetInt32() == rec_id) found = QX_DbTable::GetUniqueId(&record);
    // 0 means not found yet, so the walk goes on until a record gives an id other than 0. An
    // unknown RecId is reported below, and the caller gets 0.
    return found == 0;
  });
  EXPECT_NE(0u, found) << "no customer " << rec_id;
  return found;
}

void Rename(QX_DbTable* table, int32_t rec_id, const char* name) {
  QX_Status status;
  QX_Ref<QX_Record> record(QX_NEW QX_Record(table));
  // The stored record is read first, so that the update carries all its fields and only the name
  // differs.
  table->RecordRead(status, UniqueIdOf(table, rec_id), record.Get());
  record->FieldById(kCustName, true)->SetString(name);
  table->Update(status, record.Get());
  EXPECT_TRUE(status.Ok()) << status.Description().c_str();
}

void Remove(QX_DbTable* table, int32_t rec_id) {
  QX_Status status;
  QX_Ref<QX_Record> record(QX_NEW QX_Record(table));
  QX_DbTable::SetUniqueId(record.Get(), UniqueIdOf(table, rec_id));
  table->RecordRead(status, QX_DbTable::GetUniqueId(record.Get()), record.Get());
  table->Delete(status, record.Get());
  EXPECT_TRUE(status.Ok()) << status.Description().c_str();
}

uint32_t NextSlotId(QX_DbTable* table) {
  // static_cast does not check the type, so the table passed in must really be a QX_DbDbTable.
  return static_cast<QX_DbDbTable*>(table)->Db()->DbHeader()->mNextSlotId;
}

void ExpectSound(const QX_Path& path, QX_DbTable* table, const std::string& label) {
  // The file at the path is checked first, then the open table, so both must belong to the same
  // database.
  const ReportCheck::Outcome outcome = ReportCheck::Run(path, false, CustomerSchema());
  EXPECT_TRUE(outcome.ok && outcome.errors == 0) << label << "\n" << outcome.Text();
  const std::set<int32_t> ids = UniqueIds(table);
  for (QX_DbIndex* index : {table->IndexColl().FindById(kCustRecId), table->IndexColl().FindById(kCustName)}) {
    ASSERT_NE(nullptr, index);
    std::vector<int32_t> entries = IndexEntries(index);
    // The index yields its entries in key order, the set holds ids in rising order; sorting makes
    // them comparable. Comparing lists and not sets also catches an id entered twice in the index.
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(std::vector<int32_t>(ids.begin(), ids.end()), entries) << label << ": index " << index->GetIndexId();
  }
}

// Expects nothing itself: the caller owns the status and decides whether the insert should have
// failed.
void TryInsert(QX_Status& status, QX_DbTable* table, int32_t rec_id, const char* name) {
  QX_Ref<QX_Record> record(QX_NEW QX_Record(table));
  record->FieldById(kCustRecId, true)->SetInt32(rec_id);
  record->FieldById(kCustName, true)->SetString(name);
  table->Insert(status, record.Get());
}

