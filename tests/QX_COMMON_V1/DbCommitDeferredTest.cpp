// A change committed inside a cache-use scope is on disk at once: a crash
// before the scope ends (the file as it lies then, with its journal) keeps
// it and rolls back only what the scope did afterwards. A scope belongs to
// its thread: one thread's scope ending puts its changes on disk while
// another thread still holds a scope.
#include "CrashImage.h"
#include "DbDamage.h"
#include "DbFixture.h"
#include "QX_Db.h"
#include "QX_DbCacheUse.h"
#include "QX_DbJournal.h"
#include "QX_DbFileSeam.h"
#include "QX_File.h"
#include "QX_Seam.h"
#include "QX_Status.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

// The names the file holds after a crash now, in record order.
std::string NamesAfterCrash(const QX_Path& path, const char* copyName) {
  const QX_Path copy = CrashImage(path, copyName);
  QX_Status status;
  QX_Ref<QX_DbDbTable> table = OpenSmallTable(status, copy, 0, false);
  EXPECT_TRUE(status.Ok()) << status.Description().c_str();
  std::string names;
  if (!status.Ok()) return names;
  for (const std::string& line : Snapshot(table.Get())) names += line.substr(line.find_last_of(':') + 1) + " ";
  return names;
}

TEST(QX_DbCommitDeferred, ACommittedChangeSurvivesACrashBeforeTheScopeEnds) {
  const QX_Path path = ScratchDbPath("deferred.krv");
  QX_Status status;
  QX_Ref<QX_DbDbTable> table = OpenSmallTable(status, path);
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  InsertSmall(table.Get(), 1, "alpha");
  {
    QX_DbCacheUse scope(QX_DbCacheUse::Kind::kNoWriteThrough);
    InsertSmall(table.Get(), 2, "beta");
    EXPECT_EQ("alpha ", NamesAfterCrash(path, ".before"));
    QX_Db::FindOpen(path)->CommitDeferred(status);
    ASSERT_TRUE(status.Ok()) << status.Description().c_str();
    EXPECT_FALSE(QXU_FileExists(QX_DbJournal::PathFor(path)));
    EXPECT_EQ("alpha beta ", NamesAfterCrash(path, ".committed"));
    // The scope goes on deferring.
    InsertSmall(table.Get(), 3, "gamma");
    EXPECT_EQ("alpha beta ", NamesAfterCrash(path, ".later"));
    scope.End(status);
    ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  }
  EXPECT_EQ("alpha beta gamma ", NamesAfterCrash(path, ".ended"));

  // Outside a scope every change is durable already.
  QX_Db::FindOpen(path)->CommitDeferred(status);
  EXPECT_TRUE(status.Ok()) << status.Description().c_str();
}

// Keeps the bytes each file held at its last flush to disk: what a power
// cut leaves of it.
class DurableBytes : public QX_DbFileSeam {
 public:
  bool OnWrite(const char*, int64_t, const void*, int32_t) override { return true; }
  bool OnTruncate(const char*, int64_t) override { return true; }
  void OnFlush(const char* path) override { mDurable[path] = FileBytes(QX_Path(path)); }

  // Lays the file and its journal down at the copy's path as the cut leaves
  // them: a file never flushed as it lay before, a journal only while it
  // exists.
  void LayDown(const QX_Path& path, const std::vector<unsigned char>& before, const QX_Path& copy) {
    const auto file = mDurable.find(QXU_NativePath(path).c_str());
    WriteFileBytes(copy, file == mDurable.end() ? before : file->second);
    const QX_Path journal = QX_DbJournal::PathFor(path);
    const auto kept = mDurable.find(QXU_NativePath(journal).c_str());
    if (QXU_FileExists(journal)) WriteFileBytes(QX_DbJournal::PathFor(copy), kept == mDurable.end() ? std::vector<unsigned char>() : kept->second);
  }

 private:
  std::map<std::string, std::vector<unsigned char>> mDurable;
};

struct DeviceSync {
  QX_DbDbTable* table;
  QX_Status status;
};

// A device sync's change on its user database, made in the sync's own scope
// and answered once the scope ended.
DWORD WINAPI SyncDevice(void* arg) {
  DeviceSync* sync = static_cast<DeviceSync*>(arg);
  QX_DbCacheUse scope(QX_DbCacheUse::Kind::kDefer);
  InsertSmall(sync->table, 7, "device");
  scope.End(sync->status);
  return 0;
}

TEST(QX_DbCacheUse, AThreadsScopeEndsWithItsChangeOnDiskWhileAnotherThreadHoldsOne) {
  const QX_Path company = ScratchDbPath("company.krv"), user = ScratchDbPath("user.krv");
  QX_Status status;
  QX_Ref<QX_DbDbTable> batch_table = OpenSmallTable(status, company);
  QX_Ref<QX_DbDbTable> user_table = OpenSmallTable(status, user);
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  InsertSmall(user_table.Get(), 1, "before");
  const std::vector<unsigned char> user_before = FileBytes(user);
  DurableBytes durable;
  std::optional<QX_SeamOverride<QX_DbFileSeam*>> watched;
  watched.emplace(QX_DbJournal::sFileSeam, &durable);
  {
    // A batch for the company holds its scope throughout.
    QX_DbCacheUse batch(QX_DbCacheUse::Kind::kNoWriteThrough);
    InsertSmall(batch_table.Get(), 1, "batch");
    DeviceSync sync{user_table.Get(), QX_Status()};
    HANDLE thread = CreateThread(nullptr, 0, SyncDevice, &sync, 0, nullptr);
    ASSERT_EQ(WaitForSingleObject(thread, INFINITE), static_cast<DWORD>(WAIT_OBJECT_0));
    CloseHandle(thread);
    EXPECT_TRUE(sync.status.Ok()) << sync.status.Description().c_str();
    // The device has its answer: a power cut now keeps its change.
    const QX_Path cut = ScratchDbPath("cut.krv");
    durable.LayDown(user, user_before, cut);
    watched.reset();
    QX_DbJournal::Recover(status, cut);
    QX_Ref<QX_DbDbTable> after_cut = OpenSmallTable(status, cut, 0, false);
    ASSERT_TRUE(status.Ok()) << status.Description().c_str();
    const std::string answered = Joined(Snapshot(user_table.Get()));
    EXPECT_NE(answered.find("device"), std::string::npos) << answered;
    EXPECT_EQ(Joined(Snapshot(after_cut.Get())), answered);
    batch.End(status);
    EXPECT_TRUE(status.Ok()) << status.Description().c_str();
  }
}

}  // namespace
