// The waits for files other threads' scopes hold: first come, first served,
// a place kept for the rest of a user action, one bound of waiting per action
// on the user-interface thread, waits for each other seen through the
// queues, one object per file whoever opens it, and a consistency check
// that sees one committed state beside other threads' scopes.
#include "CustomerRecords.h"
#include "DbFixture.h"
#include "IndexFixture.h"
#include "QX_Db.h"
#include "QX_DbCacheUse.h"
#include "QX_DbClaim.h"
#include "QX_Record.h"
#include "QX_Seam.h"
#include "QX_Status.h"
#include "QX_UiThread.h"
#include "ReportCheck.h"
#include "ScopeWaiter.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

std::atomic<int> gWaits{0};
HANDLE WaitBegan() {
  static HANDLE began = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  return began;
}
void CountWait() {
  ++gWaits;
  SetEvent(WaitBegan());
}
// Returns once so many waits began since gWaits was last set, or done is
// set; false when neither came within a minute.
bool WaitsBegan(int count, HANDLE done = nullptr) {
  HANDLE either[] = {WaitBegan(), done};
  while (gWaits < count)
    if (WaitForMultipleObjects(done ? 2 : 1, either, FALSE, 60000) != WAIT_OBJECT_0) return false;
  return true;
}

// A thread that waits for a scope's file when the scope ends gets it before
// the scope's thread, which opens its next scope at once, claims it again:
// it reads what the first scope stored and nothing of the next ones.
TEST(QX_DbClaim, AWaiterGetsTheFileBeforeTheScopeThatEndedClaimsItAgain) {
  ScratchFolder folder;
  const QX_Path path = folder.File("fair.krv");
  QX_Status status;
  QX_Ref<QX_DbTable> table = OpenCustomers(status, path);
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  for (int i = 1; i <= 5; i++) InsertCustomer(table.Get(), i, "stored");
  std::map<int32_t, std::string> seen;
  ScopeWaiter reader;
  {
    QX_DbCacheUse scope(QX_DbCacheUse::Kind::kDefer);
    InsertCustomer(table.Get(), 100, "first scope");
    ASSERT_TRUE(reader.Start([&] { seen = Records(table.Get()); })) << "the reader did not wait";
    scope.End(status);
  }
  for (int round = 1; round <= 5; round++) {
    QX_DbCacheUse scope(QX_DbCacheUse::Kind::kDefer);
    InsertCustomer(table.Get(), 100 + round, "next scope");
    scope.End(status);
  }
  reader.Join();
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  std::map<int32_t, std::string> expected;
  for (int i = 1; i <= 5; i++) expected[i] = "stored";
  expected[100] = "first scope";
  EXPECT_EQ(expected, seen);
  EXPECT_EQ(11u, Records(table.Get()).size());
}

// The user-interface thread waits for files other threads hold once per
// user action: after one wait ran out, every later touch in the same action
// (another table, another file, a reading of every structure) fails busy
// at once; the next action may wait again.
TEST(QX_DbClaim, TheUserInterfaceThreadWaitsOnceAUserAction) {
  ScratchFolder folder;
  QX_Status status;
  const QX_Path first_path = folder.File("first.krv"), second_path = folder.File("second.krv");
  QX_Ref<QX_DbTable> first = OpenCustomers(status, first_path);
  QX_Ref<QX_DbTable> second = OpenCustomers(status, second_path);
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  QX_SeamOverride<uint32_t> bound(QX_DbClaim::sUiClaimWaitMs, 150);
  QX_SeamOverride<void (*)()> counted(QX_DbClaim::sOnClaimWait, &CountWait);
  HANDLE held = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  // Another thread's scope holds changes of both files until the test is
  // done looking.
  std::thread holder([&] {
    QX_DbCacheUse scope(QX_DbCacheUse::Kind::kDefer);
    InsertCustomer(first.Get(), 1, "held");
    InsertCustomer(second.Get(), 1, "held");
    SetEvent(held);
    WaitForSingleObject(done, 60000);
    QX_Status ended;
    scope.End(ended);
    EXPECT_TRUE(ended.Ok()) << ended.Description().c_str();
  });
  ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(held, 60000));
  ASSERT_TRUE(QXU_IsUiThread());

  // What the action touches: six reads of the first file, one of the
  // second, and the structure of every open file.
  auto action = [&](std::vector<std::string>& failures) {
    QXU_UiActionBegin();
    for (int touch = 0; touch < 6; touch++) {
      QX_Status read;
      first->RecordCount(read);
      failures.push_back(read.Description().c_str());
    }
    QX_Status read;
    second->RecordCount(read);
    failures.push_back(read.Description().c_str());
    QX_Status structure;
    QX_Db::ReadStructureAll(structure);
    failures.push_back(structure.Description().c_str());
    QXU_UiActionEnd();
  };
  for (int round = 1; round <= 2; round++) {
    gWaits = 0;
    std::vector<std::string> failures;
    action(failures);
    EXPECT_EQ(1, gWaits.load()) << "action " << round << " waited more than once";
    ASSERT_EQ(8u, failures.size());
    for (const std::string& failure : failures)
      EXPECT_NE(std::string::npos, failure.find("is busy: another task is changing it, longer than this task waits"))
          << "action " << round << ": " << failure;
  }
  SetEvent(done);
  holder.join();
  CloseHandle(held);
  CloseHandle(done);
  // Outside any action each call has a bound of its own, and the files are
  // free now.
  EXPECT_EQ(1, first->RecordCount(status) - first->IndexRows());
  EXPECT_TRUE(status.Ok()) << status.Description().c_str();
}

// How a user action spends its time between two reads that wait: what
// passes there is not waiting.
struct Pace {
  const char* label;
  std::vector<DWORD> pauses;
};

// The user-interface thread's bound counts only the time it spends waiting:
// an action whose waits are spread over more work than the bound, or
// broken by a box the user reads for longer than it, is not failed busy
// until its waits together reach the bound, and then it is. Each read is
// of a file of its own (a file the action waited for is its own until it
// ends).
TEST(QX_DbClaim, AUserActionIsChargedOnlyForTheTimeItWaits) {
  const uint32_t kBound = 1000;
  const DWORD kHold = 100;
  const Pace paces[] = {{"waits spread over work", {400, 400, 400, 400}}, {"a box read between two waits", {1500, 0}}};
  QX_SeamOverride<uint32_t> bound(QX_DbClaim::sUiClaimWaitMs, kBound);
  QX_SeamOverride<void (*)()> counted(QX_DbClaim::sOnClaimWait, &CountWait);
  ASSERT_TRUE(QXU_IsUiThread());
  for (const Pace& pace : paces) {
    SCOPED_TRACE(pace.label);
    // One read after each pause and one before them; then the read that
    // fails.
    const size_t reads = pace.pauses.size() + 1;
    ScratchFolder folder;
    std::vector<QX_Ref<QX_DbTable>> tables;
    for (size_t read = 0; read <= reads; read++) {
      QX_Status status;
      tables.push_back(OpenCustomers(status, folder.File(("charged" + std::to_string(read) + ".krv").c_str())));
      ASSERT_TRUE(status.Ok()) << status.Description().c_str();
    }
    HANDLE held = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    gWaits = 0;
    // Another thread's scope holds a change of the file of each read, for
    // kHold after the read began to wait; that of the last read until the
    // action is done.
    std::thread holder([&] {
      for (size_t read = 0; read <= reads; read++) {
        QX_DbCacheUse scope(QX_DbCacheUse::Kind::kDefer);
        InsertCustomer(tables[read].Get(), 1, "held");
        SetEvent(held);
        if (WaitsBegan(static_cast<int>(read) + 1, done) && read < reads)
          Sleep(kHold);
        else
          WaitForSingleObject(done, 60000);
        QX_Status ended;
        scope.End(ended);
        EXPECT_TRUE(ended.Ok()) << ended.Description().c_str();
      }
    });
    QXU_UiActionBegin();
    uint64_t reading = 0;
    size_t failed = 0;
    std::string failure;
    for (; failed <= reads; failed++) {
      EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(held, 60000));
      QX_Status read;
      const uint64_t began = GetTickCount64();
      tables[failed]->RecordCount(read);
      reading += GetTickCount64() - began;
      failure = read.Description().c_str();
      if (!read.Ok()) break;
      if (failed < pace.pauses.size()) Sleep(pace.pauses[failed]);
    }
    QXU_UiActionEnd();
    SetEvent(done);
    holder.join();
    CloseHandle(held);
    CloseHandle(done);
    EXPECT_EQ(reads, failed) << "read " << failed << " failed: " << failure;
    EXPECT_NE(std::string::npos, failure.find("is busy: another task is changing it, longer than this task waits"))
        << failure;
    // The clock's ticks may fall a little short of the wait.
    EXPECT_GE(reading + 50, kBound) << "the action had waited " << reading << " ms";
  }
}

// One file beside threads whose scopes change it.
class QX_DbClaimBesideScopes : public ::testing::Test {
 protected:
  void SetUp() override {
    QX_Status status;
    mTable = OpenCustomers(status, mFolder.File("claimed.krv"));
    ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  }

  ScratchFolder mFolder;
  QX_Ref<QX_DbTable> mTable;
};

// Two threads whose scopes change one file by turns, beside a third thread
// that reads it again and again: served in the order they came, each read
// waits at most for the scope under way and one queued before it, and none
// is failed busy.
TEST_F(QX_DbClaimBesideScopes, AReaderBesideTwoThreadsChangingTheFileByTurnsWaitsItsTurn) {
  const DWORD kHold = 100;
  QX_DbTable* table = mTable.Get();
  QX_SeamOverride<uint32_t> bound(QX_DbClaim::sClaimWaitMs, 20 * kHold);
  std::atomic<bool> stop{false};
  // Counted as each scope is about to end: a read sees the ends of the
  // scopes it waited for, and no end of one that went before it.
  std::atomic<int> ending{0};
  auto changer = [&](int32_t first) {
    for (int32_t id = first; !stop; id += 2) {
      QX_DbCacheUse scope(QX_DbCacheUse::Kind::kDefer);
      QX_Status changed;
      TryInsert(changed, table, id, "by turns");
      Sleep(kHold);
      ++ending;
      scope.End(changed);
      EXPECT_TRUE(changed.Ok()) << changed.Description().c_str();
    }
  };
  std::thread one(changer, 1000), other(changer, 1001);
  std::vector<std::string> busy;
  std::vector<int> passed;
  std::thread reader([&] {
    for (int read = 0; read < 30; read++) {
      QX_Status counted;
      const int before = ending;
      table->RecordCount(counted);
      passed.push_back(ending - before);
      if (!counted.Ok()) busy.push_back(std::to_string(read) + ": " + counted.Description().c_str());
    }
  });
  reader.join();
  stop = true;
  one.join();
  other.join();
  EXPECT_TRUE(busy.empty()) << busy.size() << " of 30 reads failed, the first " << busy.front();
  EXPECT_GE(2, *std::max_element(passed.begin(), passed.end())) << "scopes that ended while one read waited";
}

// A user action that enters a file three times with work between (as a
// control record's open and its next record id do), beside a thread whose
// scopes change the file back to back: once it waited out the scope under
// way, no scope that began later claims the file before the action is
// done, so it waits out one scope, not one for each entry.
TEST_F(QX_DbClaimBesideScopes, AUserActionOfSeveralEntriesWaitsOutOneScopeOfAChain) {
  const DWORD kHold = 150;
  QX_DbTable* table = mTable.Get();
  ASSERT_TRUE(QXU_IsUiThread());
  HANDLE held = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  std::atomic<int> ended{0};
  std::atomic<bool> stop{false};
  std::thread chain([&] {
    for (int32_t id = 1000; !stop; id++) {
      QX_DbCacheUse scope(QX_DbCacheUse::Kind::kDefer);
      QX_Status changed;
      TryInsert(changed, table, id, "chain");
      SetEvent(held);
      Sleep(kHold);
      scope.End(changed);
      EXPECT_TRUE(changed.Ok()) << changed.Description().c_str();
      ++ended;
    }
  });
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(held, 60000));
  QX_Status status;
  QXU_UiActionBegin();
  const int before = ended;
  table->RecordCount(status);
  Sleep(50);
  table->RecordCount(status);
  Sleep(50);
  TryInsert(status, table, 1, "action");
  const int scopes = ended - before;
  QXU_UiActionEnd();
  stop = true;
  chain.join();
  CloseHandle(held);
  EXPECT_TRUE(status.Ok()) << status.Description().c_str();
  EXPECT_EQ(1, scopes) << "scopes of the chain that ended while the action went on";
  EXPECT_EQ("action", Records(table)[1]);
}

// A circle of waits through a kept place and a queue: the user-interface
// thread waited for the first file in its action and keeps its place
// there; a scope that began later waits behind that place; a scope that
// began earlier and changed the second file waits behind that scope; then
// the action comes to the second file. The kept place gives way, and all
// three go on.
TEST(QX_DbClaim, AKeptPlaceGivesWayToACircleOfWaitsThroughTheQueue) {
  ScratchFolder folder;
  QX_Status status;
  QX_Ref<QX_DbTable> first = OpenCustomers(status, folder.File("first.krv"));
  QX_Ref<QX_DbTable> second = OpenCustomers(status, folder.File("second.krv"));
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  QX_SeamOverride<uint32_t> ui_bound(QX_DbClaim::sUiClaimWaitMs, 2000);
  QX_SeamOverride<uint32_t> worker_bound(QX_DbClaim::sClaimWaitMs, 10000);
  QX_SeamOverride<void (*)()> counted(QX_DbClaim::sOnClaimWait, &CountWait);
  gWaits = 0;
  HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HANDLE go = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  QX_Status holder_status, earlier_status, later_status, action_status;
  auto in_scope = [](QX_Status& outcome, const std::function<void()>& work) {
    QX_DbCacheUse scope(QX_DbCacheUse::Kind::kDefer);
    work();
    QX_Status ended;
    scope.End(ended);
    outcome.KeepFirstError(ended);
  };
  std::thread earlier([&] {
    in_scope(earlier_status, [&] {
      TryInsert(earlier_status, second.Get(), 1, "earlier");
      SetEvent(ready);
      WaitForSingleObject(go, 60000);
      first->RecordCount(earlier_status);
    });
  });
  ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(ready, 60000));
  // Holds a change of the first file until the action waits for it.
  ResetEvent(ready);
  std::thread holder([&] {
    in_scope(holder_status, [&] {
      TryInsert(holder_status, first.Get(), 1, "holder");
      SetEvent(ready);
      WaitsBegan(1);
    });
  });
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(ready, 60000));
  QXU_UiActionBegin();
  first->RecordCount(action_status);
  holder.join();
  std::thread later([&] { in_scope(later_status, [&] { first->RecordCount(later_status); }); });
  EXPECT_TRUE(WaitsBegan(2)) << "the later scope did not wait";
  SetEvent(go);
  EXPECT_TRUE(WaitsBegan(3)) << "the earlier scope did not wait";
  second->RecordCount(action_status);
  QXU_UiActionEnd();
  earlier.join();
  later.join();
  CloseHandle(ready);
  CloseHandle(go);
  for (const QX_Status* outcome : {&holder_status, &earlier_status, &later_status, &action_status})
    EXPECT_TRUE(outcome->Ok()) << outcome->Description().c_str();
}

// One thread opens the file as a program part that keeps it open does,
// another opens a table of it, both at once: they share one object, round
// after round.
TEST(QX_DbClaim, ThreadsOpeningOneFileAtOnceShareOneObject) {
  ScratchFolder folder;
  const QX_Path path = folder.File("opened.krv");
  {
    QX_Status status;
    QX_Ref<QX_DbTable> made = OpenCustomers(status, path);
    ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  }
  ASSERT_EQ(0, QX_Db::OpenCount());
  for (int round = 0; round < 300; round++) {
    HANDLE go = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    QX_Ref<QX_Db> kept;
    QX_Ref<QX_DbTable> table;
    QX_Status kept_status, table_status;
    std::thread keeper([&] {
      WaitForSingleObject(go, 60000);
      kept = QX_Db::OpenShared(kept_status, path, true);
    });
    std::thread opener([&] {
      WaitForSingleObject(go, 60000);
      table = OpenCustomers(table_status, path);
    });
    SetEvent(go);
    keeper.join();
    opener.join();
    CloseHandle(go);
    ASSERT_TRUE(kept_status.Ok() && table_status.Ok())
        << kept_status.Description().c_str() << table_status.Description().c_str();
    ASSERT_EQ(1, QX_Db::OpenCount()) << "round " << round;
    ASSERT_EQ(kept.Get(), static_cast<QX_DbDbTable*>(table.Get())->Db().Get()) << "round " << round;
  }
}

// The check of a sound file while another thread's scopes change it, again
// and again: no error, no refusal of later writes.
TEST(QX_DbClaim, TheCheckBesideOtherThreadsScopesFindsASoundFileSound) {
  ScratchFolder folder;
  const QX_Path path = folder.File("checked.krv");
  QX_Status status;
  QX_Ref<QX_DbTable> table = OpenCustomers(status, path);
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  for (int i = 1; i <= 200; i++) InsertCustomer(table.Get(), i, ("stored " + std::to_string(i)).c_str());
  std::atomic<bool> stop{false};
  std::thread changer([&] {
    int32_t next = 1000;
    for (int round = 0; !stop; round++) {
      QX_DbCacheUse scope(QX_DbCacheUse::Kind::kDefer);
      for (int i = 0; i < 20; i++) InsertCustomer(table.Get(), next++, "changer");
      Remove(table.Get(), next - 20 + round % 20);
      QX_Status ended;
      if (round % 3 == 2)
        scope.Abandon(ended);
      else
        scope.End(ended);
      EXPECT_TRUE(ended.Ok()) << ended.Description().c_str();
    }
  });
  for (int check = 0; check < 6; check++) {
    const ReportCheck::Outcome outcome = ReportCheck::Run(path, false, CustomerSchema());
    EXPECT_TRUE(outcome.ok && outcome.errors == 0) << "check " << check << "\n" << outcome.Text();
  }
  stop = true;
  changer.join();
  InsertCustomer(table.Get(), 99999, "after the checks");
  ExpectSound(path, table.Get(), "after the checks");
}

}  // namespace
