// A cache-use scope abandoned by its caller: every file the scope changed is
// as it was before, byte for byte and record for record, also after the
// scope ran out of cache room and wrote records early, and after another
// thread needed the file meanwhile; an outer scope whose work went with an
// inner one's is failed, not reported done.
#include "DbDamage.h"
#include "DbFixture.h"
#include "QX_Db.h"
#include "QX_DbCacheUse.h"
#include "QX_DbJournal.h"
#include "QX_FieldValue.h"
#include "QX_File.h"
#include "QX_Record.h"
#include "QX_Status.h"
#include "ScopeWaiter.h"
#include "WriteSeam.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

namespace {

const int kStored = 200;

// A file of kStored records with one index row, opened.
QX_Ref<QX_DbDbTable> StoredTable(const char* name) {
  QX_Status status;
  QX_Ref<QX_DbDbTable> table = OpenSmallTable(status, ScratchDbPath(name), 1);
  EXPECT_TRUE(status.Ok()) << status.Description().c_str();
  QX_DbCacheUse scope(QX_DbCacheUse::Kind::kDefer);
  for (int i = 1; i <= kStored; i++) InsertSmall(table.Get(), i, ("stored " + std::to_string(i)).c_str());
  scope.End(status);
  EXPECT_TRUE(status.Ok()) << status.Description().c_str();
  return table;
}

// Renames the records at positions [first, first + count) and deletes the
// count after them.
void RenameAndDelete(QX_DbDbTable* table, int first, int count) {
  QX_Status status;
  std::vector<uint32_t> ids;
  for (int position = first; position < first + 2 * count; position++) {
    QX_Ref<QX_Record> record(QX_NEW QX_Record(table));
    table->RecordReadAt(status, table->IndexRows() + position, record.Get());
    ids.push_back(QX_DbTable::GetUniqueId(record.Get()));
  }
  for (int i = 0; i < count && status.Ok(); i++) {
    QX_Ref<QX_Record> record(QX_NEW QX_Record(table));
    QX_DbTable::SetUniqueId(record.Get(), ids[i]);
    record->FieldById(602, true)->SetString("renamed in the scope");
    table->Update(status, record.Get());
  }
  for (int i = count; i < 2 * count && status.Ok(); i++) {
    QX_Ref<QX_Record> record(QX_NEW QX_Record(table));
    QX_DbTable::SetUniqueId(record.Get(), ids[i]);
    table->Delete(status, record.Get());
  }
  EXPECT_TRUE(status.Ok()) << status.Description().c_str();
}

void Insert(QX_DbDbTable* table, int count, const char* name) {
  for (int i = 0; i < count; i++) InsertSmall(table, 1000 + i, name);
}

struct FileState {
  std::vector<unsigned char> bytes;
  std::vector<std::string> records;
};

FileState StateOf(QX_DbDbTable* table) { return {FileBytes(table->Db()->GetPath()), Snapshot(table)}; }

void ExpectState(const FileState& expected, QX_DbDbTable* table, const char* what) {
  EXPECT_EQ(expected.records, Snapshot(table)) << what;
  EXPECT_TRUE(expected.bytes == FileBytes(table->Db()->GetPath())) << what << ": the file's bytes differ";
  EXPECT_FALSE(QXU_FileExists(QX_DbJournal::PathFor(table->Db()->GetPath()))) << what;
}

TEST(QX_DbScopeAbandon, EveryFileTheScopeChangedIsAsBeforeAndStaysUsable) {
  const struct {
    const char* what;
    int inserts, renamesAndDeletes;
    bool writtenEarly;  // the scope ran out of cache room before it was abandoned
  } cases[] = {
      {"a few changes, all still in the cache", 3, 2, false},
      {"more dirty records than the cache holds", 700, 60, true},
  };
  for (const auto& c : cases) {
    QX_Ref<QX_DbDbTable> main = StoredTable("main.krv");
    QX_Ref<QX_DbDbTable> other = StoredTable("other.krv");
    const FileState mainBefore = StateOf(main.Get()), otherBefore = StateOf(other.Get());
    QX_Status status;
    {
      QX_DbCacheUse scope(QX_DbCacheUse::Kind::kDefer, status);
      Insert(main.Get(), c.inserts, "inserted in the scope");
      RenameAndDelete(main.Get(), 10, c.renamesAndDeletes);
      Insert(other.Get(), 2, "inserted in the scope");
      EXPECT_EQ(c.writtenEarly, QXU_FileExists(QX_DbJournal::PathFor(main->Db()->GetPath()))) << c.what;
      if (c.writtenEarly) EXPECT_FALSE(mainBefore.bytes == FileBytes(main->Db()->GetPath())) << c.what;
      scope.Abandon(status);
    }
    EXPECT_TRUE(status.Ok()) << c.what << ": " << status.Description().c_str();
    ExpectState(mainBefore, main.Get(), c.what);
    ExpectState(otherBefore, other.Get(), c.what);

    // The same objects go on, and what they store next is kept.
    InsertSmall(main.Get(), 5000, "after");
    const std::vector<std::string> after = Snapshot(main.Get());
    EXPECT_EQ(mainBefore.records.size() + 1, after.size()) << c.what;
    const QX_Path path = main->Db()->GetPath();
    main = nullptr;
    QX_Ref<QX_DbDbTable> reopened = OpenSmallTable(status, path, 1, false);
    ASSERT_TRUE(status.Ok()) << c.what << ": " << status.Description().c_str();
    EXPECT_EQ(after, Snapshot(reopened.Get())) << c.what;
  }
}

TEST(QX_DbScopeAbandon, AnInnerScopeAbandonedTakesTheOuterScopesWorkOnItsFilesAndFailsItsEnd) {
  QX_Ref<QX_DbDbTable> table = StoredTable("nested.krv");
  const FileState before = StateOf(table.Get());
  // A file the scopes only read is no work of theirs.
  {
    QX_Status read_status;
    QX_DbCacheUse outer(QX_DbCacheUse::Kind::kDefer);
    {
      QX_DbCacheUse inner(QX_DbCacheUse::Kind::kDefer);
      EXPECT_EQ(before.records, Snapshot(table.Get()));
      inner.Abandon(read_status);
    }
    outer.End(read_status);
    EXPECT_TRUE(read_status.Ok()) << read_status.Description().c_str();
  }
  QX_Status outer_status;
  {
    QX_DbCacheUse outer(QX_DbCacheUse::Kind::kDefer);
    Insert(table.Get(), 3, "outer");
    QX_Status inner_status;
    {
      QX_DbCacheUse inner(QX_DbCacheUse::Kind::kDefer);
      Insert(table.Get(), 3, "inner");
      inner.Abandon(inner_status);
    }
    EXPECT_TRUE(inner_status.Ok()) << inner_status.Description().c_str();
    EXPECT_EQ(before.records, Snapshot(table.Get()));
    // What the doomed scope does later would not be kept: each says so, and
    // a commit of it now does not end the doom.
    const char* rolled_back = "were rolled back: a cache-use scope inside this one was abandoned";
    auto insert_later = [&](int32_t rec_id) {
      QX_Status later;
      QX_Ref<QX_Record> record(QX_NEW QX_Record(table.Get()));
      record->FieldById(601, true)->SetInt32(rec_id);
      record->FieldById(602, true)->SetString("after the doom");
      table->Insert(later, record.Get());
      EXPECT_NE(-1, FoundAt(later.Description(), rolled_back)) << rec_id << ": " << later.Description().c_str();
    };
    insert_later(2000);
    QX_Status committed;
    table->Db()->CommitDeferred(committed);
    EXPECT_NE(-1, FoundAt(committed.Description(), rolled_back)) << committed.Description().c_str();
    insert_later(2001);
    outer.End(outer_status);
  }
  EXPECT_FALSE(outer_status.Ok());
  EXPECT_NE(-1, FoundAt(outer_status.Description(), "were rolled back: a cache-use scope inside this one was abandoned"))
      << outer_status.Description().c_str();
  ExpectState(before, table.Get(), "after the outer scope");
}

TEST(QX_DbScopeAbandon, AnotherThreadWaitsForTheScopeAndFindsNothingOfItOnceAbandoned) {
  QX_Ref<QX_DbDbTable> table = StoredTable("waited.krv");
  const FileState before = StateOf(table.Get());
  QX_Status status;
  std::vector<std::string> seen;
  {
    QX_DbCacheUse scope(QX_DbCacheUse::Kind::kDefer);
    Insert(table.Get(), 2, "before the reader");
    // The reader's thread needs the file while the scope holds changes of
    // it: it waits for the scope, which goes on meanwhile.
    ScopeWaiter reader;
    EXPECT_TRUE(reader.Start([&] { seen = Snapshot(table.Get()); }));
    Insert(table.Get(), 3, "after the reader");
    scope.Abandon(status);
    reader.Join();
  }
  EXPECT_TRUE(status.Ok()) << status.Description().c_str();
  EXPECT_EQ(before.records, seen);
  ExpectState(before, table.Get(), "after the abandoned scope");

  // The next scope of the thread starts clean.
  QX_Status next;
  {
    QX_DbCacheUse scope(QX_DbCacheUse::Kind::kDefer);
    Insert(table.Get(), 1, "next");
    scope.Abandon(next);
  }
  EXPECT_TRUE(next.Ok()) << next.Description().c_str();
}

// A roll-back the disk refuses leaves the file to the journal: the abandon
// says so, the table's later operations fail cleanly, and the next open of
// the file restores it.
TEST(QX_DbScopeAbandon, ARollBackTheDiskRefusesFailsTheAbandonAndTheNextOpenRestores) {
  QX_Path path;
  FileState before;
  QX_Status abandoned, later;
  {
    QX_Ref<QX_DbDbTable> table = StoredTable("refused.krv");
    path = table->Db()->GetPath();
    before = StateOf(table.Get());
    {
      QX_DbCacheUse scope(QX_DbCacheUse::Kind::kDefer);
      // Enough that the scope writes records early, which the roll-back
      // must write back.
      Insert(table.Get(), 2 * QX_Db::kSlotCacheLimit, "rolled back");
      bool rolling_back = false;
      WriteSeam refuse([&](const char* written, int64_t, const void*, int32_t) {
        return !(QX_Path(written) == path) || !rolling_back;
      });
      rolling_back = true;
      scope.Abandon(abandoned);
    }
    QX_Ref<QX_Record> record(QX_NEW QX_Record(table.Get()));
    record->FieldById(601, true)->SetInt32(5001);
    table->Insert(later, record.Get());
  }
  EXPECT_FALSE(abandoned.Ok());
  EXPECT_FALSE(later.Ok());
  EXPECT_TRUE(QXU_FileExists(QX_DbJournal::PathFor(path)));
  QX_Status status;
  QX_Ref<QX_DbDbTable> reopened = OpenSmallTable(status, path, 1, false);
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  ExpectState(before, reopened.Get(), "after the next open");
}

}  // namespace
