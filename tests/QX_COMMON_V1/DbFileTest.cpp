#include "DbFixture.h"
#include "QX_App.h"
#include "QX_Db.h"
#include "QX_DbCacheUse.h"
#include "QX_DbDbTableCreate.h"
#include "QX_DbSlotFreelist.h"
#include "QX_FieldValue.h"
#include "QX_File.h"
#include "QX_Record.h"
#include "QX_Status.h"
#include "RecordFixture.h"
#include "TestHooks.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <windows.h>

#include <cstring>
#include <map>
#include <set>
#include <string>

namespace {

void PutLe(std::vector<unsigned char>& bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; i++) bytes[at + i] = static_cast<unsigned char>(value >> (8 * i));
}

uint32_t GetLe(const std::vector<unsigned char>& bytes, size_t at) {
  uint32_t value = 0;
  for (int i = 3; i >= 0; i--) value = (value << 8) | bytes[at + i];
  return value;
}

QX_DbRecordSlot* SlotAt(QX_DbDbTable* table, int32_t position, QX_Ref<QX_DbRecordSlot>& holder) {
  QX_Status status;
  holder = table->Db()->RecordReadAt(status, table->TableSlot(), position);
  EXPECT_TRUE(status.Ok()) << status.Description().c_str();
  return holder.Get();
}

TEST(QX_Db, NewFileHasTheHeaderBytesComputedByHand) {
  QX_Path path = ScratchDbPath("new.krv");
  QX_Status status;
  {
    QX_Ref<QX_Db> db(QX_NEW QX_Db);
    db->Open(status, path, true);
    ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  }
  std::vector<unsigned char> expected(240, 0);
  PutLe(expected, 0, 0xE4E4E4E4);
  PutLe(expected, 4, 240);  // allocated: need 239 rounded up past it
  PutLe(expected, 8, 239);  // used: 16 frame + 219 body + 4 end marker
  PutLe(expected, 12, 1);   // the header's own slot id
  memcpy(&expected[16], "5.0.011.0", 10);
  memcpy(&expected[26], "5.0.011.0", 10);
  memset(&expected[36], ' ', 182);  // 200 - 18 blanks, then NUL at 218
  PutLe(expected, 219, 2);           // next slot id
  PutLe(expected, 223, 240);         // end offset
  PutLe(expected, 227, 0xFFFFFFFE);  // no table list
  PutLe(expected, 231, 0xFFFFFFFE);  // no free list
  PutLe(expected, 235, 0xE5E5E5E5);
  EXPECT_EQ(FileBytes(path), expected);
  EXPECT_FALSE(QXU_FileExists(QX_DbJournal::PathFor(path)));
}

TEST(QX_Db, FirstTableAndFirstRecordGoToTheEndAndTheHeaderFollows) {
  QX_Path path = ScratchDbPath("first.krv");
  QX_Status status;
  QX_Ref<QX_DbDbTable> table = OpenSmallTable(status, path);
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  std::vector<unsigned char> bytes = FileBytes(path);
  // Table slot "Small": 16 + 6 + 10 + 8 = 40, need 44, 60 bytes at 240.
  // Table list with one entry: need 36, doubled to 72, 80 bytes at 300.
  ASSERT_EQ(bytes.size(), 380u);
  EXPECT_EQ(GetLe(bytes, 240 + 4), 60u);
  EXPECT_EQ(GetLe(bytes, 240 + 12), 2u);
  EXPECT_EQ(GetLe(bytes, 300 + 12), 3u);
  EXPECT_EQ(GetLe(bytes, 300 + 8), 80u);  // a collection uses its whole region
  EXPECT_EQ(GetLe(bytes, 219), 4u);
  EXPECT_EQ(GetLe(bytes, 223), 380u);
  EXPECT_EQ(GetLe(bytes, 227), 300u);
  EXPECT_EQ(GetLe(bytes, 231), 0xFFFFFFFEu);
  // The first record places the record list for the first time, which
  // rewrites the table slot with its offset.
  InsertSmall(table.Get(), 1, "abc");
  bytes = FileBytes(path);
  const uint32_t record_list = GetLe(bytes, 240 + 16 + 6 + 4);
  EXPECT_EQ(record_list, 420u);  // after the 40-byte record slot at 380
  EXPECT_EQ(GetLe(bytes, record_list + 16), 1u);
}

TEST(QX_Db, OpeningAMissingOrEmptyFileFails) {
  QX_Path path = ScratchDbPath("missing.krv");
  QX_Status status;
  QX_Ref<QX_Db> db(QX_NEW QX_Db);
  db->Open(status, path, false);
  EXPECT_EQ(status.Description(),
            "Failed to open database '" + path.GetString() + "'.  Open() called with (create == false).");
  EXPECT_FALSE(QXU_FileExists(path));

  WriteFileBytes(path, {});
  status.Reset();
  QX_Ref<QX_Db> empty(QX_NEW QX_Db);
  empty->Open(status, path, true);
  EXPECT_EQ(status.Description(), "Unable to read slot header at offset 0 in file '" + path.GetString() + "'");
}

// A file with one table and two records, and where its slots lie.
struct Layout {
  QX_Path path;
  int32_t table_list, table_slot, record_list, record;
};

Layout MakeTwoRecordFile(const char* name) {
  Layout layout;
  layout.path = ScratchDbPath(name);
  QX_Status status;
  QX_Ref<QX_DbDbTable> table = OpenSmallTable(status, layout.path);
  InsertSmall(table.Get(), 1, "first");
  InsertSmall(table.Get(), 2, "second");
  QX_DbHeaderSlot* header = table->Db()->DbHeader();
  layout.table_list = header->mTableList->mOffset;
  layout.table_slot = table->TableSlot()->mOffset;
  layout.record_list = table->TableSlot()->mRecordList->mOffset;
  QX_Ref<QX_DbRecordSlot> holder;
  layout.record = SlotAt(table.Get(), 0, holder)->mOffset;
  return layout;
}

TEST(QX_Db, DamagedSlotsFailWithAClearTextAndNeverReadPastTheirFrame) {
  const Layout layout = MakeTwoRecordFile("damaged.krv");
  const std::vector<unsigned char> good = FileBytes(layout.path);
  struct Case {
    const char* what;
    size_t at;
    uint32_t value;
    const char* expected;
  } cases[] = {
      {"header allocation not a multiple of 20", 4, 250, "is not a positive multiple of 20"},
      {"header used beyond its allocation", 8, 260, "does not fit its allocated size"},
      {"huge allocation", 4, 2147483640u, "runs past the end of the file"},
      {"table list beyond the file", 227, 100000, "Unable to read slot header at offset 100000"},
      {"bad start marker", static_cast<size_t>(layout.table_slot), 0x12345678, "Invalid 'magic start number'"},
      {"table list count beyond its frame", static_cast<size_t>(layout.table_list) + 16, 0x7FFFFFFF,
       "its body runs past its frame"},
      {"record list count beyond its frame", static_cast<size_t>(layout.record_list) + 16, 11,
       "its body runs past its frame"},
      {"table slot id not the listed one", static_cast<size_t>(layout.table_slot) + 12, 77,
       "holds slot 77 where slot 2 was expected"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<unsigned char> bytes = good;
    PutLe(bytes, c.at, c.value);
    WriteFileBytes(layout.path, bytes);
    QX_Status status;
    QX_Ref<QX_Db> db(QX_NEW QX_Db);
    db->Open(status, layout.path, false);
    EXPECT_FALSE(status.Ok());
    EXPECT_GE(FoundAt(status.Description(), c.expected), 0) << status.Description().c_str();
  }
  // A record whose length runs past its frame fails when it is read.
  std::vector<unsigned char> bytes = good;
  PutLe(bytes, static_cast<size_t>(layout.record) + 16, 5000);
  WriteFileBytes(layout.path, bytes);
  QX_Status status;
  QX_Ref<QX_DbDbTable> table = OpenSmallTable(status, layout.path, 0, false);
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  QX_Ref<QX_Record> record(QX_NEW QX_Record(table.Get()));
  table->RecordReadAt(status, 0, record.Get());
  EXPECT_GE(FoundAt(status.Description(), "its body runs past its frame"), 0) << status.Description().c_str();
}

TEST(QX_Db, AnIndexRowWhoseCountExceedsItsRoomFailsAsDamaged) {
  const QX_Path path = ScratchDbPath("row.krv");
  int32_t row_offset;
  {
    QX_Status status;
    QX_Ref<QX_DbDbTable> table = OpenSmallTable(status, path, 1);
    InsertSmall(table.Get(), 1, "one");
    QX_Ref<QX_DbRecordSlot> holder;
    row_offset = SlotAt(table.Get(), 0, holder)->mOffset;
  }
  std::vector<unsigned char> bytes = FileBytes(path);
  PutLe(bytes, static_cast<size_t>(row_offset) + 16 + 4 + 8, 1000);  // count, in a row with room for 50
  WriteFileBytes(path, bytes);
  QX_Status status;
  QX_Ref<QX_DbDbTable> table = OpenSmallTable(status, path, 1, false);
  EXPECT_EQ(table->IndexColl().GetAt(0)->Count(status), -1);
  EXPECT_GE(FoundAt(status.Description(), "Row 0 of index 601 in table 'Small' is damaged"), 0) << status.Description().c_str();
}

TEST(QX_Db, GrowingARecordMovesItKeepsItsIdAndFreedSpaceIsReusedLater) {
  QX_Path path = ScratchDbPath("grow.krv");
  QX_Status status;
  QX_Ref<QX_DbDbTable> table = OpenSmallTable(status, path);
  // Name of n characters: record n + 8 bytes, slot need n + 32.
  const uint32_t grown = InsertSmall(table.Get(), 1, "seven77");  // need 39: 40 bytes
  const uint32_t other = InsertSmall(table.Get(), 2, "other77");
  QX_Ref<QX_DbRecordSlot> holder;
  const int32_t old_offset = SlotAt(table.Get(), 0, holder)->mOffset;
  holder = nullptr;

  QX_Ref<QX_Record> record(QX_NEW QX_Record(table.Get()));
  QX_DbTable::SetUniqueId(record.Get(), grown);
  record->FieldById(602, true)->SetString("nine99999");  // need 41: 60 bytes
  table->Update(status, record.Get());
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  QX_DbRecordSlot* moved = SlotAt(table.Get(), 0, holder);
  EXPECT_EQ(moved->mSlotId, static_cast<int32_t>(grown));
  EXPECT_EQ(moved->mAllocSize, 60);
  EXPECT_NE(moved->mOffset, old_offset);
  EXPECT_TRUE(table->Db()->IsInFreeList(old_offset));
  EXPECT_EQ(Joined(Snapshot(table.Get())),
            QXU_Format("%lu:1:nine99999\n%lu:2:other77\n", (unsigned long)grown, (unsigned long)other).c_str());

  const uint32_t reuser = InsertSmall(table.Get(), 3, "again77");  // 40 bytes again
  QX_DbRecordSlot* reused = SlotAt(table.Get(), 2, holder);
  EXPECT_EQ(reused->mSlotId, static_cast<int32_t>(reuser));
  EXPECT_EQ(reused->mOffset, old_offset);
  EXPECT_FALSE(table->Db()->IsInFreeList(old_offset));
}

// Regions a change frees stay unused until it ends (the lists on disk may
// still name them), and a long scope must not pay, at every placement, for
// the regions it freed so far: placements look at a bounded number of free
// regions each, whatever the scope freed before.
TEST(QX_Db, RegionsFreedInAScopeWaitForItsEndAndCostNoLookAtEachPlacement) {
  QX_Path path = ScratchDbPath("freed.krv");
  QX_Status status;
  QX_Ref<QX_DbDbTable> table = OpenSmallTable(status, path);
  const int32_t kRecords = 400, kFreedBefore = 10;
  std::vector<uint32_t> ids;
  {
    QX_DbCacheUse scope(QX_DbCacheUse::Kind::kNoWriteThrough);
    for (int32_t i = 0; i < kRecords; i++) ids.push_back(InsertSmall(table.Get(), i, "seven77"));  // 40 bytes
    scope.End(status);
    ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  }
  std::map<uint32_t, int32_t> offsets;
  QX_Ref<QX_DbRecordSlot> holder;
  for (int32_t i = 0; i < kRecords; i++) {
    QX_DbRecordSlot* slot = SlotAt(table.Get(), i, holder);
    offsets[static_cast<uint32_t>(slot->mSlotId)] = slot->mOffset;
  }
  holder = nullptr;
  auto grow = [&](uint32_t id) {
    QX_Ref<QX_Record> record(QX_NEW QX_Record(table.Get()));
    QX_DbTable::SetUniqueId(record.Get(), id);
    record->FieldById(602, true)->SetString("nine99999");  // 60 bytes
    table->Update(status, record.Get());
    ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  };
  std::set<int32_t> free_before, freed_now;
  for (int32_t i = 0; i < kFreedBefore; i++) {
    grow(ids[i]);
    free_before.insert(offsets[ids[i]]);
  }
  auto offset_of = [&](uint32_t id) {
    QX_Ref<QX_DbRecordSlot> slot = table->Db()->RecordRead(status, table->TableSlot(), static_cast<int32_t>(id));
    EXPECT_TRUE(status.Ok()) << status.Description().c_str();
    return slot.IsSet() ? slot->mOffset : -1;
  };

  const uint64_t probes_before = table->Db()->FreeRegionProbes();
  {
    QX_DbCacheUse scope(QX_DbCacheUse::Kind::kNoWriteThrough);
    for (int32_t i = kFreedBefore; i < kRecords; i++) {
      grow(ids[i]);
      freed_now.insert(offsets[ids[i]]);
    }
    // Into the regions free before the scope, then past the end of the file.
    for (int32_t i = 0; i < kRecords; i++) {
      const int32_t offset = offset_of(InsertSmall(table.Get(), kRecords + i, "again77"));
      SCOPED_TRACE(i);
      EXPECT_EQ(freed_now.count(offset), 0u);
      EXPECT_EQ(free_before.count(offset), i < kFreedBefore ? 1u : 0u);
    }
    scope.End(status);
    ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  }
  // One look at the region taken for each placement into space free before
  // the scope; the walk over the regions it freed costs 2 * kRecords * kRecords.
  EXPECT_LE(table->Db()->FreeRegionProbes() - probes_before, static_cast<uint64_t>(2 * kRecords));

  // Once the scope ended, what it freed is reused.
  EXPECT_EQ(freed_now.count(offset_of(InsertSmall(table.Get(), 3 * kRecords, "later77"))), 1u);
}

// A reader that decodes a record at once gets it in a slot the file reuses
// from one such read to the next: never one that an earlier reader still
// holds, and never with bytes of the record read there before (longer or
// shorter).
TEST(QX_Db, ARecordReadForDecodingIsNeverChangedWhileItsReaderHoldsIt) {
  QX_Path path = ScratchDbPath("decode.krv");
  QX_Status status;
  QX_Ref<QX_DbDbTable> table = OpenSmallTable(status, path);
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  const char* const names[] = {"a7", "a much longer name than the others 77", "mid name77"};
  std::map<std::string, uint32_t> ids;
  for (int32_t i = 0; i < 3; i++) ids[names[i]] = InsertSmall(table.Get(), i + 1, names[i]);
  QX_Db* db = table->Db().Get();
  auto read = [&](const char* name) {
    QX_Ref<QX_DbRecordSlot> slot =
        db->RecordRead(status, table->TableSlot(), static_cast<int32_t>(ids[name]), QX_Db::ReadUse::kDecode);
    EXPECT_TRUE(status.Ok()) << status.Description().c_str();
    return slot;
  };
  // The record's bytes hold its own name and no other's.
  auto holds = [&](const QX_Ref<QX_DbRecordSlot>& slot, const char* name) {
    const std::string bytes(reinterpret_cast<const char*>(slot->mData.Data()), static_cast<size_t>(slot->mLength));
    for (const char* other : names)
      if ((bytes.find(other) != std::string::npos) != (other == name)) return false;
    return slot->mSlotId == static_cast<int32_t>(ids[name]) && bytes.find(name) != std::string::npos;
  };
  const struct {
    const char* first;
    const char* second;
  } cases[] = {{names[0], names[1]}, {names[1], names[0]}, {names[2], names[2]}, {names[1], names[2]}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.first << " then " << c.second);
    QX_Ref<QX_DbRecordSlot> first = read(c.first);
    ASSERT_TRUE(first.IsSet());
    QX_Ref<QX_DbRecordSlot> second = read(c.second);
    ASSERT_TRUE(second.IsSet());
    EXPECT_NE(second.Get(), first.Get());
    EXPECT_TRUE(holds(first, c.first));
    EXPECT_TRUE(holds(second, c.second));
    // Let go, the newest slot serves the next read, with that record's
    // bytes alone; a read while it is held gets another.
    const QX_DbRecordSlot* newest = second.Get();
    first = nullptr;
    second = nullptr;
    QX_Ref<QX_DbRecordSlot> again = read(c.first);
    ASSERT_TRUE(again.IsSet());
    EXPECT_EQ(again.Get(), newest);
    EXPECT_TRUE(holds(again, c.first));
    QX_Ref<QX_DbRecordSlot> next = read(c.second);
    ASSERT_TRUE(next.IsSet());
    EXPECT_NE(next.Get(), again.Get());
    EXPECT_TRUE(holds(next, c.second));
    EXPECT_TRUE(holds(again, c.first));
  }
}

TEST(QX_Db, SlackBytesOnDiskAreZero) {
  QX_Path path = ScratchDbPath("slack.krv");
  QX_Status status;
  QX_Ref<QX_DbDbTable> table = OpenSmallTable(status, path);
  // A 58-character name fills a 100-byte region almost to its end; the
  // record that takes the region next is shorter.
  const uint32_t long_id = InsertSmall(table.Get(), 1, std::string(58, 'x').c_str());
  QX_Ref<QX_DbRecordSlot> holder;
  const int32_t region = SlotAt(table.Get(), 0, holder)->mOffset;
  holder = nullptr;
  QX_Ref<QX_Record> record(QX_NEW QX_Record(table.Get()));
  QX_DbTable::SetUniqueId(record.Get(), long_id);
  table->Delete(status, record.Get());
  InsertSmall(table.Get(), 2, std::string(50, 'y').c_str());  // need 82: the same 100 bytes
  QX_DbRecordSlot* slot = SlotAt(table.Get(), 0, holder);
  ASSERT_EQ(slot->mOffset, region);
  const std::vector<unsigned char> bytes = FileBytes(path);
  for (int32_t i = slot->mUsedSize; i < slot->mAllocSize; i++) EXPECT_EQ(bytes[region + i], 0) << "slack byte " << i;
  // The collections' padding is zero as well.
  const int32_t list = table->TableSlot()->mRecordList->mOffset;
  const int32_t pad_start = list + 16 + 4 + 8 * table->TableSlot()->mRecordList->Count() + 4;
  for (int32_t i = pad_start; i < list + table->TableSlot()->mRecordList->mAllocSize - 4; i++)
    EXPECT_EQ(bytes[i], 0) << "padding byte " << i - list;
}

TEST(QX_Db, PathsDifferingInCaseShareOneFileObjectAndOneTable) {
  QX_Path path = ScratchDbPath("Shared.krv");
  QX_Path other_case = path.GetString();
  other_case.SetName("SHARED");
  QX_Status status;
  QX_Ref<QX_DbDbTable> first = OpenSmallTable(status, path);
  QX_Ref<QX_DbDbTable> second = OpenSmallTable(status, other_case);
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  EXPECT_EQ(first.Get(), second.Get());
  EXPECT_EQ(QX_Db::FindOpen(other_case).Get(), first->Db().Get());
  EXPECT_EQ(QX_Db::OpenCount(), 1);
  // Another table of the same file uses the same file object.
  QX_Ref<QX_DbDbTableCreate> params(QX_NEW QX_DbDbTableCreate(TestTable(kFixedTable), other_case, true));
  QX_Ref<QX_DbDbTable> fixed(QX_NEW QX_DbDbTable);
  fixed->SetSchemaTable(TestTable(kFixedTable));
  fixed->Open(status, params.Get());
  EXPECT_EQ(fixed->Db().Get(), first->Db().Get());
}

TEST(QX_Db, AHeldFileStaysOpenWhileNoTableUsesItAndClosesWhenLetGo) {
  const QX_Path path = ScratchDbPath("held.krv");
  QX_Status status;
  QX_Ref<QX_Db> held = QX_Db::OpenShared(status, path, true);
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  {
    QX_Ref<QX_DbDbTable> table = OpenSmallTable(status, path);
    ASSERT_TRUE(status.Ok()) << status.Description().c_str();
    EXPECT_EQ(table->Db().Get(), held.Get());
    InsertSmall(table.Get(), 1, "one");
  }
  EXPECT_EQ(QX_Db::FindOpen(path).Get(), held.Get());
  EXPECT_EQ(QX_Db::OpenShared(status, path, false).Get(), held.Get());
  held = nullptr;
  EXPECT_FALSE(QX_Db::FindOpen(path).IsSet());
  EXPECT_EQ(QX_Db::OpenCount(), 0);
  // What the table wrote while the file was held is in the file.
  QX_Ref<QX_DbDbTable> reopened = OpenSmallTable(status, path, 0, false);
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  const std::vector<std::string> records = Snapshot(reopened.Get());
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].substr(records[0].find(':')), ":1:one");
  reopened = nullptr;
  // A missing file opened without create fails and holds nothing.
  QX_Status missing;
  EXPECT_FALSE(QX_Db::OpenShared(missing, ScratchDbPath("absent.krv"), false).IsSet());
  EXPECT_FALSE(missing.Ok());
  EXPECT_EQ(QX_Db::OpenCount(), 0);
}

TEST(QX_Db, OldFormatFilesKeepTheHeaderLayoutAndTableSlotsWithoutVersion) {
  const Layout layout = MakeTwoRecordFile("old.krv");
  {
    QX_Status status;
    QX_Ref<QX_Db> db(QX_NEW QX_Db);
    db->Open(status, layout.path, false);
    db->DbHeader()->mVersion1 = QXDB_VERSION_OLD_FORMAT;
    db->DbHeader()->mNeedsWrite = true;
    db->SlotWrite(status, db->DbHeader());
    ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  }
  std::vector<unsigned char> bytes = FileBytes(layout.path);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(&bytes[16]), 10), "4.0.1010.0");
  EXPECT_EQ(std::string(reinterpret_cast<char*>(&bytes[37]), 181), std::string(181, ' '));
  EXPECT_EQ(bytes[218], 0);
  EXPECT_EQ(GetLe(bytes, 227), static_cast<uint32_t>(layout.table_list));
  EXPECT_EQ(GetLe(bytes, 235), 0xE5E5E5E5u);
  // The table slot as an old writer left it: it ends after the record list
  // offset.
  const size_t slot = static_cast<size_t>(layout.table_slot);
  const uint32_t used = GetLe(bytes, slot + 8) - 10;
  PutLe(bytes, slot + 8, used);
  PutLe(bytes, slot + used - 4, 0xE5E5E5E5);
  WriteFileBytes(layout.path, bytes);
  QX_Status status;
  QX_Ref<QX_DbDbTable> table = OpenSmallTable(status, layout.path, 0, false);
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  EXPECT_EQ(Snapshot(table.Get()).size(), 2u);
}

class CountingApp : public QX_App {
 public:
  void OnDbOpenFirst(QX_Status&, int a, int b) override { opened += a * 10 + b; }
  void OnDbCloseLast(QX_Status&) override { closed++; }
  int opened = 0;
  int closed = 0;
};

TEST(QX_Db, TheApplicationHearsOfTheFirstAndLastDatabaseOnlyWhenItWasThereFirst) {
  ASSERT_EQ(QX_Db::OpenCount(), 0);
  QX_Ref<QX_Db> early(QX_NEW QX_Db);  // before the application object
  {
    CountingApp app;
    QX_Ref<QX_Db> second(QX_NEW QX_Db);
    second = nullptr;
    early = nullptr;  // the last one, made before the application
    EXPECT_EQ(app.opened, 0);
    EXPECT_EQ(app.closed, 0);
    QX_Ref<QX_Db> first(QX_NEW QX_Db);
    QX_Ref<QX_Db> other(QX_NEW QX_Db);
    EXPECT_EQ(app.opened, 10);  // once, with (1, 0)
    first = nullptr;
    EXPECT_EQ(app.closed, 0);
    other = nullptr;
    EXPECT_EQ(app.closed, 1);
  }
}

TEST(QX_Db, TheEndOfProgramCheckNamesWhatIsStillOpen) {
  {
    LogCapture log;
    EXPECT_TRUE(QXU_CheckDatabasesClosed());
    EXPECT_TRUE(log.Contains("QXU_CheckDatabasesClosed() returned positive result."));
  }
  QX_Status status;
  QX_Ref<QX_DbDbTable> table = OpenSmallTable(status, ScratchDbPath("open.krv"));
  LogCapture log;
  EXPECT_FALSE(QXU_CheckDatabasesClosed());
  EXPECT_TRUE(log.Contains("*** CheckDatabasesAllClosed() detected '1' databases and '1' tables open ***"));
  EXPECT_TRUE(log.Contains("   Table 'Small' detected as open."));
}

}  // namespace

TEST(QX_Db, AChangeThatWouldTakeTheFilePastTwoGigabytesFailsAndLeavesItAsItWas) {
  const QX_Path path = ScratchDbPath("big.krv");
  {
    QX_Status status;
    QX_Ref<QX_DbDbTable> table = OpenSmallTable(status, path, 1);
    InsertSmall(table.Get(), 1, "one");
  }
  // The file grows (sparse) to just under 2 GB, its end offset with it: the
  // next slot does not fit below the largest 32-bit offset.
  const int64_t length = 0x7FFFFFFFll - 39;
  const std::vector<unsigned char> start = FileBytes(path);
  {
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    LARGE_INTEGER at;
    at.QuadPart = length;
    ASSERT_TRUE(SetFilePointerEx(file, at, nullptr, FILE_BEGIN) && SetEndOfFile(file));
    CloseHandle(file);
  }
  const int32_t kEndOffset = 223;  // the header's end offset word
  std::vector<unsigned char> header(start.begin(), start.begin() + 240);
  const int32_t end = static_cast<int32_t>(length);
  std::memcpy(header.data() + kEndOffset, &end, 4);
  {
    FILE* file = fopen(path.c_str(), "r+b");
    ASSERT_TRUE(file != nullptr);
    fwrite(header.data(), 1, header.size(), file);
    fclose(file);
  }
  std::vector<unsigned char> expected = start;
  std::memcpy(expected.data(), header.data(), header.size());

  QX_Status status;
  QX_Ref<QX_DbDbTable> table = OpenSmallTable(status, path, 1, false);
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  QX_Ref<QX_Record> record(QX_NEW QX_Record(table.Get()));
  record->FieldById(601, true)->SetInt32(2);
  record->FieldById(602, true)->SetString("two");
  table->Insert(status, record.Get());
  EXPECT_GE(FoundAt(status.Description(), "cannot grow past 2 GB"), 0) << status.Description().c_str();
  table = nullptr;
  EXPECT_FALSE(QXU_FileExists(QX_DbJournal::PathFor(path)));
  // Its length and its own bytes as they were.
  struct _stat64 info;
  ASSERT_EQ(_stat64(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_size, length);
  FILE* file = fopen(path.c_str(), "rb");
  ASSERT_TRUE(file != nullptr);
  std::vector<unsigned char> now(expected.size());
  EXPECT_EQ(fread(now.data(), 1, now.size(), file), now.size());
  fclose(file);
  EXPECT_EQ(now, expected);
  remove(path.c_str());
}
