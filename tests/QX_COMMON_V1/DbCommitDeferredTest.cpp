// A change committed inside a cache-use scope is on disk at once: a crash
// before the scope ends (the file as it lies then, with its journal) keeps
// it and rolls back only what the scope did afterwards.
#include "CrashImage.h"
#include "DbFixture.h"
#include "QX_Db.h"
#include "QX_DbCacheUse.h"
#include "QX_DbJournal.h"
#include "QX_File.h"
#include "QX_Status.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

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
    QX_DbCacheUse scope(2);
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

}  // namespace
