#include "DbDamage.h"
#include "DbFixture.h"
#include "IndexFixture.h"
#include "QX_Db.h"
#include "QX_DbCacheUse.h"
#include "QX_DbDbTableCreate.h"
#include "QX_DbTableHeader.h"
#include "QX_FieldValue.h"
#include "QX_File.h"
#include "QX_Filter.h"
#include "QX_MessageBox.h"
#include "QX_Record.h"
#include "QX_Recordset.h"
#include "QX_Status.h"
#include "RecordFixture.h"
#include "TestHooks.h"
#include "WriteSeam.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <set>

namespace {

// Counts the writes to database files and journals while alive.
class WriteCounter {
 public:
  WriteCounter()
      : mSeam([this](const char* path, int64_t offset, const void*, int32_t) {
          mWrites++;
          if (QX_Path(path).GetExt() == ".krv") mOffsets.push_back(offset);
          return true;
        }) {}
  int Count() const { return mWrites; }
  bool Wrote(int64_t offset) const {
    for (int64_t at : mOffsets)
      if (at == offset) return true;
    return false;
  }

 private:
  int mWrites = 0;
  std::vector<int64_t> mOffsets;
  WriteSeam mSeam;
};

QX_Ref<QX_Record> SmallRecord(QX_DbTable* table, uint32_t unique_id) {
  QX_Ref<QX_Record> record(QX_NEW QX_Record(table));
  QX_DbTable::SetUniqueId(record.Get(), unique_id);
  return record;
}

TEST(QX_DbTable, UpdateKeepsTheFieldsNotGivenAndFailsForAMissingRecord) {
  QX_Status status;
  QX_Ref<QX_DbDbTable> table = OpenSmallTable(status, ScratchDbPath("update.krv"));
  const uint32_t id = InsertSmall(table.Get(), 41, "kept");
  QX_Ref<QX_Record> partial = SmallRecord(table.Get(), id);
  partial->FieldById(603, true)->SetBool(true);
  table->Update(status, partial.Get());
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  QX_Ref<QX_Record> stored(QX_NEW QX_Record(table.Get()));
  table->RecordRead(status, id, stored.Get());
  EXPECT_EQ(stored->FieldById(601)->GetInt32(), 41);
  EXPECT_EQ(stored->FieldById(602)->GetString(), "kept");
  EXPECT_TRUE(stored->FieldById(603)->GetBool());

  const std::vector<unsigned char> before = FileBytes(table->Db()->GetPath());
  table->Update(status, SmallRecord(table.Get(), id + 100).Get());
  EXPECT_EQ(status.Description(), "QX_DbTable::Update() failed as existing record not found.");
  EXPECT_EQ(FileBytes(table->Db()->GetPath()), before);
}

TEST(QX_DbTable, FindRecIdxSkipsTheIndexRows) {
  QX_Status status;
  QX_Ref<QX_DbDbTable> table = OpenSmallTable(status, ScratchDbPath("rows.krv"), 2);
  ASSERT_EQ(table->IndexRows(), 2);
  EXPECT_EQ(table->RecordCount(status), 2);
  EXPECT_EQ(table->FindRecIdx(status, table->RecordUniqueId(status, 0)), -1);  // an index row, not a record
  const uint32_t first = InsertSmall(table.Get(), 1, "one");
  const uint32_t second = InsertSmall(table.Get(), 2, "two");
  EXPECT_EQ(table->FindRecIdx(status, first), 2);
  EXPECT_EQ(table->FindRecIdx(status, second), 3);
  EXPECT_EQ(table->FindRecIdx(status, second + 1), -1);
}

TEST(QX_DbTable, AFailedInsertLeavesNoTraceAndReleasesTheFile) {
  QX_Status status;
  const QX_Path path = ScratchDbPath("failed.krv");
  QX_Ref<QX_DbDbTable> table = OpenSmallTable(status, path, 1);
  InsertSmall(table.Get(), 1, "one");
  const std::string before = Joined(Snapshot(table.Get()));
  const std::vector<unsigned char> bytes = FileBytes(path);

  // The record is stored, then its index refuses it: the whole insert goes.
  QX_Ref<QX_Record> record(QX_NEW QX_Record(table.Get()));
  record->FieldById(602, true)->SetString("fail-index");
  table->Insert(status, record.Get());
  EXPECT_EQ(status.Description(), "OrderIndex refused the record");
  EXPECT_EQ(FileBytes(path), bytes);
  EXPECT_FALSE(QXU_FileExists(QX_DbJournal::PathFor(path)));
  QX_Ref<QX_DbDbTableCreate> params(QX_NEW QX_DbDbTableCreate(TestTable(kSmallTable), path, true));
  EXPECT_FALSE(table->Matches(params.Get()));
  QX_Status later;
  EXPECT_EQ(table->RecordCount(later), -1);
  EXPECT_FALSE(later.Ok());

  status.Reset();
  QX_Ref<QX_DbDbTable> again = OpenSmallTable(status, path, 1);
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  EXPECT_NE(again.Get(), table.Get());
  EXPECT_EQ(Joined(Snapshot(again.Get())), before);
}

TEST(QX_DbCacheUse, AKindTwoScopeWritesNothingUntilItEndsAndDropsRecordsDeletedInIt) {
  QX_Status status;
  const QX_Path path = ScratchDbPath("scope.krv");
  QX_Ref<QX_DbDbTable> table = OpenSmallTable(status, path);
  InsertSmall(table.Get(), 1, "before");
  {
    WriteCounter writes;
    QX_DbCacheUse scope(QX_DbCacheUse::Kind::kNoWriteThrough);
    uint32_t last = 0;
    for (int i = 0; i < 300; i++) last = InsertSmall(table.Get(), 100 + i, "deferred");
    const int32_t dropped = table->Db()->RecordRead(status, table->TableSlot(), last)->mOffset;
    table->Delete(status, SmallRecord(table.Get(), last).Get());
    EXPECT_EQ(writes.Count(), 0);
    // Every record placed in the scope; the deleted one with its write dropped.
    EXPECT_EQ(table->Db()->CacheCount(), 300);
    scope.End(status);
    ASSERT_TRUE(status.Ok()) << status.Description().c_str();
    EXPECT_EQ(table->Db()->CacheCount(), 0);
    EXPECT_GE(writes.Count(), 299 + 4);  // records, record list, table slot, free list, header
    EXPECT_FALSE(writes.Wrote(dropped));
    EXPECT_TRUE(table->Db()->IsInFreeList(dropped));
  }
  const std::vector<std::string> lines = Snapshot(table.Get());
  ASSERT_EQ(lines.size(), 300u);
  EXPECT_EQ(lines.back().find(":398:deferred"), lines.back().size() - 13);
  EXPECT_FALSE(QXU_FileExists(QX_DbJournal::PathFor(path)));
}

TEST(QX_DbCacheUse, SlotsWithIdsPastTheCachesPagesAreFoundAgainInsideAScope) {
  // Slot ids are never reused: a file that has seen millions of inserts
  // hands out ids past what the caches keep in pages. The scope's cache must
  // find those slots all the same: an update asks it for the very slot it
  // holds, and a flush writes what it holds.
  QX_Status status;
  const QX_Path path = ScratchDbPath("far-ids.krv");
  {
    QX_Ref<QX_DbDbTable> table = OpenSmallTable(status, path, 1);
    InsertSmall(table.Get(), 1, "near");
  }
  const int32_t kNextSlotId = 219;  // the header's word after its frame, versions and blanks
  const int32_t kFarId = 5000000;
  PatchFile(path, kNextSlotId, Int32Bytes(kFarId));
  QX_Ref<QX_DbDbTable> table = OpenSmallTable(status, path, 1, false);
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  std::vector<uint32_t> ids;
  {
    QX_DbCacheUse scope(QX_DbCacheUse::Kind::kNoWriteThrough);
    // More than the cache keeps, so that the first go out and come back.
    for (int i = 0; i < 600; i++) ids.push_back(InsertSmall(table.Get(), 100 + i, "far"));
    ASSERT_GE(ids.front(), static_cast<uint32_t>(kFarId));
    for (size_t i = 0; i < ids.size(); i += 3) {
      QX_Ref<QX_Record> record = SmallRecord(table.Get(), ids[i]);
      record->FieldById(602, true)->SetString("changed");
      table->Update(status, record.Get());
    }
    scope.End(status);
    ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  }
  table = nullptr;
  table = OpenSmallTable(status, path, 1, false);
  const std::vector<std::string> lines = Snapshot(table.Get());
  ASSERT_EQ(lines.size(), 602u);  // the records and the index row
  const std::set<std::string> stored(lines.begin(), lines.end());
  for (size_t i = 0; i < ids.size(); i++) {
    const std::string expected =
        std::to_string(ids[i]) + ":" + std::to_string(100 + i) + (i % 3 ? ":far" : ":changed");
    EXPECT_EQ(stored.count(expected), 1u) << expected;
  }
}

TEST(QX_DbCacheUse, AKindOneScopeWritesThroughUnlessAKindTwoScopeIsOpen) {
  QX_Status status;
  QX_Ref<QX_DbDbTable> table = OpenSmallTable(status, ScratchDbPath("through.krv"));
  QX_DbCacheUse outer(QX_DbCacheUse::Kind::kNoWriteThrough);
  {
    WriteCounter writes;
    QX_DbCacheUse inner(QX_DbCacheUse::Kind::kWriteThrough);
    InsertSmall(table.Get(), 1, "deferred");
    EXPECT_EQ(writes.Count(), 0);
    inner.End(status);
    EXPECT_EQ(writes.Count(), 0);  // the kind-2 scope is still open
  }
  QX_DbCacheUse through(QX_DbCacheUse::Kind::kWriteThrough);
  outer.End(status);  // write-through starts now
  {
    WriteCounter writes;
    InsertSmall(table.Get(), 2, "written");
    EXPECT_GT(writes.Count(), 0);
    EXPECT_GT(table->Db()->CacheCount(), 0);  // written, still cached
  }
  through.End(status);
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  EXPECT_EQ(table->Db()->CacheCount(), 0);
  EXPECT_EQ(Snapshot(table.Get()).size(), 2u);
}

TEST(QX_DbCacheUse, AFailureInsideAScopeReachesItsEndAndRollsTheWholeScopeBack) {
  QX_Status status;
  const QX_Path path = ScratchDbPath("rollback.krv");
  QX_Ref<QX_DbDbTable> table = OpenSmallTable(status, path, 1);
  InsertSmall(table.Get(), 1, "kept");
  const std::vector<unsigned char> bytes = FileBytes(path);
  {
    QX_DbCacheUse scope(QX_DbCacheUse::Kind::kWriteThrough);  // writes through: the file changes inside the scope
    InsertSmall(table.Get(), 2, "rolled back");
    EXPECT_NE(FileBytes(path), bytes);
    QX_Status failed;
    QX_Ref<QX_Record> record(QX_NEW QX_Record(table.Get()));
    record->FieldById(602, true)->SetString("fail-index");
    table->Insert(failed, record.Get());
    EXPECT_FALSE(failed.Ok());
    scope.End(status);
  }
  EXPECT_GE(FoundAt(status.Description(), "were discarded"), 0) << status.Description().c_str();
  EXPECT_EQ(FileBytes(path), bytes);
  EXPECT_FALSE(QXU_FileExists(QX_DbJournal::PathFor(path)));
}

// Keeps a copy of the journal as it stood when the change wrote the
// database's header, its last write, to stage an interrupted change.
TEST(QX_DbCacheUse, AScopeWhoseFlushFailsReportsItAndLeavesTheFileAsBefore) {
  // Which of the flush's writes to the database file the disk refuses.
  struct Case {
    const char* what;
    int refused;  // 1 = the first; 0 = the last (the header)
  };
  const Case cases[] = {{"first write", 1}, {"a middle write", 3}, {"header write", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QX_Status status;
    const QX_Path path = ScratchDbPath("failflush.krv");
    QX_Ref<QX_DbDbTable> table = OpenSmallTable(status, path, 1);
    InsertSmall(table.Get(), 1, "kept");
    const std::vector<unsigned char> bytes = FileBytes(path);
    const std::string before = Joined(Snapshot(table.Get()));
    int writes = 0;
    bool refused = false;
    {
      QX_DbCacheUse scope(QX_DbCacheUse::Kind::kNoWriteThrough);
      for (int i = 2; i < 8; i++) InsertSmall(table.Get(), i, "lost with the scope");
      WriteSeam seam([&](const char* path_written, int64_t offset, const void*, int32_t) {
        if (QX_Path(path_written).GetExt() != ".krv") return true;
        writes++;
        // One write is refused; the roll-back's own writes pass.
        const bool refuse = !refused && (c.refused == 0 ? offset == 0 : writes == c.refused);
        refused = refused || refuse;
        return !refuse;
      });
      scope.End(status);
    }
    EXPECT_FALSE(status.Ok());
    EXPECT_GE(FoundAt(status.Description(), "failed in file"), 0) << status.Description().c_str();
    EXPECT_TRUE(refused);
    EXPECT_EQ(FileBytes(path), bytes);
    EXPECT_FALSE(QXU_FileExists(QX_DbJournal::PathFor(path)));
    EXPECT_EQ(Joined(Snapshot(table.Get())), before);
  }
}

TEST(QX_DbJournal, ALeftoverJournalRollsBackOnlyAFileNobodyElseChanged) {
  QX_Status status;
  const QX_Path path = ScratchDbPath("journal.krv");
  const QX_Path journal = QX_DbJournal::PathFor(path);
  std::vector<unsigned char> journal_copy;
  std::string before, after;
  {
    QX_Ref<QX_DbDbTable> table = OpenSmallTable(status, path);
    InsertSmall(table.Get(), 1, "one");
    before = Joined(Snapshot(table.Get()));
    // The journal as it stands when the header is about to be written.
    WriteSeam seam([&](const char* written, int64_t offset, const void*, int32_t) {
      if (offset == 0 && QX_Path(written) != journal) journal_copy = FileBytes(journal);
      return true;
    });
    InsertSmall(table.Get(), 2, "two");
    after = Joined(Snapshot(table.Get()));
  }
  ASSERT_FALSE(journal_copy.empty());
  const std::vector<unsigned char> changed = FileBytes(path);

  // The change's own header on disk: the journal undoes the change.
  WriteFileBytes(journal, journal_copy);
  {
    LogCapture log;
    QX_Ref<QX_DbDbTable> table = OpenSmallTable(status, path, 0, false);
    ASSERT_TRUE(status.Ok()) << status.Description().c_str();
    EXPECT_EQ(Joined(Snapshot(table.Get())), before);
    EXPECT_TRUE(log.Contains("rolled back"));
  }
  EXPECT_FALSE(QXU_FileExists(journal));

  // Another program wrote the file after the interruption (its header
  // differs): the file is kept and the journal discarded.
  std::vector<unsigned char> foreign = changed;
  foreign[219] += 1;  // the next slot id
  WriteFileBytes(path, foreign);
  WriteFileBytes(journal, journal_copy);
  {
    LogCapture log;
    QX_Ref<QX_DbDbTable> table = OpenSmallTable(status, path, 0, false);
    ASSERT_TRUE(status.Ok()) << status.Description().c_str();
    EXPECT_EQ(Joined(Snapshot(table.Get())), after);
    EXPECT_TRUE(log.Contains("was changed after the interrupted write"));
  }
  EXPECT_FALSE(QXU_FileExists(journal));
}

// A scope that rewrites hundreds of scattered records writes many of them
// before it ends (the slot cache holds 500), each only once its original
// bytes are in the journal; the journal saves them in batches. Stopped at
// any of those writes, as a killed process leaves the files, the file
// reopens as it was before the scope.
TEST(QX_DbJournal, AScopeOfScatteredUpdatesStoppedAtAnyWriteRollsBackWhole) {
  QX_Status status;
  const QX_Path path = ScratchDbPath("scattered.krv");
  const QX_Path journal = QX_DbJournal::PathFor(path);
  const int kRecords = 800;
  struct Image {
    std::vector<unsigned char> file, journal;
  };
  std::vector<Image> images;
  std::string before;
  {
    QX_Ref<QX_DbDbTable> table = OpenSmallTable(status, path);
    ASSERT_TRUE(status.Ok()) << status.Description().c_str();
    std::vector<uint32_t> ids;
    {
      QX_DbCacheUse scope(QX_DbCacheUse::Kind::kNoWriteThrough);
      for (int i = 0; i < kRecords; i++) ids.push_back(InsertSmall(table.Get(), i, QXU_Format("name %d", i).c_str()));
      scope.End(status);
      ASSERT_TRUE(status.Ok()) << status.Description().c_str();
    }
    before = Joined(Snapshot(table.Get()));
    int writes = 0;
    WriteSeam seam([&](const char* written, int64_t offset, const void*, int32_t) {
      if (QX_Path(written) != journal && offset != 0 && writes++ % 40 == 0)
        images.push_back(Image{FileBytes(path), FileBytes(journal)});
      return true;
    });
    QX_DbCacheUse scope(QX_DbCacheUse::Kind::kNoWriteThrough);
    for (int i = 0; i < kRecords; i++) {
      const uint32_t id = ids[static_cast<size_t>(i) * 313 % kRecords];
      QX_Ref<QX_Record> record(QX_NEW QX_Record(table.Get()));
      table->RecordRead(status, id, record.Get());
      record->FieldById(602)->SetString(QXU_Format("renamed %d", i).c_str());
      table->Update(status, record.Get());
      ASSERT_TRUE(status.Ok()) << status.Description().c_str();
    }
    scope.End(status);
    ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  }
  ASSERT_GE(images.size(), 5u);
  for (size_t k = 0; k < images.size(); k++) {
    WriteFileBytes(path, images[k].file);
    WriteFileBytes(journal, images[k].journal);
    QX_Ref<QX_DbDbTable> table = OpenSmallTable(status, path, 0, false);
    ASSERT_TRUE(status.Ok()) << status.Description().c_str();
    EXPECT_EQ(Joined(Snapshot(table.Get())), before) << "stopped at image " << k;
  }
}

DWORD WINAPI InsertFromThread(void* arg) {
  QX_DbDbTable* table = static_cast<QX_DbDbTable*>(arg);
  for (int i = 0; i < 60; i++) InsertSmall(table, static_cast<int32_t>(GetCurrentThreadId()), "threaded");
  return 0;
}

TEST(QX_DbTable, ThreadsSharingOneTableKeepRecordsAndIndexRowsWhole) {
  QX_Status status;
  QX_Ref<QX_DbDbTable> table = OpenSmallTable(status, ScratchDbPath("threads.krv"), 1);
  HANDLE threads[3];
  for (HANDLE& thread : threads) thread = CreateThread(nullptr, 0, InsertFromThread, table.Get(), 0, nullptr);
  WaitForMultipleObjects(3, threads, TRUE, INFINITE);
  for (HANDLE thread : threads) CloseHandle(thread);
  const std::vector<std::string> lines = Snapshot(table.Get());
  ASSERT_EQ(lines.size(), 181u);  // the index row, then every record
  // The index holds every record's id once, in the order of the records.
  std::string ids = "index 601:";
  for (size_t i = 1; i < lines.size(); i++) ids += " " + lines[i].substr(0, lines[i].find(':'));
  EXPECT_EQ(lines[0], ids);
}

DWORD WINAPI CountFromThread(void* arg) {
  QX_Status status;
  return static_cast<DWORD>(static_cast<QX_DbDbTable*>(arg)->RecordCount(status));
}

TEST(QX_DbTable, AHoldKeepsOtherThreadsOutAndEndsAtTheFirstFailure) {
  QX_Status status;
  QX_Ref<QX_DbDbTable> table = OpenSmallTable(status, ScratchDbPath("hold.krv"), 1);
  for (int i = 1; i <= 3; i++) InsertSmall(table.Get(), i, "held");
  HANDLE thread;
  {
    QX_DbTable::Hold hold(table.Get(), status);
    QX_DbTable::Hold nested(table.Get(), status);
    ASSERT_TRUE(status.Ok()) << status.Description().c_str();
    // Another thread's count waits for the hold to end.
    thread = CreateThread(nullptr, 0, CountFromThread, table.Get(), 0, nullptr);
    EXPECT_EQ(WaitForSingleObject(thread, 300), static_cast<DWORD>(WAIT_TIMEOUT));
    EXPECT_EQ(table->RecordCount(status), 4);  // the index row and three records

    // A read of a record the table lacks (another thread may have removed
    // it) fails that call alone: the hold goes on.
    MessageBoxScript boxes;
    QX_Ref<QX_Record> missing(QX_NEW QX_Record(table.Get()));
    table->RecordRead(status, 999, missing.Get());
    EXPECT_FALSE(status.Ok());
    EXPECT_TRUE(boxes.Boxes().empty());
    QX_Status going_on;
    EXPECT_EQ(table->RecordCount(going_on), 4);
    EXPECT_TRUE(going_on.Ok()) << going_on.Description().c_str();
    // A failure that may mean a damaged file closes the table: the calls
    // after it inside the hold fail as well.
    QX_Status damaged("a record of table 'Small' could not be decoded");
    EXPECT_FALSE(table->CheckStatus(damaged));
    QX_Status later;
    EXPECT_EQ(table->RecordCount(later), -1);
    EXPECT_NE(FoundAt(later.Description(), "earlier failure closed it"), -1) << later.Description().c_str();
    QX_Status again;
    QX_DbTable::Hold refused(table.Get(), again);
    EXPECT_FALSE(again.Ok());
  }
  ASSERT_EQ(WaitForSingleObject(thread, 10000), static_cast<DWORD>(WAIT_OBJECT_0));
  DWORD counted = 0;
  GetExitCodeThread(thread, &counted);
  CloseHandle(thread);
  // It had taken the file before the failure closed the table, and counted
  // once the hold let it in.
  EXPECT_EQ(static_cast<int32_t>(counted), 4);
}

struct IndexWalk {
  QX_Path path;
  QX_Status status;
};

// The customers in name order, as a device's or a batch's thread reads them.
DWORD WINAPI WalkByName(void* arg) {
  IndexWalk* walk = static_cast<IndexWalk*>(arg);
  QX_Recordset rs(QX_NEW QX_Filter(CustomerTable(), kCustName));
  QX_Ref<QX_DbDbTableCreate> params(QX_NEW QX_DbDbTableCreate(walk->path, false));
  if (rs.Open(walk->status, params.Get()))
    for (rs.MoveFirst(walk->status); walk->status.Ok() && !rs.Eof(); rs.MoveNext(walk->status)) {
    }
  return 0;
}

// The titles of the thread's windows and of every top-level window of this
// process.
std::vector<std::string> WindowTitles(DWORD thread_id) {
  std::vector<std::string> titles;
  auto add = [](HWND window, LPARAM found) -> BOOL {
    char title[256] = "";
    GetWindowTextA(window, title, sizeof title);
    reinterpret_cast<std::vector<std::string>*>(found)->push_back(title);
    return TRUE;
  };
  EnumThreadWindows(thread_id, add, reinterpret_cast<LPARAM>(&titles));
  auto add_own = [](HWND window, LPARAM found) -> BOOL {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process != GetCurrentProcessId() || !IsWindowVisible(window)) return TRUE;
    char title[256] = "";
    GetWindowTextA(window, title, sizeof title);
    reinterpret_cast<std::vector<std::string>*>(found)->push_back(title);
    return TRUE;
  };
  EnumWindows(add_own, reinterpret_cast<LPARAM>(&titles));
  return titles;
}

TEST(QX_DbTable, AnIndexNamingAMissingRecordFailsAWorkerThreadsWalkWithoutAWindow) {
  IndexWalk walk;
  walk.path = ScratchDbPath("lost.krv");
  {
    QX_Status status;
    QX_Ref<QX_DbTable> table = OpenCustomers(status, walk.path);
    ASSERT_TRUE(status.Ok()) << status.Description().c_str();
    for (const char* name : {"Abel", "Baker", "Cole"}) InsertCustomer(table.Get(), 1, name);
    // The name index's middle entry names slot 999, which no record has.
    EditIndexRow(static_cast<QX_DbDbTable*>(table.Get()), table->IndexColl().FindById(kCustName)->RecordIdx(),
                 [](int32_t* words) { words[3 + 1] = 999; });
  }
  LogCapture log;
  // No test handler answers boxes now: a box would be a real window.
  const QX_MessageBoxHandler handler = QX_SetMessageBoxHandler(nullptr);
  DWORD thread_id = 0;
  HANDLE thread = CreateThread(nullptr, 0, WalkByName, &walk, 0, &thread_id);
  // The walk either ends or waits on a box; a box is found on its thread.
  if (WaitForSingleObject(thread, 30000) == WAIT_TIMEOUT) {
    ADD_FAILURE() << "the walk is still running; windows: " << ::testing::PrintToString(WindowTitles(thread_id));
    EnumThreadWindows(
        thread_id, [](HWND window, LPARAM) { return PostMessageA(window, WM_CLOSE, 0, 0); }, 0);
    WaitForSingleObject(thread, INFINITE);
  }
  CloseHandle(thread);
  QX_SetMessageBoxHandler(handler);
  EXPECT_EQ(WindowTitles(GetCurrentThreadId()), std::vector<std::string>());
  EXPECT_FALSE(walk.status.Ok());
  EXPECT_NE(FoundAt(walk.status.Description(), "Slot 999\nnot found!"), -1) << walk.status.Description().c_str();
  EXPECT_TRUE(log.Contains("Slot 999\nnot found!"));
}

TEST(QX_DbJournal, AJournalInUseIsNotTakenForAnInterruptedChange) {
  QX_Status status;
  const QX_Path path = ScratchDbPath("busy.krv");
  QX_Ref<QX_DbDbTable> table = OpenSmallTable(status, path);
  QX_DbCacheUse scope(QX_DbCacheUse::Kind::kWriteThrough);  // the scope's change keeps its journal open
  InsertSmall(table.Get(), 1, "in progress");
  ASSERT_TRUE(QXU_FileExists(QX_DbJournal::PathFor(path)));
  // As another process would open the file meanwhile.
  QX_Ref<QX_Db> other(QX_NEW QX_Db);
  other->Open(status, path, false);
  EXPECT_GE(FoundAt(status.Description(), "is being changed by another program"), 0) << status.Description().c_str();
  status.Reset();
  scope.End(status);
  EXPECT_TRUE(status.Ok()) << status.Description().c_str();
  EXPECT_FALSE(QXU_FileExists(QX_DbJournal::PathFor(path)));
}

// The record every test of the read-back pair expects at a position.
std::string ExpectedName(int i) { return std::string(1 + i % 37, static_cast<char>('a' + i % 26)); }

TEST(QX_DbTable, TenThousandRecordsWrittenInAScopeReadBackInAnotherProcess) {
  QX_Status status;
  const QX_Path path = ScratchDbPath("tenthousand.krv");
  {
    QX_Ref<QX_DbDbTable> table = OpenSmallTable(status, path, 1);
    QX_DbCacheUse scope(QX_DbCacheUse::Kind::kNoWriteThrough);
    for (int i = 0; i < 10000; i++) InsertSmall(table.Get(), i, ExpectedName(i).c_str());
    scope.End(status);
    ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  }
  ASSERT_EQ(QX_Db::OpenCount(), 0);
  EXPECT_EQ(RunSelf("QX_DbTable.ReadBackChild", {std::string("QX_READBACK_FILE=") + path.c_str()}), 0ul);
}

// Run as a child process only: checks the file the test above wrote.
TEST(QX_DbTable, ReadBackChild) {
  const char* file = getenv("QX_READBACK_FILE");
  if (!file) GTEST_SKIP() << "runs as a child of the ten-thousand-record test only";
  QX_Status status;
  QX_Ref<QX_DbDbTable> table = OpenSmallTable(status, QX_Path(file), 1, false);
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  ASSERT_EQ(table->RecordCount(status), 10001);
  QX_DbIndex* order = table->IndexColl().GetAt(0);
  ASSERT_EQ(order->Count(status), 10000);
  for (int i = 0; i < 10000; i++) {
    QX_Ref<QX_Record> record(QX_NEW QX_Record(table.Get()));
    table->RecordReadAt(status, 1 + i, record.Get());
    ASSERT_TRUE(status.Ok()) << status.Description().c_str();
    ASSERT_EQ(record->FieldById(601)->GetInt32(), i);
    ASSERT_EQ(record->FieldById(602)->GetString(), ExpectedName(i).c_str());
    ASSERT_EQ(static_cast<uint32_t>(order->GetAt(status, i)), QX_DbTable::GetUniqueId(record.Get()));
  }
}

}  // namespace

namespace {

TEST(QX_DbTableHeader, WrittenAsTheFirstRecordAndReadBack) {
  QX_Status status;
  const QX_Path path = ScratchDbPath("header.krv");
  QX_Ref<QX_DbDbTable> table = OpenSmallTable(status, path);
  QX_DbTableHeader header;
  for (QX_SchemaFieldIter it = TestTable(kSmallTable)->FieldIter(); !it.Eof(); it.Next()) header.AddField(it.Current());
  OrderIndex index(table.Get(), 601);
  header.AddIndex(&index);
  header.Write(status, table.Get(), true);
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  // 8, four fields of 4 + name + NUL, one index of 8 + "OrderIndex" + NUL.
  QX_Ref<QX_DbMemRecord> row;
  table->NewMemRecord(row);
  table->MemRecordRead(status, QXDB_HEADER, row.Get(), true);
  EXPECT_EQ(row->mDbRecord->mLength, 8 + (4 + 6) + (4 + 5) + (4 + 5) + (4 + 6) + (8 + 11));

  QX_DbTableHeader read;
  read.Read(status, table.Get());
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  ASSERT_EQ(read.FieldCount(), 4);
  EXPECT_EQ(read.FindField("Flag"), 2);
  EXPECT_TRUE(read.FieldMatches(2, TestField(603)));
  EXPECT_FALSE(read.FieldMatches(1, TestField(603)));
  EXPECT_EQ(read.FindIndex(601), 0);
  EXPECT_TRUE(read.IndexMatches(0, &index));
  EXPECT_EQ(read.FindIndex(602), -1);

  // Only the table's first record can be its header: nothing changes.
  const std::vector<unsigned char> bytes = FileBytes(path);
  header.Write(status, table.Get(), true);
  EXPECT_EQ(status.Description(), "*** A table header can only be written as the table's first record ***");
  EXPECT_EQ(FileBytes(path), bytes);
}

}  // namespace
