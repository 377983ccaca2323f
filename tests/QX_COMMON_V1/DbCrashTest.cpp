// Crash harness: a child process runs a scripted workload and kills itself
// at its k-th write to the database file or its journal (every other time
// after writing only half of that write), for every k the workload has.
// After each kill the file must reopen holding exactly the state before or
// after the top-level change that write belonged to.
//
// To run the workload on another table layout (indexes of other kinds), add
// a row to kWorkloads with a function that opens the table.
#include "DbFixture.h"
#include "IndexFixture.h"
#include "QX_Db.h"
#include "QX_DbCacheUse.h"
#include "QX_FieldValue.h"
#include "QX_File.h"
#include "QX_Record.h"
#include "QX_Status.h"
#include "RecordFixture.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <functional>

namespace {

typedef QX_Ref<QX_DbDbTable> (*OpenFn)(QX_Status& status, const QX_Path& path);

QX_Ref<QX_DbDbTable> OpenPlain(QX_Status& status, const QX_Path& path) { return OpenSmallTable(status, path, 0); }
QX_Ref<QX_DbDbTable> OpenWithRows(QX_Status& status, const QX_Path& path) { return OpenSmallTable(status, path, 2); }
QX_Ref<QX_DbDbTable> OpenEveryKind(QX_Status& status, const QX_Path& path) { return OpenSmallEveryKind(status, path); }

struct Workload {
  const char* name;
  OpenFn open;
};

const Workload kWorkloads[] = {
    {"plain", OpenPlain},
    {"index-rows", OpenWithRows},
    // Key-ordered, int32, distinct and prefix rows change together.
    {"every-index-kind", OpenEveryKind},
};

const Workload* FindWorkload(const char* name) {
  for (const Workload& workload : kWorkloads)
    if (strcmp(workload.name, name) == 0) return &workload;
  return nullptr;
}

const DWORD kKilledExitCode = 77;

void Update(QX_DbTable* table, uint32_t unique_id, const char* name) {
  QX_Status status;
  QX_Ref<QX_Record> record(QX_NEW QX_Record(table));
  QX_DbTable::SetUniqueId(record.Get(), unique_id);
  record->FieldById(602, true)->SetString(name);
  table->Update(status, record.Get());
  EXPECT_TRUE(status.Ok()) << status.Description().c_str();
}

void Delete(QX_DbTable* table, uint32_t unique_id) {
  QX_Status status;
  QX_Ref<QX_Record> record(QX_NEW QX_Record(table));
  QX_DbTable::SetUniqueId(record.Get(), unique_id);
  table->Delete(status, record.Get());
  EXPECT_TRUE(status.Ok()) << status.Description().c_str();
}

void EndScope(QX_DbCacheUse& scope) {
  QX_Status status;
  scope.End(status);
  EXPECT_TRUE(status.Ok()) << status.Description().c_str();
}

// The workload; changed () is called after each top-level change.
void RunScript(const Workload& workload, const QX_Path& path, const std::function<void()>& changed) {
  QX_Status status;
  QX_Ref<QX_Db> db(QX_NEW QX_Db);
  db->Open(status, path, true);
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  changed();
  QX_Ref<QX_DbDbTable> table = workload.open(status, path);
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  db = nullptr;
  changed();
  QX_DbTable* t = table.Get();
  const uint32_t a = InsertSmall(t, 1, "alpha");
  changed();
  const uint32_t b = InsertSmall(t, 2, "beta");
  changed();
  const uint32_t c = InsertSmall(t, 3, "gamma");
  changed();
  Update(t, a, "alpha grown past its region");
  changed();
  Update(t, b, "BETA");
  changed();
  Delete(t, c);
  changed();
  InsertSmall(t, 4, "delta");  // takes the region gamma left
  changed();
  {
    QX_DbCacheUse scope(2);
    const uint32_t e = InsertSmall(t, 5, "epsilon");
    InsertSmall(t, 6, "zeta");
    Update(t, e, "epsilon grown past its region too");
    Delete(t, b);
    EndScope(scope);
  }
  changed();
  {
    QX_DbCacheUse scope(1);
    InsertSmall(t, 7, "eta");
    InsertSmall(t, 8, "theta");
    EndScope(scope);
  }
  changed();
}

// What the file holds: absent, without the table, or the table's content.
std::string FileState(const Workload& workload, const QX_Path& path) {
  QX_Status status;
  QX_DbJournal::Recover(status, path);
  if (!status.Ok()) return std::string("<failed> ") + status.Description().c_str();
  if (!QXU_FileExists(path)) return "<absent>";
  {
    QX_Ref<QX_Db> db(QX_NEW QX_Db);
    db->Open(status, path, false);
    if (!status.Ok()) return std::string("<failed> ") + status.Description().c_str();
    int32_t hint = 0;
    if (!db->TableSlotFind(TestTable(kSmallTable)->Id(), hint)) return "<no table>";
  }
  QX_Ref<QX_DbDbTable> table = workload.open(status, path);
  if (!status.Ok()) return std::string("<failed> ") + status.Description().c_str();
  // The rows as stored, so that kinds whose entries are not record ids
  // (int32 values, distinct and prefix positions) are compared too.
  return Joined(Snapshot(table.Get())) + RowsText(table.Get());
}

int sWrites = 0;
int sKillAt = 0;

void CountWrite(const char*, int64_t, const void*, int32_t) { sWrites++; }

void KillAtWrite(const char* path, int64_t offset, const void* data, int32_t length) {
  if (++sWrites < sKillAt) return;
  if (sKillAt % 2 == 1 && length > 1) {
    // A torn write: its first half reaches the file.
    HANDLE file = CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    LARGE_INTEGER at;
    at.QuadPart = offset;
    DWORD written;
    SetFilePointerEx(file, at, nullptr, FILE_BEGIN);
    WriteFile(file, data, static_cast<DWORD>(length / 2), &written, nullptr);
    CloseHandle(file);
  }
  TerminateProcess(GetCurrentProcess(), kKilledExitCode);
}

// Run as a child process only: the workload named by the environment,
// killed at the write it names.
TEST(QX_DbCrash, Child) {
  const char* workload = getenv("QX_CRASH_WORKLOAD");
  if (!workload) GTEST_SKIP() << "runs as the crash harness's child only";
  sKillAt = atoi(getenv("QX_CRASH_AT"));
  QX_DbJournal::SetWriteHook(KillAtWrite);
  RunScript(*FindWorkload(workload), QX_Path(getenv("QX_CRASH_FILE")), [] {});
  QX_DbJournal::SetWriteHook(nullptr);
}

// The kill points of a workload are shared among this many tests, which
// ctest runs side by side: every k with k % kShards == shard.
const int kShards = 8;

class QX_DbCrashHarness : public ::testing::TestWithParam<std::tuple<Workload, int>> {};

TEST_P(QX_DbCrashHarness, EveryKillLeavesTheStateBeforeOrAfterAChange) {
  const Workload& workload = std::get<0>(GetParam());
  const int shard = std::get<1>(GetParam());
  // The reference run: the state after each change and the writes it took.
  std::vector<std::string> states{"<absent>"};
  std::vector<int> writes_done{0};
  const QX_Path reference = ScratchDbPath("reference.krv");
  sWrites = 0;
  QX_DbJournal::SetWriteHook(CountWrite);
  RunScript(workload, reference, [&] {
    QX_DbJournal::SetWriteHook(nullptr);
    states.push_back(FileState(workload, reference));
    writes_done.push_back(sWrites);
    QX_DbJournal::SetWriteHook(CountWrite);
  });
  QX_DbJournal::SetWriteHook(nullptr);
  const int total = writes_done.back();
  ASSERT_GT(total, 50);
  printf("%d writes in workload %s\n", total, workload.name);

  for (int k = shard == 0 ? kShards : shard; k <= total + 1; k += kShards) {
    SCOPED_TRACE(k);
    const QX_Path path = ScratchDbPath("crash.krv");
    const unsigned long code = RunSelf("QX_DbCrash.Child", {std::string("QX_CRASH_WORKLOAD=") + workload.name,
                                                            "QX_CRASH_AT=" + std::to_string(k),
                                                            std::string("QX_CRASH_FILE=") + path.c_str()});
    ASSERT_EQ(code, k <= total ? kKilledExitCode : 0ul);
    // The change during which write k happened: states[change - 1] before
    // it, states[change] after it.
    size_t change = 1;
    while (change < writes_done.size() && writes_done[change] < k) change++;
    const std::string state = FileState(workload, path);
    if (k > total) {
      EXPECT_EQ(state, states.back());
    } else if (state != states[change - 1] && state != states[change]) {
      ADD_FAILURE() << "after change " << change << " was cut at write " << k << " the file holds\n"
                    << state << "expected\n"
                    << states[change - 1] << "or\n"
                    << states[change];
    }
    EXPECT_FALSE(QXU_FileExists(QX_DbJournal::PathFor(path)));
  }
}

INSTANTIATE_TEST_SUITE_P(Workloads, QX_DbCrashHarness,
                         ::testing::Combine(::testing::ValuesIn(kWorkloads), ::testing::Range(0, kShards)),
                         [](const ::testing::TestParamInfo<std::tuple<Workload, int>>& info) {
                           std::string name = std::get<0>(info.param).name;
                           for (char& ch : name)
                             if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name + "_shard" + std::to_string(std::get<1>(info.param));
                         });

}  // namespace
