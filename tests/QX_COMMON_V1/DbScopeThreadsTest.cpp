// Two threads on one file while one of them holds a cache-use scope: the
// other thread's read, write, scope, copy or structure read waits while the
// scope holds changes of the file, so that nothing of its work is lost,
// mixed into the scope's, written over by the scope's end, or kept after the
// scope is abandoned; a scope that only read the file lets it go at once.
#include "CustomerRecords.h"
#include "DbDamage.h"
#include "DbFixture.h"
#include "IndexFixture.h"
#include "QX_Db.h"
#include "QX_DbCacheUse.h"
#include "QX_DbIndex.h"
#include "QX_DbIndexColl.h"
#include "QX_DbJournal.h"
#include "QX_FieldValue.h"
#include "QX_File.h"
#include "QX_Record.h"
#include "QX_Seam.h"
#include "QX_Status.h"
#include "ReportCheck.h"
#include "ScopeWaiter.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

const int kStored = 20;

// What the second thread does with the file.
enum class Step { kRead, kInsert, kDelete, kScopedInsert, kCopy, kStructure };
// How the first thread's scope ends.
enum class Ending { kEnd, kAbandon, kNestedAbandon };
// When the second thread starts: after the scope only read the file, or
// after it changed it.
enum class When { kAfterRead, kAfterChange };

struct Case {
  Step step;
  Ending ending;
  When when;
};

std::string Label(const Case& c) {
  static const char* steps[] = {"read", "insert", "delete", "scoped insert", "copy", "structure read"};
  static const char* endings[] = {"End", "Abandon", "nested Abandon"};
  return std::string(steps[static_cast<int>(c.step)]) + " " +
         (c.when == When::kAfterRead ? "after the scope read" : "after the scope changed") + ", " +
         endings[static_cast<int>(c.ending)];
}

class QX_DbScopeThreads : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    QX_Status status;
    mTable = OpenCustomers(status, mPath);
    ASSERT_TRUE(status.Ok()) << status.Description().c_str();
    QX_DbCacheUse scope(QX_DbCacheUse::Kind::kDefer);
    for (int i = 1; i <= kStored; i++) InsertCustomer(mTable.Get(), i, ("stored " + std::to_string(i)).c_str());
    scope.End(status);
    ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  }

  // The second thread's step; what it read or copied goes to seen.
  void RunStep(Step step, std::map<int32_t, std::string>& seen, QX_Status& status) {
    switch (step) {
      case Step::kRead: seen = Records(mTable.Get()); break;
      case Step::kInsert: InsertCustomer(mTable.Get(), 2001, "other thread"); break;
      case Step::kDelete: Remove(mTable.Get(), 2); break;
      case Step::kScopedInsert: {
        QX_DbCacheUse scope(QX_DbCacheUse::Kind::kDefer, status);
        InsertCustomer(mTable.Get(), 2001, "other thread");
        break;
      }
      case Step::kCopy: {
        QX_Db::CopySettled(status, mPath, mCopy);
        if (!status.Ok()) break;
        QX_Ref<QX_DbTable> copy = OpenCustomers(status, mCopy);
        if (copy.IsSet()) seen = Records(copy.Get());
        break;
      }
      case Step::kStructure: QX_Db::ReadStructureAll(status); break;
    }
  }

  ScratchFolder mFolder;
  const QX_Path mPath = mFolder.File("customers.krv");
  const QX_Path mCopy = mFolder.File("copy.krv");
  QX_Ref<QX_DbTable> mTable;
};

TEST_P(QX_DbScopeThreads, TheOtherThreadsWorkAndTheScopesOutcomeAreBothWhole) {
  const Case c = GetParam();
  const std::string label = Label(c);
  const std::map<int32_t, std::string> before = Records(mTable.Get());
  const uint32_t next_before = NextSlotId(mTable.Get());

  std::map<int32_t, std::string> seen;
  QX_Status other_status;
  ScopeWaiter other;
  // It waits exactly when the scope holds changes of the file; a copy never
  // waits.
  auto start_other = [&] {
    const bool waited = other.Start([&] { RunStep(c.step, seen, other_status); });
    EXPECT_EQ(c.when == When::kAfterChange && c.step != Step::kCopy, waited) << label;
  };

  QX_Status scope_status;
  {
    QX_DbCacheUse outer(QX_DbCacheUse::Kind::kDefer);
    EXPECT_EQ(before, Records(mTable.Get())) << label;
    if (c.when == When::kAfterRead) start_other();
    InsertCustomer(mTable.Get(), 1001, "scope");
    Rename(mTable.Get(), 5, "renamed in the scope");
    {
      QX_DbCacheUse inner(QX_DbCacheUse::Kind::kDefer);
      InsertCustomer(mTable.Get(), 1002, "scope");
      Remove(mTable.Get(), 7);
      if (c.when == When::kAfterChange) start_other();
      InsertCustomer(mTable.Get(), 1003, "scope");
      if (c.ending == Ending::kNestedAbandon) {
        QX_Status inner_status;
        inner.Abandon(inner_status);
        EXPECT_TRUE(inner_status.Ok()) << label << ": " << inner_status.Description().c_str();
      }
    }
    if (c.ending == Ending::kNestedAbandon) {
      // The doomed scope's later change would not be kept: it says so.
      QX_Status doomed;
      TryInsert(doomed, mTable.Get(), 1004, "after the inner scope");
      EXPECT_NE(-1, FoundAt(doomed.Description(), "were rolled back: a cache-use scope inside this one"))
          << label << ": " << doomed.Description().c_str();
    }
    if (c.ending == Ending::kAbandon)
      outer.Abandon(scope_status);
    else
      outer.End(scope_status);
  }
  other.Join();
  EXPECT_TRUE(other_status.Ok()) << label << ": " << other_status.Description().c_str();

  // What the scope did, when it stands.
  std::map<int32_t, std::string> scope_done = before;
  scope_done[1001] = scope_done[1002] = scope_done[1003] = "scope";
  scope_done[5] = "renamed in the scope";
  scope_done.erase(7);
  std::map<int32_t, std::string> expected = c.ending == Ending::kEnd ? scope_done : before;
  if (c.ending == Ending::kNestedAbandon) {
    EXPECT_FALSE(scope_status.Ok()) << label << ": the outer scope's end cannot report its work done";
    EXPECT_NE(-1, FoundAt(scope_status.Description(), "were rolled back: a cache-use scope inside this one"))
        << scope_status.Description().c_str();
  } else {
    EXPECT_TRUE(scope_status.Ok()) << label << ": " << scope_status.Description().c_str();
  }
  // The other thread ran wholly before or wholly after the scope's work.
  const bool other_first = c.when == When::kAfterRead;
  if (c.step == Step::kInsert || c.step == Step::kScopedInsert) expected[2001] = "other thread";
  if (c.step == Step::kDelete) expected.erase(2);
  // A copy does not wait: it holds the state before the scope.
  if (c.step == Step::kRead || c.step == Step::kCopy) {
    const bool scope_first = !other_first && c.ending == Ending::kEnd && c.step == Step::kRead;
    EXPECT_EQ(scope_first ? scope_done : before, seen) << label;
  }
  EXPECT_EQ(expected, Records(mTable.Get())) << label;
  EXPECT_LE(next_before, NextSlotId(mTable.Get())) << label;
  ExpectSound(mPath, mTable.Get(), label);
  EXPECT_FALSE(QXU_FileExists(QX_DbJournal::PathFor(mCopy))) << label;
}

std::vector<Case> AllCases() {
  std::vector<Case> cases;
  for (Step step : {Step::kRead, Step::kInsert, Step::kDelete, Step::kScopedInsert, Step::kCopy, Step::kStructure})
    for (Ending ending : {Ending::kEnd, Ending::kAbandon, Ending::kNestedAbandon})
      for (When when : {When::kAfterRead, When::kAfterChange}) cases.push_back({step, ending, when});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Interleavings, QX_DbScopeThreads, ::testing::ValuesIn(AllCases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           std::string name;
                           for (char ch : Label(info.param))
                             if (isalnum(static_cast<unsigned char>(ch))) name += ch;
                           return name;
                         });

// Two scopes that each wait for a file the other changed: one of them gives
// way at once with the busy text, and the other then goes on with both
// files, whether the step that waits is an insert or an index read: a
// failed wait closes no table the two share.
TEST(QX_DbScopeThreadsDeadlock, TwoScopesWaitingForEachOthersFileEndWithOneClearFailure) {
  for (const bool read : {false, true}) {
    const char* what = read ? "an index read waits" : "an insert waits";
    SCOPED_TRACE(what);
    ScratchFolder folder;
    QX_Status status;
    QX_Ref<QX_DbTable> first = OpenCustomers(status, folder.File("first.krv"));
    QX_Ref<QX_DbTable> second = OpenCustomers(status, folder.File("second.krv"));
    ASSERT_TRUE(status.Ok()) << status.Description().c_str();
    HANDLE first_changed = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE second_changed = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    // Each scope changes its own file, then wants the other's; the one that
    // goes on changes its own file once more.
    auto run = [read](QX_Status& outcome, QX_DbTable* own, QX_DbTable* other, HANDLE changed, HANDLE other_changed,
                      const char* name) {
      QX_DbCacheUse scope(QX_DbCacheUse::Kind::kDefer);
      TryInsert(outcome, own, 1, name);
      SetEvent(changed);
      EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(other_changed, 60000));
      if (read)
        other->IndexColl().FindById(kCustName)->Count(outcome);
      else
        TryInsert(outcome, other, 2, name);
      TryInsert(outcome, own, 3, name);
      QX_Status ended;
      if (outcome.Ok())
        scope.End(outcome);
      else
        scope.Abandon(ended);
      EXPECT_TRUE(ended.Ok()) << ended.Description().c_str();
    };
    QX_Status theirs, mine;
    std::thread other([&] { run(theirs, second.Get(), first.Get(), second_changed, first_changed, "theirs"); });
    run(mine, first.Get(), second.Get(), first_changed, second_changed, "mine");
    other.join();
    CloseHandle(first_changed);
    CloseHandle(second_changed);
    // Exactly one gave way; which one depends on who came to wait second.
    ASSERT_NE(mine.Ok(), theirs.Ok()) << mine.Description().c_str() << " / " << theirs.Description().c_str();
    const QX_String failure = mine.Ok() ? theirs.Description() : mine.Description();
    EXPECT_NE(-1, FoundAt(failure, "is busy: the task changing it waits for a database this task is changing"))
        << failure.c_str();
    // The one that went on stored all its rows; nothing is left of the other.
    const std::string winner = mine.Ok() ? "mine" : "theirs";
    QX_DbTable* own = mine.Ok() ? first.Get() : second.Get();
    QX_DbTable* others = mine.Ok() ? second.Get() : first.Get();
    EXPECT_EQ((std::map<int32_t, std::string>{{1, winner}, {3, winner}}), Records(own));
    const std::map<int32_t, std::string> others_expected =
        read ? std::map<int32_t, std::string>() : std::map<int32_t, std::string>{{2, winner}};
    EXPECT_EQ(others_expected, Records(others));
    for (QX_DbTable* table : {first.Get(), second.Get()})
      ExpectSound(static_cast<QX_DbDbTable*>(table)->Db()->GetPath(), table, what);
  }
}

// A scope whose cache ran out of room wrote part of its work to the file: a
// copy made meanwhile from another thread holds none of it, and neither does
// the file once the scope is abandoned.
TEST(QX_DbScopeThreadsCopy, ACopyOfAFileAScopeWroteToHoldsTheStateBeforeTheScope) {
  ScratchFolder folder;
  const QX_Path path = folder.File("written.krv"), copy_path = folder.File("copy.krv");
  QX_Status status;
  QX_Ref<QX_DbTable> table = OpenCustomers(status, path);
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  for (int i = 1; i <= 5; i++) InsertCustomer(table.Get(), i, "stored");
  const std::map<int32_t, std::string> before = Records(table.Get());
  const std::vector<unsigned char> bytes = FileBytes(path);
  {
    QX_DbCacheUse scope(QX_DbCacheUse::Kind::kDefer);
    for (int i = 0; i < 2 * QX_Db::kSlotCacheLimit; i++) InsertCustomer(table.Get(), 1000 + i, "scope");
    ASSERT_NE(bytes, FileBytes(path)) << "the scope wrote nothing yet";
    QX_Status copied;
    std::thread([&] { QX_Db::CopySettled(copied, path, copy_path); }).join();
    ASSERT_TRUE(copied.Ok()) << copied.Description().c_str();
    QX_Status abandoned;
    scope.Abandon(abandoned);
    EXPECT_TRUE(abandoned.Ok()) << abandoned.Description().c_str();
  }
  EXPECT_EQ(bytes, FileBytes(path));
  EXPECT_EQ(before, Records(table.Get()));
  EXPECT_FALSE(QXU_FileExists(QX_DbJournal::PathFor(copy_path)));
  QX_Ref<QX_DbTable> copy = OpenCustomers(status, copy_path);
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  EXPECT_EQ(before, Records(copy.Get()));
  ExpectSound(copy_path, copy.Get(), "copy");
}

// A scope thread and a thread without a scope, each on customers of its own
// RecId range, at random, with the scope thread ending some scopes in
// Abandon: the file ends as the two threads' own record of what they
// committed says, sound.
TEST(QX_DbScopeThreadsRandom, TwoThreadsAtRandomLeaveWhatEachCommitted) {
  ScratchFolder folder;
  const QX_Path path = folder.File("random.krv");
  QX_Status status;
  QX_Ref<QX_DbTable> table = OpenCustomers(status, path);
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  std::map<int32_t, std::string> scoped_model, plain_model;

  std::thread plain([&] {
    std::mt19937 random(7);
    int32_t next = 50000;
    for (int op = 0; op < 400; op++) {
      if (plain_model.empty() || random() % 3 != 0) {
        const std::string name = "plain " + std::to_string(op);
        InsertCustomer(table.Get(), next, name.c_str());
        plain_model[next++] = name;
      } else {
        auto victim = plain_model.begin();
        std::advance(victim, random() % plain_model.size());
        Remove(table.Get(), victim->first);
        plain_model.erase(victim);
      }
    }
  });
  std::mt19937 random(11);
  int32_t next = 10000;
  for (int round = 0; round < 40; round++) {
    std::map<int32_t, std::string> model = scoped_model;
    QX_DbCacheUse scope(QX_DbCacheUse::Kind::kDefer);
    for (int op = 0; op < 12; op++) {
      if (model.empty() || random() % 4 != 0) {
        const std::string name = "scoped " + std::to_string(round) + "." + std::to_string(op);
        InsertCustomer(table.Get(), next, name.c_str());
        model[next++] = name;
      } else if (random() % 2) {
        auto victim = model.begin();
        std::advance(victim, random() % model.size());
        Rename(table.Get(), victim->first, "renamed");
        victim->second = "renamed";
      } else {
        auto victim = model.begin();
        std::advance(victim, random() % model.size());
        Remove(table.Get(), victim->first);
        model.erase(victim);
      }
    }
    QX_Status ended;
    if (random() % 3 == 0) {
      scope.Abandon(ended);
    } else {
      scope.End(ended);
      scoped_model = model;
    }
    EXPECT_TRUE(ended.Ok()) << round << ": " << ended.Description().c_str();
  }
  plain.join();
  std::map<int32_t, std::string> expected = scoped_model;
  expected.insert(plain_model.begin(), plain_model.end());
  EXPECT_EQ(expected, Records(table.Get()));
  ExpectSound(path, table.Get(), "random");
}

}  // namespace
