/*
 * Supplies the damage runs with the bytes of a sound customer file and with functions to open and
 * walk, check, and change a file at a given path. The bytes are made once, from seven inserted
 * customers; each function opens the file anew and shares no table with the others. The change
 * function expects success at every step, whereas tryChange puts up with failures, since the file
 * it gets may be damaged.
 */
#include "CustomerMutation.h"

#include "DbFixture.h"
#include "IndexFixture.h"
#include "QX_DbDbTableCreate.h"
#include "QX_DbIndexExclusive.h"
#include "QX_DbIndexLookup.h"
#include "QX_FieldValue.h"
#include "QX_Filter.h"
#include "QX_Record.h"
#include "QX_Recordset.h"
#include "QX_Status.h"
#include "ReportCheck.h"

#include <gtest/gtest.h>

namespace {

std::vector<unsigned char> CleanFile() {
  const QX_Path path = ScratchDbPath("clean.krv");
  QX_Status status;
  QX_Ref<QX_DbTable> table = OpenCustomers(status, path);
  EXPECT_TRUE(status.Ok()) << status.Description().c_str();
  static const char* const kNames[] = {"Abel", "abbot", "Baker", "Cole", "cole", "Dunn", "Abe"};
  static const char* const kCities[] = {"Leeds", "York", "leeds", ""};
  // RecIds run from -3 to 3, so negative keys and zero occur. Names that differ only in case or by
  // a last letter, repeated cities and an empty one give the indexes equal and nearly equal keys.
  for (int i = 0; i < 7; i++) InsertCustomer(table.Get(), i - 3, kNames[i], i * 1.5, i % 3 - 1, kCities[i % 4]);
  // The table is let go before the file is read back.
  table = nullptr;
  return FileBytes(path);
}

// Every record through every index that orders the table, bounded.
void WalkEveryIndex(const QX_Path& path, QX_DbTable* table) {
  QX_DbIndexColl& coll = table->IndexColl();
  for (int32_t i = 0; i < coll.Count(); i++) {
    QX_DbIndex* index = coll.GetAt(i);
    if (index->IsType(QX_DbIndexLookup::GetStaticType()) || index->IsType(QX_DbIndexExclusive::GetStaticType()))
      continue;
    QX_Status status;
    QX_Recordset rs(QX_NEW QX_Filter(CustomerTable(), index->GetIndexId()));
    QX_Ref<QX_DbDbTableCreate> params(QX_NEW QX_DbDbTableCreate(path, false));
    // Each index has a status of its own, so one that does not open is passed over and the rest
    // are still walked.
    if (!rs.Open(status, params.Get())) continue;
    int steps = 0;
    // A damaged file could lead the walk in a circle; 1000 steps, far more than the seven records
    // need, end it.
    for (rs.MoveFirst(status); status.Ok() && !rs.Eof() && !rs.Bof() && steps < 1000; rs.MoveNext(status)) steps++;
  }
}

bool ChecksClean(const QX_Path& path) {
  // Both parts are needed: a check can run properly and still report errors.
  const ReportCheck::Outcome outcome = ReportCheck::Run(path, false, CustomerSchema());
  return outcome.ok && outcome.errors == 0;
}

}  // namespace

MutationSubject CustomerMutationSubject() {
  MutationSubject subject;
  subject.clean = CleanFile();
  subject.path = ScratchDbPath("mutated.krv");
  subject.openAndRead = [](const QX_Path& path) {
    QX_Status status;
    QX_Ref<QX_DbTable> table = OpenCustomers(status, path);
    if (status.Ok()) WalkEveryIndex(path, table.Get());
    // The result speaks for the opening alone; errors met on the walk stay inside WalkEveryIndex.
    return status.Ok();
  };
  subject.checksSound = ChecksClean;
  subject.change = [](const QX_Path& path) {
    QX_Status status;
    QX_Ref<QX_DbTable> table = OpenCustomers(status, path);
    ASSERT_TRUE(status.Ok()) << status.Description().c_str();
    const uint32_t id = InsertCustomer(table.Get(), 99, "Zed", 2.0, 1, "Hull");
    QX_Ref<QX_Record> record(QX_NEW QX_Record(table.Get()));
    // The new record is read back by its id, so that the update starts from the stored values and
    // changes only the name.
    table->RecordRead(status, id, record.Get());
    record->FieldById(kCustName, true)->SetString("Ada");
    table->Update(status, record.Get());
    EXPECT_TRUE(status.Ok()) << status.Description().c_str();
    QX_Ref<QX_Record> first(QX_NEW QX_Record(table.Get()));
    // Customer records begin at position IndexRows(), so this reads the first of them for the
    // delete.
    table->RecordReadAt(status, table->IndexRows(), first.Get());
    table->Delete(status, first.Get());
    EXPECT_TRUE(status.Ok()) << status.Description().c_str();
  };
  subject.tryChange = [](const QX_Path& path) {
    // Each through a table of its own: a failed change lets its table go.
    for (int change = 0; change < 3; change++) {
      QX_Status status;
      QX_Ref<QX_DbTable> table = OpenCustomers(status, path);
      // A file that does not open ends the whole attempt, while a failed read below only skips to
      // the next change.
      if (!status.Ok()) return;
      QX_Ref<QX_Record> record(QX_NEW QX_Record(table.Get()));
      // The rounds are insert, update and delete. What Insert, Update or Delete reports is not
      // looked at, since failing is allowed here.
      if (change == 0) {
        record->FieldById(kCustName, true)->SetString("Zed");
        table->Insert(status, record.Get());
        continue;
      }
      table->RecordReadAt(status, table->IndexRows(), record.Get());
      if (!status.Ok()) continue;
      record->FieldById(kCustName, true)->SetString("Ada");
      if (change == 1)
        table->Update(status, record.Get());
      else
        table->Delete(status, record.Get());
    }
  };
  return subject;
}
