// A record that the file's own index or record list says is there, and is
// not, is damage: whichever route reads it (a recordset's walks and finds
// through each index kind, an index entry by entry, with the thread's hold
// of the table or without, a key look-up, a read or an update by id), the
// table lets the file go and takes no further write. A record another
// thread removed is no damage: the call fails alone and the table goes on.
#include "CustomerRecords.h"
#include "DbFixture.h"
#include "IndexFixture.h"
#include "QX_DbCacheUse.h"
#include "QX_DbDbTableCreate.h"
#include "QX_DbIndex.h"
#include "QX_DbIndexColl.h"
#include "QX_FieldValue.h"
#include "QX_Filter.h"
#include "QX_FilterWhereExact.h"
#include "QX_FilterWhereLike.h"
#include "QX_Record.h"
#include "QX_Recordset.h"
#include "QX_SchemaTable.h"
#include "QX_Status.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace {

// The customer the damage is done to, and the group it is in.
const int32_t kDamaged = 10;
const int32_t kCustomers = 20;
const int32_t kGroups = 3;

enum class Damage {
  kIndexEntry,       // the entry of the route's index names a slot no slot has
  kRecordListEntry,  // the record list lacks the customer's entry; every index names it
};

enum class Route {
  kWalkRecId,        // a recordset over the record-id index, first to last
  kWalkBackName,     // a recordset over the name index, last to first
  kFindRecId,        // the recordset's FindRecId
  kFindName,         // the recordset's Find by name: the index's search reads keys
  kScanRecId,        // the recordset's FindRecId in name order: a scan of moves
  kGroupSelection,   // a recordset of one group: an in-memory index built over the group index
  kLikeName,         // a recordset of the names that start with a prefix: a like index
  kIndexGetAt,       // the record-id index entry by entry, each record read by its id
  kHeldGetAt,        // the same under the thread's hold of the table
  kReadById,         // the table's read of the id
  kKeyLookup,        // the table's look-up of the id's keys
  kUpdateById,       // the table's update of the id
};

const char* Name(Route route) {
  static const char* names[] = {"WalkRecId", "WalkBackName", "FindRecId", "FindName",  "ScanRecId",  "GroupSelection",
                                "LikeName",  "IndexGetAt",   "HeldGetAt", "ReadById",  "KeyLookup", "UpdateById"};
  return names[static_cast<int>(route)];
}

// The index whose entry the route meets.
int32_t IndexOf(Route route) {
  switch (route) {
    case Route::kWalkBackName:
    case Route::kFindName:
    case Route::kScanRecId:
    case Route::kLikeName: return kCustName;
    case Route::kGroupSelection: return kCustGroup;
    default: return kCustRecId;
  }
}

std::string CustomerName(int32_t rec_id) {
  char name[16];
  snprintf(name, sizeof name, "c%02d", static_cast<int>(rec_id));
  return name;
}

void MakeCustomers(const QX_Path& path) {
  QX_Status status;
  QX_Ref<QX_DbTable> table = OpenCustomers(status, path);
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  for (int32_t rec_id = 1; rec_id <= kCustomers; rec_id++)
    InsertCustomer(table.Get(), rec_id, CustomerName(rec_id).c_str(), rec_id, rec_id % kGroups);
}

// Opens a recordset of the file, which shares the table object the test
// holds.
bool OpenRecordset(QX_Status& status, const QX_Path& path, QX_Recordset& recordset) {
  QX_Ref<QX_DbDbTableCreate> params(QX_NEW QX_DbDbTableCreate(path, true));
  return recordset.Open(status, params.Get());
}

void WalkForward(QX_Status& status, const QX_Path& path, QX_Filter* filter) {
  QX_Recordset recordset(filter);
  if (!OpenRecordset(status, path, recordset)) return;
  while (status.Ok() && !recordset.Eof()) recordset.MoveNext(status);
}

// Each entry of the record-id index read by the id it gives.
void ReadEntries(QX_Status& status, QX_DbTable* table) {
  QX_DbIndex* index = table->FindIndex(kCustRecId);
  const int32_t count = index->Count(status);
  for (int32_t position = 0; position < count && status.Ok(); position++) {
    const int32_t unique_id = index->GetAt(status, position);
    QX_Ref<QX_Record> record(QX_NEW QX_Record(table));
    if (status.Ok()) table->RecordRead(status, static_cast<uint32_t>(unique_id), record.Get());
  }
}

// The route, up to its first failure; id is the one the damaged entry
// names.
void RunRoute(Route route, QX_Status& status, const QX_Path& path, QX_DbTable* table, uint32_t id) {
  QX_SchemaTable* customers = CustomerTable();
  switch (route) {
    case Route::kWalkRecId: WalkForward(status, path, QX_NEW QX_Filter(customers, kCustRecId)); break;
    case Route::kWalkBackName: {
      QX_Recordset recordset(QX_NEW QX_Filter(customers, kCustName));
      if (!OpenRecordset(status, path, recordset)) break;
      recordset.MoveLast(status);
      while (status.Ok() && !recordset.Bof()) recordset.MovePrev(status);
      break;
    }
    case Route::kFindRecId:
    case Route::kScanRecId: {
      QX_Recordset recordset(QX_NEW QX_Filter(customers, route == Route::kFindRecId ? kCustRecId : kCustName));
      if (OpenRecordset(status, path, recordset)) recordset.FindRecId(status, kDamaged);
      break;
    }
    case Route::kFindName: {
      QX_Recordset recordset(QX_NEW QX_Filter(customers, kCustName));
      QX_Ref<QX_FieldValue> name(QX_NEW QX_FieldValue(customers->FindField(kCustName), CustomerName(kDamaged).c_str()));
      if (OpenRecordset(status, path, recordset)) recordset.Find(status, name.Get());
      break;
    }
    case Route::kGroupSelection: {
      QX_FieldValue* group = QX_NEW QX_FieldValue(customers->FindField(kCustGroup), kDamaged % kGroups);
      WalkForward(status, path, QX_NEW QX_Filter(customers, QX_NEW QX_FilterWhereExact(group), kCustGroup));
      break;
    }
    case Route::kLikeName: {
      const std::string prefix = CustomerName(kDamaged).substr(0, 2);
      WalkForward(status, path,
                  QX_NEW QX_Filter(customers, QX_NEW QX_FilterWhereLike(customers->FindField(kCustName), prefix.c_str()),
                                   kNameLookup));
      break;
    }
    case Route::kIndexGetAt: ReadEntries(status, table); break;
    case Route::kHeldGetAt: {
      QX_DbTable::Hold hold(table, status);
      ReadEntries(status, table);
      break;
    }
    case Route::kReadById: {
      QX_Ref<QX_Record> record(QX_NEW QX_Record(table));
      table->RecordRead(status, id, record.Get());
      break;
    }
    case Route::kKeyLookup: table->KeyRecord(status, id); break;
    case Route::kUpdateById: {
      QX_Ref<QX_Record> record(QX_NEW QX_Record(table));
      QX_DbTable::SetUniqueId(record.Get(), id);
      record->FieldById(kCustName, true)->SetString("changed");
      table->Update(status, record.Get());
      break;
    }
  }
}

struct Case {
  Damage damage;
  Route route;
};

std::string Label(const Case& c) {
  return std::string(c.damage == Damage::kIndexEntry ? "IndexEntryNamesNoSlot" : "RecordListEntryRemoved") + "_" +
         Name(c.route);
}

class QX_DbDamagedRead : public ::testing::TestWithParam<Case> {
 protected:
  // Damages a sound file as the case says; the id the damaged entry names.
  uint32_t DamageFile(const Case& c) {
    MakeCustomers(mPath);
    QX_Status status;
    QX_Ref<QX_DbTable> table = OpenCustomers(status, mPath);
    EXPECT_TRUE(status.Ok()) << status.Description().c_str();
    const uint32_t damaged = UniqueIdOf(table.Get(), kDamaged);
    mSound[0] = UniqueIdOf(table.Get(), 3);
    mSound[1] = UniqueIdOf(table.Get(), 4);
    QX_Ref<QX_DbDbTable> db_table(static_cast<QX_DbDbTable*>(table.Get()));
    table = nullptr;
    if (c.damage == Damage::kRecordListEntry) {
      const int32_t position = db_table->Db()->RecordPosition(db_table->TableSlot(), static_cast<int32_t>(damaged));
      RemoveRecordListEntry(std::move(db_table), position);
      return damaged;
    }
    const uint32_t missing = NextSlotId(db_table.Get()) + 1000;
    QX_DbIndex* index = db_table->FindIndex(IndexOf(c.route));
    EditIndexRow(db_table.Get(), index->RecordIdx(), [&](int32_t* words) {
      for (int32_t e = 0; e < words[2]; e++)
        if (words[3 + e] == static_cast<int32_t>(damaged)) words[3 + e] = static_cast<int32_t>(missing);
    });
    return missing;
  }

  // Each write through the table object fails as the table no longer holds
  // its file.
  void ExpectWritesRefused(QX_DbTable* table, const std::string& label) {
    std::vector<QX_Status> writes(4);
    TryInsert(writes[0], table, 1001, "inserted");
    QX_Ref<QX_Record> changed(QX_NEW QX_Record(table));
    QX_DbTable::SetUniqueId(changed.Get(), mSound[0]);
    changed->FieldById(kCustName, true)->SetString("renamed");
    table->Update(writes[1], changed.Get());
    QX_Ref<QX_Record> removed(QX_NEW QX_Record(table));
    QX_DbTable::SetUniqueId(removed.Get(), mSound[1]);
    table->Delete(writes[2], removed.Get());
    QX_Status ended;
    {
      QX_DbCacheUse scope(QX_DbCacheUse::Kind::kDefer);
      TryInsert(writes[3], table, 1002, "inserted in a scope");
      scope.End(ended);
    }
    for (const QX_Status& write : writes)
      EXPECT_NE(-1, FoundAt(write.Description(), "is not open; an earlier failure closed it"))
          << label << ": " << write.Description().c_str();
  }

  ScratchFolder mFolder;
  const QX_Path mPath = mFolder.File("customers.krv");
  uint32_t mSound[2] = {};
};

TEST_P(QX_DbDamagedRead, TheTableLetsTheFileGoAndNoWriteReachesIt) {
  const Case c = GetParam();
  const std::string label = Label(c);
  const uint32_t id = DamageFile(c);
  const std::vector<unsigned char> damaged = FileBytes(mPath);
  QX_Status status;
  QX_Ref<QX_DbTable> table = OpenCustomers(status, mPath);
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();

  QX_Status read;
  RunRoute(c.route, read, mPath, table.Get(), id);
  ASSERT_FALSE(read.Ok()) << label << ": the route did not meet the damage";
  const char* text = c.route == Route::kUpdateById ? "failed as existing record not found" : "not found!";
  EXPECT_NE(-1, FoundAt(read.Description(), text)) << label << ": " << read.Description().c_str();

  ExpectWritesRefused(table.Get(), label);
  table = nullptr;
  EXPECT_TRUE(damaged == FileBytes(mPath)) << label << ": a write reached the damaged file";
}

std::vector<Case> AllCases() {
  std::vector<Case> cases;
  for (Damage damage : {Damage::kIndexEntry, Damage::kRecordListEntry})
    for (int route = 0; route <= static_cast<int>(Route::kUpdateById); route++)
      cases.push_back({damage, static_cast<Route>(route)});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Routes, QX_DbDamagedRead, ::testing::ValuesIn(AllCases()),
                         [](const ::testing::TestParamInfo<Case>& info) { return Label(info.param); });

// Another thread removed the customer after this one learnt its id: the
// file is sound, so each of these fails alone and the table goes on.
TEST(QX_DbDamagedReadRemoved, ARecordAnotherThreadRemovedFailsThatCallAlone) {
  struct Step {
    const char* name;
    const char* text;
    void (*run)(QX_Status& status, QX_DbTable* table, uint32_t id);
  };
  const Step steps[] = {
      {"read by id", "not found!",
       [](QX_Status& status, QX_DbTable* table, uint32_t id) {
         QX_Ref<QX_Record> record(QX_NEW QX_Record(table));
         table->RecordRead(status, id, record.Get());
       }},
      {"read by id under the hold", "not found!",
       [](QX_Status& status, QX_DbTable* table, uint32_t id) {
         QX_DbTable::Hold hold(table, status);
         QX_Ref<QX_Record> record(QX_NEW QX_Record(table));
         table->RecordRead(status, id, record.Get());
       }},
      {"key look-up", "not found!", [](QX_Status& status, QX_DbTable* table, uint32_t id) { table->KeyRecord(status, id); }},
      {"update", "failed as existing record not found",
       [](QX_Status& status, QX_DbTable* table, uint32_t id) {
         QX_Ref<QX_Record> record(QX_NEW QX_Record(table));
         QX_DbTable::SetUniqueId(record.Get(), id);
         record->FieldById(kCustName, true)->SetString("changed");
         table->Update(status, record.Get());
       }},
      {"delete", "not found!",
       [](QX_Status& status, QX_DbTable* table, uint32_t id) {
         QX_Ref<QX_Record> record(QX_NEW QX_Record(table));
         QX_DbTable::SetUniqueId(record.Get(), id);
         table->Delete(status, record.Get());
       }},
  };
  for (const Step& step : steps) {
    ScratchFolder folder;
    const QX_Path path = folder.File("customers.krv");
    MakeCustomers(path);
    QX_Status status;
    QX_Ref<QX_DbTable> table = OpenCustomers(status, path);
    ASSERT_TRUE(status.Ok()) << status.Description().c_str();
    const uint32_t kept = UniqueIdOf(table.Get(), kDamaged);
    std::thread([&] { Remove(table.Get(), kDamaged); }).join();

    QX_Status failed;
    step.run(failed, table.Get(), kept);
    EXPECT_NE(-1, FoundAt(failed.Description(), step.text)) << step.name << ": " << failed.Description().c_str();
    InsertCustomer(table.Get(), 1001, "after");
    EXPECT_EQ("after", Records(table.Get())[1001]) << step.name;
    ExpectSound(path, table.Get(), step.name);
  }
}

}  // namespace
