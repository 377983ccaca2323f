// A failure that one thread meets on a table the threads share is that
// thread's alone: a file busy with another thread's scope, and a record or a
// position another thread removed, fail the call and close nothing. The
// scope that holds the file goes on with the same table object, and so does
// the thread that failed, once the file is free.
#include "CustomerRecords.h"
#include "DbFixture.h"
#include "IndexFixture.h"
#include "QX_DbCacheUse.h"
#include "QX_DbClaim.h"
#include "QX_DbDbTableCreate.h"
#include "QX_DbIndex.h"
#include "QX_DbIndexColl.h"
#include "QX_Filter.h"
#include "QX_Record.h"
#include "QX_Recordset.h"
#include "QX_Seam.h"
#include "QX_Status.h"
#include "QX_UiThread.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <thread>

namespace {

// The other thread's step that fails.
enum class Step { kIndexRead, kRecordsetOpen, kViewerPaint, kPlainInsert, kReadRemovedRecord, kReadPastTheEnd };
enum class Thread { kWorker, kUserInterface };

struct Case {
  Step step;
  Thread thread;
  bool abandon;
};

// The steps that meet the scope's file busy; the others meet a record that
// is gone, and so run while the scope has only read.
bool MeetsBusy(Step step) { return step != Step::kReadRemovedRecord && step != Step::kReadPastTheEnd; }

std::string Label(const Case& c) {
  static const char* steps[] = {"index read",   "recordset open",           "viewer paint",
                                "plain insert", "read of a removed record", "read past the end"};
  return std::string(steps[static_cast<int>(c.step)]) +
         (c.thread == Thread::kWorker ? " on a worker" : " on the user-interface thread") +
         (c.abandon ? ", the scope abandoned" : ", the scope ended");
}

class QX_DbCallerFailure : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    QX_Status status;
    mTable = OpenCustomers(status, mPath);
    ASSERT_TRUE(status.Ok()) << status.Description().c_str();
    for (int i = 1; i <= 20; i++) InsertCustomer(mTable.Get(), i, ("stored " + std::to_string(i)).c_str());
    ASSERT_TRUE(OpenReader(status, mReader)) << status.Description().c_str();
  }
  void TearDown() override { QXU_SetUiThread(); }

  // Runs work on a thread of its own, the user-interface thread while it
  // runs when asked (one user action), and waits for it to end.
  static void OnOtherThread(Thread kind, const std::function<void()>& work) {
    std::thread([&] {
      if (kind == Thread::kUserInterface) {
        QXU_SetUiThread();
        QXU_UiActionBegin();
      }
      work();
      if (kind == Thread::kUserInterface) QXU_UiActionEnd();
    }).join();
    QXU_SetUiThread();
  }

  // The failing step; its first failure goes to status.
  void RunStep(Step step, uint32_t removed_id, QX_Status& status) {
    switch (step) {
      case Step::kIndexRead: mTable->IndexColl().FindById(kCustName)->Count(status); break;
      case Step::kRecordsetOpen: {
        QX_Recordset reader(QX_NEW QX_Filter(CustomerTable(), kCustName));
        if (OpenReader(status, reader)) reader.MoveFirst(status);
        break;
      }
      case Step::kViewerPaint:
        // As the database viewer paints its rows: a move of its reader,
        // opened before, for each cell.
        for (int cell = 0; cell < 20; cell++) {
          QX_Status painted;
          mReader.Move(painted, cell / 5);
          status.KeepFirstError(painted);
        }
        break;
      case Step::kPlainInsert: TryInsert(status, mTable.Get(), 2001, "other thread"); break;
      case Step::kReadRemovedRecord: {
        QX_Ref<QX_Record> record(QX_NEW QX_Record(mTable.Get()));
        mTable->RecordRead(status, removed_id, record.Get());
        break;
      }
      case Step::kReadPastTheEnd: {
        QX_Ref<QX_Record> record(QX_NEW QX_Record(mTable.Get()));
        mTable->RecordReadAt(status, 100000, record.Get());
        break;
      }
    }
  }

  bool OpenReader(QX_Status& status, QX_Recordset& reader) {
    QX_Ref<QX_DbDbTableCreate> params(QX_NEW QX_DbDbTableCreate(mPath, true));
    return reader.Open(status, params.Get());
  }

  ScratchFolder mFolder;
  const QX_Path mPath = mFolder.File("customers.krv");
  QX_Ref<QX_DbTable> mTable;
  QX_Recordset mReader{QX_NEW QX_Filter(CustomerTable(), kCustName)};
};

TEST_P(QX_DbCallerFailure, TheFailureStaysWithTheCallerAndBothThreadsGoOnWithTheSharedTable) {
  const Case c = GetParam();
  const std::string label = Label(c);
  QX_SeamOverride<uint32_t> worker_bound(QX_DbClaim::sClaimWaitMs, 200);
  QX_SeamOverride<uint32_t> ui_bound(QX_DbClaim::sUiClaimWaitMs, 200);
  // Another thread removed customer 7 after this one learnt its id.
  const uint32_t removed_id = UniqueIdOf(mTable.Get(), 7);
  Remove(mTable.Get(), 7);
  const std::map<int32_t, std::string> before = Records(mTable.Get());

  QX_Status step_status, ended;
  {
    QX_DbCacheUse scope(QX_DbCacheUse::Kind::kDefer);
    EXPECT_EQ(before, Records(mTable.Get())) << label;
    if (!MeetsBusy(c.step)) OnOtherThread(c.thread, [&] { RunStep(c.step, removed_id, step_status); });
    InsertCustomer(mTable.Get(), 1001, "scope");
    if (MeetsBusy(c.step)) OnOtherThread(c.thread, [&] { RunStep(c.step, removed_id, step_status); });
    // The scope's next work on the same table object.
    InsertCustomer(mTable.Get(), 1002, "scope");
    Rename(mTable.Get(), 5, "renamed in the scope");
    if (c.abandon)
      scope.Abandon(ended);
    else
      scope.End(ended);
  }
  EXPECT_TRUE(ended.Ok()) << label << ": " << ended.Description().c_str();
  ASSERT_FALSE(step_status.Ok()) << label << ": the step did not fail";
  const char* expected_text = MeetsBusy(c.step)                  ? "is busy: another task is changing it"
                              : c.step == Step::kReadPastTheEnd ? "has no record at position"
                                                                 : "not found!";
  EXPECT_NE(-1, FoundAt(step_status.Description(), expected_text)) << label << ": " << step_status.Description().c_str();

  // The thread that failed goes on with the same table object.
  OnOtherThread(c.thread, [&] { InsertCustomer(mTable.Get(), 2002, "other thread"); });
  std::map<int32_t, std::string> expected = before;
  if (!c.abandon) {
    expected[1001] = expected[1002] = "scope";
    expected[5] = "renamed in the scope";
  }
  expected[2002] = "other thread";
  EXPECT_EQ(expected, Records(mTable.Get())) << label;
  ExpectSound(mPath, mTable.Get(), label);
}

std::vector<Case> AllCases() {
  std::vector<Case> cases;
  for (Step step : {Step::kIndexRead, Step::kRecordsetOpen, Step::kViewerPaint, Step::kPlainInsert,
                    Step::kReadRemovedRecord, Step::kReadPastTheEnd})
    for (Thread thread : {Thread::kWorker, Thread::kUserInterface})
      for (bool abandon : {false, true}) cases.push_back({step, thread, abandon});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Steps, QX_DbCallerFailure, ::testing::ValuesIn(AllCases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           std::string name;
                           for (char ch : Label(info.param))
                             if (isalnum(static_cast<unsigned char>(ch))) name += ch;
                           return name;
                         });

// A damaged record is another matter: the table lets its file go, so that
// nothing goes on working on a file found unsound.
TEST(QX_DbCallerFailureDamage, AFailureThatShowsTheFileUnsoundStillClosesTheTable) {
  ScratchFolder folder;
  const QX_Path path = folder.File("damaged.krv");
  QX_Status status;
  QX_Ref<QX_DbTable> table = OpenCustomers(status, path);
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  InsertCustomer(table.Get(), 1, "stored");
  // A record's bytes that the table cannot decode.
  QX_Status failed;
  failed.SetDesc("a record of table 'Customer' could not be decoded");
  EXPECT_FALSE(table->CheckStatus(failed));
  QX_Ref<QX_Record> record(QX_NEW QX_Record(table.Get()));
  QX_Status after;
  table->RecordReadAt(after, table->IndexRows(), record.Get());
  EXPECT_NE(-1, FoundAt(after.Description(), "is not open; an earlier failure closed it")) << after.Description().c_str();
}

}  // namespace
