// Crash harness: a scripted workload is stopped at its k-th write to the
// database file or its journal, for every k the workload has. After each
// stop the file must reopen holding exactly the state before or after the
// top-level change that write belonged to. Three ways to stop:
// - kill: a child process dies; the operating system keeps every byte
//   written (every other time the k-th write reaches the file half done);
// - power loss: the machine stops; each file keeps only what its last flush
//   to disk held;
// - torn power loss: as power loss, but the last unflushed write of each file
//   reached the disk up to its first sector boundary, ahead of the unflushed
//   writes before it.
// A power loss needs no second process: the files' durable images at every
// write are taken during one run and laid down one at a time afterwards.
// Its seam also holds every write of the database file to the journal's
// rule, so each of the journal's four flushes is guarded by every row of
// the power-loss table (each removed alone, every row fails):
//
// | flush                                     | first write it leaves unguarded |
// |-------------------------------------------|---------------------------------|
// | the journal's start, at its creation      | any write of a change           |
// | a region's copy, before it is overwritten | an update in place              |
// | a header about to be written              | every header write              |
// | the cached dirty records' copies, saved   | a deferred record written over  |
// |   together inside a cache-use scope       |   an old region at the flush    |
//
// To run the workload on another table layout (indexes of other kinds), add
// a row to kWorkloads with a function that opens the table.
#include "DbFixture.h"
#include "HarnessSize.h"
#include "IndexFixture.h"
#include "QX_Db.h"
#include "QX_DbCacheUse.h"
#include "QX_FieldValue.h"
#include "QX_File.h"
#include "QX_Record.h"
#include "QX_Seam.h"
#include "QX_Status.h"
#include "QX_DbJournal.h"
#include "RecordFixture.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <ostream>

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

void PrintTo(const Workload& workload, std::ostream* out) { *out << workload.name; }

const Workload* FindWorkload(const char* name) {
  for (const Workload& workload : kWorkloads)
    if (strcmp(workload.name, name) == 0) return &workload;
  return nullptr;
}

const DWORD kKilledExitCode = 77;
const unsigned long kNotStarted = 0xFFFFFFFFul;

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
    QX_DbCacheUse scope(QX_DbCacheUse::Kind::kNoWriteThrough);
    const uint32_t e = InsertSmall(t, 5, "epsilon");
    InsertSmall(t, 6, "zeta");
    Update(t, e, "epsilon grown past its region too");
    Delete(t, b);
    EndScope(scope);
  }
  changed();
  {
    QX_DbCacheUse scope(QX_DbCacheUse::Kind::kWriteThrough);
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

// The process dies at the chosen write; every other time half of that write
// reaches the file first.
class KillSeam : public QX_DbFileSeam {
 public:
  bool OnWrite(const char* path, int64_t offset, const void* data, int32_t length) override {
    if (++sWrites < sKillAt) return true;
    if (sKillAt % 2 == 1 && length > 1) {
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
    return false;
  }
  void OnFlush(const char*) override {}
};

// Counts every write of the reference run.
class CountSeam : public QX_DbFileSeam {
 public:
  bool OnWrite(const char*, int64_t, const void*, int32_t) override {
    sWrites++;
    return true;
  }
  void OnFlush(const char*) override {}
};

// The reference run: the state after each change (states[0] before the
// first) and the number of writes done by then.
struct Reference {
  std::vector<std::string> states{"<absent>"};
  std::vector<int> writes_done{0};

  int Total() const { return writes_done.back(); }
  // Whether the state is the one before or after the change that write k
  // (counted from 1) belonged to; otherwise a failure naming both.
  void ExpectBeforeOrAfter(int k, const std::string& state) const {
    size_t change = 1;
    while (change < writes_done.size() && writes_done[change] < k) change++;
    if (k > Total()) {
      EXPECT_EQ(state, states.back());
    } else if (state != states[change - 1] && state != states[change]) {
      ADD_FAILURE() << "after change " << change << " was cut at write " << k << " the file holds\n"
                    << state << "expected\n"
                    << states[change - 1] << "or\n"
                    << states[change];
    }
  }
};

// Runs the workload on a new file with the seam in place, filling the
// reference (the seam is out of the way while each state is read).
void RunReference(const Workload& workload, const QX_Path& path, QX_DbFileSeam* seam, Reference& reference) {
  sWrites = 0;
  QX_SeamOverride<QX_DbFileSeam*> watched(QX_DbJournal::sFileSeam, seam);
  RunScript(workload, path, [&] {
    QX_SeamOverride<QX_DbFileSeam*> unwatched(QX_DbJournal::sFileSeam, nullptr);
    reference.states.push_back(FileState(workload, path));
    reference.writes_done.push_back(sWrites);
  });
  printf("%d writes in workload %s\n", reference.Total(), workload.name);
}

// Run as a child process only: the workload named by the environment,
// killed at the write it names.
TEST(QX_DbCrash, Child) {
  const char* workload = getenv("QX_CRASH_WORKLOAD");
  if (!workload) GTEST_SKIP() << "runs as the crash harness's child only";
  sKillAt = atoi(getenv("QX_CRASH_AT"));
  KillSeam kill;
  QX_SeamOverride<QX_DbFileSeam*> watched(QX_DbJournal::sFileSeam, &kill);
  RunScript(*FindWorkload(workload), QX_Path(getenv("QX_CRASH_FILE")), [] {});
}

// The kill points of a workload are shared among this many tests, which
// ctest runs side by side: every k with k % kShards == shard. Each point
// starts a process of its own, so CI's size takes every other point of a
// shard (odd shards still cut their write in half, even ones keep it whole,
// and every change of the workload is still cut several times over); the
// full size takes them all.
const int kShards = 8;

class QX_DbCrashHarness : public ::testing::TestWithParam<std::tuple<Workload, int>> {};

TEST_P(QX_DbCrashHarness, EveryKillLeavesTheStateBeforeOrAfterAChange) {
  const Workload& workload = std::get<0>(GetParam());
  const int shard = std::get<1>(GetParam());
  Reference reference;
  CountSeam count;
  RunReference(workload, ScratchDbPath("reference.krv"), &count, reference);
  ASSERT_GT(reference.Total(), 50);
  const int first = shard == 0 ? kShards : shard;
  const int every = HarnessSize(2, 1);
  for (int k = first; k <= reference.Total() + 1; k += kShards) {
    // The run that is never stopped is kept at every size.
    if ((k - first) / kShards % every != 0 && k != reference.Total() + 1) continue;
    SCOPED_TRACE(k);
    // A loaded machine now and then fails to start the child: its code
    // stays -1, which the child never gives itself. It starts again on a
    // new file, and says so, so that a start that keeps failing is seen.
    QX_Path path;
    unsigned long code = kNotStarted;
    for (int start = 0; start < 3 && code == kNotStarted; start++) {
      if (start > 0) printf("the child for write %d did not start; starting it again\n", k);
      path = ScratchDbPath("crash.krv");
      code = RunSelf("QX_DbCrash.Child", {std::string("QX_CRASH_WORKLOAD=") + workload.name,
                                          "QX_CRASH_AT=" + std::to_string(k),
                                          std::string("QX_CRASH_FILE=") + path.c_str()});
    }
    ASSERT_EQ(code, k <= reference.Total() ? kKilledExitCode : 0ul);
    reference.ExpectBeforeOrAfter(k, FileState(workload, path));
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

const int kSector = 512;

// A file as a power loss would leave it: absent, or these bytes.
struct DiskImage {
  bool exists = false;
  std::vector<unsigned char> bytes;
};

// A journal's bytes as its last flush left them on disk, read as the
// journal's layout gives them: whether its start is there, the file's length
// when the change began, the spans of the file it holds (the old header
// among them) and the headers the change recorded before writing them.
class JournalOnDisk {
 public:
  explicit JournalOnDisk(const std::vector<unsigned char>& bytes) : mBytes(bytes) {
    int32_t old_length, header_length;
    if (mBytes.size() < 8 || memcmp(mBytes.data(), "QXDBJNL1", 8) != 0) return;
    mAt = 8;
    if (!Word(old_length) || !Word(header_length) || header_length < 0 || !Skip(header_length + 4)) return;
    mBegun = true;
    mOldLength = old_length;
    mHeld.emplace_back(0, header_length);
    for (int32_t kind, offset, length; Word(kind) && Word(offset) && Word(length) && length >= 0;) {
      const size_t data = mAt;
      if (!Skip(length + 4)) break;
      if (kind == 1) mHeld.emplace_back(offset, static_cast<int64_t>(offset) + length);
      if (kind == 2) mHeaders.emplace_back(mBytes.begin() + data, mBytes.begin() + data + length);
    }
    std::sort(mHeld.begin(), mHeld.end());
  }

  bool Begun() const { return mBegun; }
  int64_t OldLength() const { return mOldLength; }
  // Whether the spans held cover [from, to).
  bool Holds(int64_t from, int64_t to) const {
    for (const auto& span : mHeld)
      if (span.first <= from && span.second > from) from = span.second;
    return from >= to;
  }
  // Whether a recorded header is the start of these bytes.
  bool HoldsHeader(const unsigned char* data, int32_t length) const {
    for (const std::vector<unsigned char>& header : mHeaders)
      if (header.size() <= static_cast<size_t>(length) && std::equal(header.begin(), header.end(), data)) return true;
    return false;
  }

 private:
  bool Word(int32_t& value) {
    if (mAt + 4 > mBytes.size()) return false;
    memcpy(&value, mBytes.data() + mAt, 4);
    mAt += 4;
    return true;
  }
  bool Skip(int32_t count) {
    if (mAt + count > mBytes.size()) return false;
    mAt += count;
    return true;
  }

  const std::vector<unsigned char>& mBytes;
  size_t mAt = 0;
  bool mBegun = false;
  int64_t mOldLength = 0;
  std::vector<std::pair<int64_t, int64_t>> mHeld;
  std::vector<std::vector<unsigned char>> mHeaders;
};

// Follows what reached the disk of each file (its bytes at its last flush,
// and its last write since) and, before every write, keeps the images of the
// database file and its journal that a power loss at that moment leaves.
// It also holds every write of the database file to the journal's rule, so
// that a flush missing anywhere is seen whether or not a cut happens to
// land where it matters: the journal's start is on disk before the file is
// written, and so is its copy of every byte a write overwrites of the file
// as the change found it, and of every header written.
class PowerLossSeam : public QX_DbFileSeam {
 public:
  PowerLossSeam(const QX_Path& path, bool torn)
      : mPath(path),
        mDbKey(QXU_NativePath(path).c_str()),
        mJournalKey(QXU_NativePath(QX_DbJournal::PathFor(path)).c_str()),
        mTorn(torn) {}

  bool OnWrite(const char* path, int64_t offset, const void* data, int32_t length) override {
    if (mDbKey == path) HoldToTheJournal(offset, static_cast<const unsigned char*>(data), length);
    FileLog& log = mFiles[path];
    // A journal's first write is to a journal just created empty.
    if (!log.known || (offset == 0 && QX_Path(path).GetExt() == ".jnl")) {
      log.durable = QX_Path(path).GetExt() == ".jnl" ? std::vector<unsigned char>() : FileBytes(QX_Path(path));
      log.known = true;
      log.last.clear();
    }
    sWrites++;
    mCuts.push_back({Image(mPath), Image(QX_DbJournal::PathFor(mPath))});
    log.last_offset = offset;
    log.last.assign(static_cast<const unsigned char*>(data), static_cast<const unsigned char*>(data) + length);
    return true;
  }

  void OnFlush(const char* path) override {
    FileLog& log = mFiles[path];
    log.durable = FileBytes(QX_Path(path));
    log.known = true;
    log.last.clear();
  }

  // Per write (the first at 0): the database file and its journal.
  std::vector<std::pair<DiskImage, DiskImage>> mCuts;
  // The writes of the database file that broke the journal's rule.
  std::vector<std::string> mUnguarded;

 private:
  void HoldToTheJournal(int64_t offset, const unsigned char* data, int32_t length) {
    const auto found = mFiles.find(mJournalKey);
    const std::vector<unsigned char> nothing;
    const JournalOnDisk journal(found == mFiles.end() ? nothing : found->second.durable);
    const char* fault = nullptr;
    if (!journal.Begun())
      fault = "before the journal's start was on disk";
    else if (!journal.Holds(offset, std::min<int64_t>(offset + length, journal.OldLength())))
      fault = "over bytes whose copy in the journal was not on disk";
    else if (offset == 0 && !journal.HoldsHeader(data, length))
      fault = "a header the journal had not recorded on disk";
    if (fault)
      mUnguarded.push_back("write " + std::to_string(sWrites + 1) + " of " + std::to_string(length) +
                           " bytes at offset " + std::to_string(offset) + ": " + fault);
  }

  struct FileLog {
    bool known = false;
    std::vector<unsigned char> durable;
    int64_t last_offset = 0;
    std::vector<unsigned char> last;
  };

  DiskImage Image(const QX_Path& file) {
    DiskImage image;
    // A file removed stays removed; one made stays made, empty until flushed.
    image.exists = QXU_FileExists(file);
    const auto found = mFiles.find(QXU_NativePath(file).c_str());
    if (!image.exists) return image;
    if (found == mFiles.end()) {
      image.bytes = FileBytes(file);
      return image;
    }
    const FileLog& log = found->second;
    image.bytes = log.durable;
    if (mTorn && !log.last.empty()) {
      const int64_t end = std::min<int64_t>(log.last_offset + static_cast<int64_t>(log.last.size()),
                                            (log.last_offset / kSector + 1) * kSector);
      if (static_cast<int64_t>(image.bytes.size()) < end) image.bytes.resize(static_cast<size_t>(end));
      std::copy(log.last.begin(), log.last.begin() + (end - log.last_offset), image.bytes.begin() + log.last_offset);
    }
    return image;
  }

  QX_Path mPath;
  std::string mDbKey, mJournalKey;
  bool mTorn;
  std::map<std::string, FileLog> mFiles;
};

void LayImage(const QX_Path& file, const DiskImage& image) {
  if (image.exists) WriteFileBytes(file, image.bytes);
}

class QX_DbPowerLoss : public ::testing::TestWithParam<std::tuple<Workload, bool>> {};

TEST_P(QX_DbPowerLoss, EveryCutLeavesTheStateBeforeOrAfterAChange) {
  const Workload& workload = std::get<0>(GetParam());
  const QX_Path reference_path = ScratchDbPath("reference.krv");
  PowerLossSeam seam(reference_path, std::get<1>(GetParam()));
  Reference reference;
  RunReference(workload, reference_path, &seam, reference);
  ASSERT_GT(reference.Total(), 50);
  ASSERT_EQ(seam.mCuts.size(), static_cast<size_t>(reference.Total()));
  EXPECT_TRUE(seam.mUnguarded.empty()) << seam.mUnguarded.size() << " writes unguarded, the first "
                                       << seam.mUnguarded.front();
  for (int k = 1; k <= reference.Total(); k++) {
    SCOPED_TRACE(k);
    const QX_Path path = ScratchDbPath("cut.krv");
    LayImage(path, seam.mCuts[k - 1].first);
    LayImage(QX_DbJournal::PathFor(path), seam.mCuts[k - 1].second);
    reference.ExpectBeforeOrAfter(k, FileState(workload, path));
    EXPECT_FALSE(QXU_FileExists(QX_DbJournal::PathFor(path)));
  }
}

INSTANTIATE_TEST_SUITE_P(Workloads, QX_DbPowerLoss,
                         ::testing::Combine(::testing::ValuesIn(kWorkloads), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<Workload, bool>>& info) {
                           std::string name = std::get<0>(info.param).name;
                           for (char& ch : name)
                             if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name + (std::get<1>(info.param) ? "_torn" : "_flushed_only");
                         });

}  // namespace
