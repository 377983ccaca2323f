// Record ids from the control record: consecutive, kept in the file across
// reopening, never handed out twice even when several threads, each with
// its own control record, take ids from one database at once.
#include "AP_ControlRec.h"
#include "AppDbFixture.h"
#include "AppSchemas.h"
#include "QX_DbCacheUse.h"
#include "QX_DbClaim.h"
#include "QX_DbTable.h"
#include "QX_FieldValue.h"
#include "QX_Seam.h"
#include "QX_Status.h"
#include "ScopeWaiter.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

class ControlRecTest : public ::testing::Test {
 protected:
  void SetUp() override { EnsureAppSchemas(); }

  // The stored control record's NextRecId and the number of control records.
  void Stored(const QX_Schema& schema, int32_t& next, int32_t& count) {
    QX_Status status;
    AP_ControlRec control(schema);
    control.Open(status, mPath);
    ASSERT_TRUE(status.Ok()) << status.Description().c_str();
    count = control.Count(status);
    next = control.GetFieldById(103)->GetInt32();
    EXPECT_EQ(1, control.GetFieldById(101)->GetInt32());
  }

  ScratchFolder mFolder;
  const QX_Path mPath = mFolder.File("Data.krv");
};

TEST_F(ControlRecTest, NewDatabaseHandsOutConsecutiveIdsThatSurviveReopening) {
  const QX_Schema* const schemas[] = {&UsrSchema, &SvrSchema};
  for (const QX_Schema* schema : schemas) {
    const QX_Path path = mFolder.File(schema == &UsrSchema ? "User.krv" : "Company.krv");
    std::vector<int32_t> ids;
    for (int round = 0; round < 2; ++round) {
      QX_Status status;
      AP_ControlRec control(*schema);
      control.Open(status, path);
      ASSERT_TRUE(status.Ok()) << status.Description().c_str();
      for (int i = 0; i < 3; ++i) ids.push_back(control.NextRecId(status));
      ASSERT_TRUE(status.Ok()) << status.Description().c_str();
      EXPECT_EQ(1, control.Count(status));
    }
    EXPECT_EQ((std::vector<int32_t>{2, 3, 4, 5, 6, 7}), ids);
    EXPECT_EQ(0, QX_DbTable::OpenTableCount());
  }
}

TEST_F(ControlRecTest, ExistingCounterIsTakenWithoutASecondRecord) {
  {
    QX_Status status;
    AP_ControlRec control(SvrSchema);
    control.Open(status, mPath);
    ASSERT_TRUE(status.Ok()) << status.Description().c_str();
    control.GetFieldById(103)->SetInt32(57);
    control.Update(status);
    ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  }
  QX_Status status;
  AP_ControlRec control(SvrSchema);
  control.Open(status, mPath);
  EXPECT_EQ(57, control.NextRecId(status));
  EXPECT_TRUE(status.Ok()) << status.Description().c_str();
  int32_t next = 0, count = 0;
  Stored(SvrSchema, next, count);
  EXPECT_EQ(58, next);
  EXPECT_EQ(1, count);
}

// The pull takes ids for the rows it may add all at once and gives back
// what it did not use, unless someone took ids meanwhile.
TEST_F(ControlRecTest, IdsTakenAheadAreGivenBackOnlyWhenNoOneTookIdsSince) {
  const struct {
    const char* name;
    bool otherTakes;
    int32_t counter;  // NextRecId stored at the end
  } cases[] = {{"alone", false, 4}, {"another took one", true, 8}};
  for (const auto& c : cases) {
    const QX_Path path = mFolder.File((std::string(c.name) + ".krv").c_str());
    QX_Status status;
    AP_ControlRec pull(SvrSchema), other(SvrSchema);
    pull.Open(status, path);
    other.Open(status, path);
    ASSERT_TRUE(status.Ok()) << status.Description().c_str();
    const int32_t first = pull.ReserveRecIds(status, 5);
    EXPECT_EQ(2, first) << c.name;
    if (c.otherTakes) {
      EXPECT_EQ(7, other.NextRecId(status)) << c.name;
    }
    pull.ReturnRecIds(status, first + 2, first + 5);
    EXPECT_TRUE(status.Ok()) << status.Description().c_str();
    EXPECT_EQ(c.counter, other.NextRecId(status)) << c.name;
  }
}

// A thread without a scope takes ids while another thread's scope holds
// ids it took (as the company's Add beside a batch filing conflicts): it
// waits for the scope, so that no id is handed out twice and the counter
// never goes back, whether the scope's work stands or is rolled back.
TEST_F(ControlRecTest, IdsTakenBesideAScopeThatTookSomeAreNeverTakenTwice) {
  const struct {
    const char* name;
    bool abandon;
    std::vector<int32_t> scope, other;  // the ids each got
    int32_t counter;
  } cases[] = {{"the scope ends", false, {2, 3, 4, 5}, {6, 7}, 8}, {"the scope is abandoned", true, {2, 3, 4, 5}, {2, 3}, 4}};
  for (const auto& c : cases) {
    const QX_Path path = mFolder.File((std::string(c.name) + ".krv").c_str());
    QX_Status status;
    AP_ControlRec scoped(SvrSchema);
    scoped.Open(status, path);
    ASSERT_TRUE(status.Ok()) << status.Description().c_str();
    std::vector<int32_t> scope_ids, other_ids;
    QX_Status other_status;
    {
      ScopeWaiter other;
      QX_DbCacheUse scope(QX_DbCacheUse::Kind::kDefer);
      for (int i = 0; i < 2; ++i) scope_ids.push_back(scoped.NextRecId(status));
      EXPECT_TRUE(other.Start([&] {
        AP_ControlRec own(SvrSchema);
        own.Open(other_status, path);
        for (int i = 0; i < 2; ++i) other_ids.push_back(own.NextRecId(other_status));
      })) << c.name;
      for (int i = 0; i < 2; ++i) scope_ids.push_back(scoped.NextRecId(status));
      QX_Status ended;
      if (c.abandon)
        scope.Abandon(ended);
      else
        scope.End(ended);
      EXPECT_TRUE(ended.Ok()) << ended.Description().c_str();
    }
    EXPECT_TRUE(status.Ok() && other_status.Ok()) << status.Description().c_str() << other_status.Description().c_str();
    EXPECT_EQ(c.scope, scope_ids) << c.name;
    EXPECT_EQ(c.other, other_ids) << c.name;
    QX_Status read;
    AP_ControlRec stored(SvrSchema);
    stored.Open(read, path);
    EXPECT_EQ(c.counter, stored.GetFieldById(103)->GetInt32()) << c.name;
    EXPECT_EQ(1, stored.Count(read)) << c.name;
  }
}

// Each thread keeps its own control record for its whole run, as the pull
// and the device connections do; a stale copy must not hand out an id that
// another thread already took.
TEST_F(ControlRecTest, FourThreadsGetDistinctIds) {
  const int kThreads = 4, kIds = 500;  // every id is a flushed write: keep the run short
  std::vector<std::vector<int32_t>> taken(kThreads);
  std::vector<std::string> errors(kThreads);
  {
    QX_Status status;
    AP_ControlRec control(UsrSchema);
    control.Open(status, mPath);  // keeps the file open between the threads' runs
    ASSERT_TRUE(status.Ok()) << status.Description().c_str();
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
      threads.emplace_back([&, t] {
        QX_Status thread_status;
        AP_ControlRec own(UsrSchema);
        own.Open(thread_status, mPath);
        for (int i = 0; i < kIds && thread_status.Ok(); ++i) taken[t].push_back(own.NextRecId(thread_status));
        errors[t] = thread_status.Description().c_str();
      });
    }
    for (std::thread& thread : threads) thread.join();
  }
  std::set<int32_t> distinct;
  for (int t = 0; t < kThreads; ++t) {
    EXPECT_EQ("", errors[t]) << "thread " << t;
    EXPECT_EQ(size_t(kIds), taken[t].size());
    distinct.insert(taken[t].begin(), taken[t].end());
  }
  EXPECT_EQ(size_t(kThreads * kIds), distinct.size());
  EXPECT_EQ(2, *distinct.begin());
  EXPECT_EQ(kThreads * kIds + 1, *distinct.rbegin());
  int32_t next = 0, count = 0;
  Stored(UsrSchema, next, count);
  EXPECT_EQ(kThreads * kIds + 2, next);
  EXPECT_EQ(1, count);
}

// Another thread's control record opened while a scope holds ids it took
// fails busy once its bound runs out, and closes nothing: the scope's own
// control record goes on taking ids, and the other thread's next one,
// after the scope, takes the ids that follow what the scope kept.
TEST_F(ControlRecTest, AnOpenThatFindsTheFileBusyLeavesTheScopesControlRecordWorking) {
  QX_SeamOverride<uint32_t> bound(QX_DbClaim::sClaimWaitMs, 200);
  for (const bool abandon : {false, true}) {
    SCOPED_TRACE(abandon ? "the scope is abandoned" : "the scope ends");
    const QX_Path path = mFolder.File(abandon ? "abandoned.krv" : "ended.krv");
    QX_Status status, other_status;
    AP_ControlRec scoped(SvrSchema);
    scoped.Open(status, path);
    ASSERT_TRUE(status.Ok()) << status.Description().c_str();
    std::vector<int32_t> scope_ids;
    {
      QX_DbCacheUse scope(QX_DbCacheUse::Kind::kDefer);
      scope_ids.push_back(scoped.NextRecId(status));
      std::thread([&] {
        AP_ControlRec own(SvrSchema);
        own.Open(other_status, path);
        if (other_status.Ok()) own.NextRecId(other_status);
      }).join();
      scope_ids.push_back(scoped.NextRecId(status));
      QX_Status ended;
      if (abandon)
        scope.Abandon(ended);
      else
        scope.End(ended);
      EXPECT_TRUE(ended.Ok()) << ended.Description().c_str();
    }
    EXPECT_TRUE(status.Ok()) << status.Description().c_str();
    EXPECT_EQ((std::vector<int32_t>{2, 3}), scope_ids);
    EXPECT_NE(std::string::npos, std::string(other_status.Description().c_str()).find("is busy"))
        << other_status.Description().c_str();
    int32_t next_id = 0;
    std::thread([&] {
      QX_Status again;
      AP_ControlRec own(SvrSchema);
      own.Open(again, path);
      next_id = own.NextRecId(again);
      EXPECT_TRUE(again.Ok()) << again.Description().c_str();
    }).join();
    EXPECT_EQ(abandon ? 2 : 4, next_id);
  }
}

}  // namespace
