// The waits for files other threads' scopes hold: first come, first served,
// one bound per user action on the user-interface thread, one object per
// file whoever opens it, and a consistency check that sees one committed
// state beside other threads' scopes.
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

#include <atomic>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

std::atomic<int> gWaits{0};
void CountWait() { ++gWaits; }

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
