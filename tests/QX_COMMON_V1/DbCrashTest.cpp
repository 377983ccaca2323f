// Crash harness: a scripted workload is stopped at its k-th write to the
// database file or its journal, for every k the workload has. After each
// stop the file must reopen holding exactly the state before or after the
// top-level change that write belonged to. Three ways to stop:
// - kill: a child process dies; the operating system keeps every byte
//   written (every other time the k-th write reaches the file half done);
// - power loss: the machine stops; each file keeps only what its last flush
//   to disk held;
// - torn power loss: as power loss, but the last unflushed write (or cut of
//   length) of each file reached the disk, a write up to its first sector
//   boundary, ahead of the unflushed writes before it.
// A power loss needs no second process: the files' durable images at every
// step (each write and cut of length, each flush while under way and just
// after it, and the end) are taken during one run and laid down one at a
// time afterwards. The roll-back table does the same for changes that are
// rolled back, cutting inside the roll-back itself and then inside the
// second roll-back of each such cut.
// The power-loss seam also holds every write of the database file to the
// journal's rule, so each of the journal's four flushes is guarded by every
// row of the power-loss table (each removed alone, every row fails):
//
// | flush                                     | first write it leaves unguarded |
// |-------------------------------------------|---------------------------------|
// | the journal's start, at its creation      | any write of a change           |
// | a region's copy, before it is overwritten | an update in place              |
// | a header about to be written              | every header write              |
// | the cached dirty records' copies, saved   | a deferred record written over  |
// |   together inside a cache-use scope       |   an old region at the flush    |
//
// and the roll-back's own flush of the restored file, before it removes the
// journal, by every row of the roll-back table.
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
#include "ReportCheck.h"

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

// The process dies at the chosen write (or cut of length); every other time
// half of that write reaches the file first.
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
  bool OnTruncate(const char*, int64_t) override {
    if (++sWrites >= sKillAt) TerminateProcess(GetCurrentProcess(), kKilledExitCode);
    return true;
  }
  void OnFlush(const char*) override {}
};

// Counts every write (and cut of length) of the reference run.
class CountSeam : public QX_DbFileSeam {
 public:
  bool OnWrite(const char*, int64_t, const void*, int32_t) override {
    sWrites++;
    return true;
  }
  bool OnTruncate(const char*, int64_t) override {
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

// What a stop leaves of each file: what its last flush held; that and its
// last unflushed step (a write up to its first sector boundary); or, as a
// process killed, every byte the system was given.
enum class Loss { kFlushedOnly, kTorn, kKilled };

const char* LossName(Loss loss) {
  return loss == Loss::kFlushedOnly ? "flushed_only" : loss == Loss::kTorn ? "torn" : "killed";
}

void PrintTo(Loss loss, std::ostream* out) { *out << LossName(loss); }

// A file as a power loss would leave it: absent, or these bytes.
struct DiskImage {
  bool exists = false;
  std::vector<unsigned char> bytes;
};

// A journal's bytes as its last flush left them on disk, read as the
// journal's layout gives them: whether its start is there, the file's length
// when the change began, the spans of the file it holds (the old header
// among them) and the headers that may be written (those the change recorded
// before writing them, and the old one).
class JournalOnDisk {
 public:
  explicit JournalOnDisk(const std::vector<unsigned char>& bytes) : mBytes(bytes) {
    int32_t old_length, header_length;
    if (mBytes.size() < 8 || memcmp(mBytes.data(), "QXDBJNL1", 8) != 0) return;
    mAt = 8;
    if (!Word(old_length) || !Word(header_length) || header_length < 0) return;
    const size_t header = mAt;
    if (!Skip(header_length + 4)) return;
    mBegun = true;
    mOldLength = old_length;
    mHeld.emplace_back(0, header_length);
    // The old header, which a roll-back writes back.
    if (header_length > 0) mHeaders.emplace_back(mBytes.begin() + header, mBytes.begin() + header + header_length);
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
// and its last write or cut of length since) and keeps the images of the
// database file and its journal that a power loss (or, for the roll-back
// table, a kill) leaves at every step:
// before each write and each cut of length, while each flush is under way
// and just after it, and at the end of the run. It also holds the steps of
// the database file to the journal's rule, so that a flush missing anywhere
// is seen whether or not a cut happens to land where it matters: the
// journal's start is on disk before the file is written or cut, and so is
// its copy of every byte a write overwrites or a cut removes of the file as
// the change found it, and of every header written (the old header, which a
// roll-back writes back, is in its start); and the journal is not removed
// while a write or cut of the file is not on disk.
class PowerLossSeam : public QX_DbFileSeam {
 public:
  enum class Step { kWrite, kTruncate, kFlushing, kFlushed, kEnd };
  // What a power loss at one step leaves. write is the number of the write
  // whose change the step belongs to: a write's own, or the last one done.
  struct Cut {
    DiskImage db, journal;
    int write;
    Step step;
    std::string at;
  };

  PowerLossSeam(const QX_Path& path, Loss loss)
      : mPath(path),
        mJournalPath(QX_DbJournal::PathFor(path)),
        mDbKey(QXU_NativePath(path).c_str()),
        mJournalKey(QXU_NativePath(mJournalPath).c_str()),
        mLoss(loss) {}

  bool OnWrite(const char* path, int64_t offset, const void* data, int32_t length) override {
    // A refused write never happens: nothing of it reaches the disk.
    if (mRefuse && mRefuse(path, offset)) return false;
    const std::string where = std::to_string(length) + " bytes at offset " + std::to_string(offset) + " of " +
                              QX_Path(path).GetExt().c_str();
    if (mDbKey == path) HoldToTheJournal(offset, static_cast<const unsigned char*>(data), length);
    FileLog& log = Log(path);
    // A journal's first write is to a journal just created empty.
    if (offset == 0 && QX_Path(path).GetExt() == ".jnl") {
      log.durable.clear();
      log.last = Pending();
    }
    sWrites++;
    mWrites++;
    TakeCut(sWrites, Step::kWrite, "before write " + std::to_string(sWrites) + ", " + where);
    log.last.any = true;
    log.last.cut = false;
    log.last.offset = offset;
    log.last.bytes.assign(static_cast<const unsigned char*>(data), static_cast<const unsigned char*>(data) + length);
    log.unflushed = true;
    return true;
  }

  bool OnTruncate(const char* path, int64_t length) override {
    if (mDbKey == path) HoldCutToTheJournal(length);
    FileLog& log = Log(path);
    TakeCut(sWrites, Step::kTruncate,
            "before the cut to " + std::to_string(length) + " bytes after write " + std::to_string(sWrites));
    log.last.any = true;
    log.last.cut = true;
    log.last.offset = length;
    log.last.bytes.clear();
    log.unflushed = true;
    return true;
  }

  void OnFlush(const char* path) override {
    FileLog& log = Log(path);
    const std::string what = std::string("the flush of ") + QX_Path(path).GetExt().c_str() + " after write " +
                             std::to_string(sWrites);
    TakeCut(sWrites, Step::kFlushing, "while " + what + " is under way");
    log.durable = FileBytes(QX_Path(path));
    log.last = Pending();
    log.unflushed = false;
    TakeCut(sWrites, Step::kFlushed, "just after " + what);
  }

  // The cut after the last step, once the run is over.
  void CutAtTheEnd() { TakeCut(sWrites + 1, Step::kEnd, "at the end"); }
  // The cuts from the next step on are those of a roll-back.
  void RollBackBegins() {
    mRollBackFrom = mCuts.size();
    mInRollBack = true;
  }

  // Refuses the writes it names (path and offset).
  std::function<bool(const char*, int64_t)> mRefuse;
  std::vector<Cut> mCuts;
  // The writes seen (and let through).
  int mWrites = 0;
  size_t mRollBackFrom = 0;
  // The roll-back's steps of each kind, a step whose cut left what the one
  // before it left among them.
  std::map<Step, int> mRollBackSteps;
  // The steps of the database file that broke the journal's rule.
  std::vector<std::string> mUnguarded;

 private:
  // The last write or cut of a file since its last flush.
  struct Pending {
    bool any = false;
    bool cut = false;
    int64_t offset = 0;  // a cut's length
    std::vector<unsigned char> bytes;
  };
  struct FileLog {
    std::vector<unsigned char> durable;
    Pending last;
    bool unflushed = false;
  };

  // A file first seen is on disk as it lies.
  FileLog& Log(const char* path) {
    const auto found = mFiles.find(path);
    if (found != mFiles.end()) return found->second;
    FileLog& log = mFiles[path];
    if (QXU_FileExists(QX_Path(path))) log.durable = FileBytes(QX_Path(path));
    return log;
  }

  void TakeCut(int write, Step step, const std::string& at) {
    // The rule's last part: a journal removed leaves only what is on disk.
    const auto db = mFiles.find(mDbKey);
    if (db != mFiles.end() && db->second.unflushed && QXU_FileExists(mPath) && !QXU_FileExists(mJournalPath)) {
      mUnguarded.push_back(at + ": the journal was removed while a write or cut of the file was not on disk");
      db->second.unflushed = false;  // said once
    }
    if (mInRollBack) mRollBackSteps[step]++;
    Cut cut{Image(mPath), Image(mJournalPath), write, step, at};
    // A step that leaves what the one before it left needs no cut of its own.
    if (!mCuts.empty()) {
      const Cut& last = mCuts.back();
      if (last.write == write && Same(last.db, cut.db) && Same(last.journal, cut.journal)) return;
    }
    mCuts.push_back(std::move(cut));
  }

  static bool Same(const DiskImage& a, const DiskImage& b) { return a.exists == b.exists && a.bytes == b.bytes; }

  // The journal as it lies on disk: absent once removed.
  std::vector<unsigned char> JournalOnDiskBytes() {
    if (!QXU_FileExists(mJournalPath)) return {};
    return Log(mJournalKey.c_str()).durable;
  }

  void HoldToTheJournal(int64_t offset, const unsigned char* data, int32_t length) {
    const std::vector<unsigned char> bytes = JournalOnDiskBytes();
    const JournalOnDisk journal(bytes);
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

  void HoldCutToTheJournal(int64_t length) {
    const std::vector<unsigned char> bytes = JournalOnDiskBytes();
    const JournalOnDisk journal(bytes);
    const char* fault = nullptr;
    if (!journal.Begun())
      fault = "before the journal's start was on disk";
    else if (!journal.Holds(length, journal.OldLength()))
      fault = "over bytes whose copy in the journal was not on disk";
    if (fault)
      mUnguarded.push_back("the cut to " + std::to_string(length) + " bytes after write " + std::to_string(sWrites) +
                           ": " + fault);
  }

  DiskImage Image(const QX_Path& file) {
    DiskImage image;
    // A file removed stays removed; one made stays made, empty until flushed.
    image.exists = QXU_FileExists(file);
    if (!image.exists) return image;
    if (mLoss == Loss::kKilled) {
      image.bytes = FileBytes(file);
      return image;
    }
    const FileLog& log = Log(QXU_NativePath(file).c_str());
    image.bytes = log.durable;
    if (mLoss != Loss::kTorn || !log.last.any) return image;
    if (log.last.cut) {
      if (static_cast<int64_t>(image.bytes.size()) > log.last.offset) image.bytes.resize(static_cast<size_t>(log.last.offset));
      return image;
    }
    if (log.last.bytes.empty()) return image;
    const int64_t from = log.last.offset;
    const int64_t end =
        std::min<int64_t>(from + static_cast<int64_t>(log.last.bytes.size()), (from / kSector + 1) * kSector);
    if (static_cast<int64_t>(image.bytes.size()) < end) image.bytes.resize(static_cast<size_t>(end));
    std::copy(log.last.bytes.begin(), log.last.bytes.begin() + (end - from), image.bytes.begin() + from);
    return image;
  }

  QX_Path mPath, mJournalPath;
  std::string mDbKey, mJournalKey;
  Loss mLoss;
  bool mInRollBack = false;
  std::map<std::string, FileLog> mFiles;
};

// Lays the file down as the image has it: written, or removed.
void LayImage(const QX_Path& file, const DiskImage& image) {
  if (image.exists)
    WriteFileBytes(file, image.bytes);
  else if (QXU_FileExists(file))
    DeleteFileA(file.c_str());
}

void LayCut(const QX_Path& path, const PowerLossSeam::Cut& cut) {
  LayImage(path, cut.db);
  LayImage(QX_DbJournal::PathFor(path), cut.journal);
}

class QX_DbPowerLoss : public ::testing::TestWithParam<std::tuple<Workload, Loss>> {};

TEST_P(QX_DbPowerLoss, EveryCutLeavesTheStateBeforeOrAfterAChange) {
  const Workload& workload = std::get<0>(GetParam());
  const QX_Path reference_path = ScratchDbPath("reference.krv");
  PowerLossSeam seam(reference_path, std::get<1>(GetParam()));
  Reference reference;
  RunReference(workload, reference_path, &seam, reference);
  seam.CutAtTheEnd();
  ASSERT_GT(reference.Total(), 50);
  ASSERT_EQ(seam.mWrites, reference.Total());
  EXPECT_TRUE(seam.mUnguarded.empty()) << seam.mUnguarded.size() << " steps unguarded, the first "
                                       << seam.mUnguarded.front();
  for (const PowerLossSeam::Cut& cut : seam.mCuts) {
    SCOPED_TRACE(cut.at);
    const QX_Path path = ScratchDbPath("cut.krv");
    LayCut(path, cut);
    reference.ExpectBeforeOrAfter(cut.write, FileState(workload, path));
    EXPECT_FALSE(QXU_FileExists(QX_DbJournal::PathFor(path)));
  }
}

INSTANTIATE_TEST_SUITE_P(Workloads, QX_DbPowerLoss,
                         ::testing::Combine(::testing::ValuesIn(kWorkloads),
                                            ::testing::Values(Loss::kFlushedOnly, Loss::kTorn)),
                         [](const ::testing::TestParamInfo<std::tuple<Workload, Loss>>& info) {
                           std::string name = std::get<0>(info.param).name;
                           for (char& ch : name)
                             if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name + "_" + LossName(std::get<1>(info.param));
                         });


// Roll-backs cut short. One change of the customer table (an index of every
// kind) is rolled back: its cache-use scope abandoned, a write of it refused
// part-way, or its journal found beside the file by the next open after a
// crash. The power is cut (or the process killed) at every step of the
// change and of its roll-back: each write, the cut to the old length, the
// flush, and after the journal's removal. Each cut, reopened (which rolls
// back again), must hold the file as it was before the change: byte for
// byte, record for record, and sound to the consistency check. Each cut
// inside the roll-back is then rolled back under the seam in its turn, and
// cut again at every step of that second roll-back.
// An abandoned or refused change never reached the disk by a flush, so only
// the kill and the journal's rule see its roll-back go wrong; the rows of a
// crash-left journal lay the change down as on disk, and every way of
// stopping sees it.

// The customers the change starts from.
void MakeCustomers(const QX_Path& path) {
  QX_Status status;
  QX_Ref<QX_DbTable> table = OpenCustomers(status, path);
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  static const char* const kNames[] = {"Abel", "abbot", "Baker", "Cole", "cole", "Dunn", "Abe"};
  static const char* const kCities[] = {"Leeds", "York", "leeds", ""};
  for (int i = 0; i < 7; i++) InsertCustomer(table.Get(), i + 1, kNames[i], i * 1.5, i % 3, kCities[i % 4]);
}

// The change every row rolls back: a customer added, one renamed past her
// record's region (she moves in the name indexes), one deleted.
void ChangeCustomers(QX_DbTable* table) {
  QX_Status status;
  InsertCustomer(table, 99, "Zed", 2.0, 1, "Hull");
  QX_Ref<QX_Record> renamed(QX_NEW QX_Record(table));
  table->RecordReadAt(status, table->IndexRows() + 1, renamed.Get());
  renamed->FieldById(kCustName, true)->SetString("Abigail, renamed well past her record's region");
  table->Update(status, renamed.Get());
  QX_Ref<QX_Record> deleted(QX_NEW QX_Record(table));
  table->RecordReadAt(status, table->IndexRows(), deleted.Get());
  table->Delete(status, deleted.Get());
  EXPECT_TRUE(status.Ok()) << status.Description().c_str();
}

// The records, each field of each, and the index rows as stored.
std::string CustomerText(const QX_Path& path) {
  QX_Status status;
  QX_Ref<QX_DbTable> table = OpenCustomers(status, path);
  if (!status.Ok()) return std::string("<failed> ") + status.Description().c_str();
  std::string text;
  const int32_t count = table->RecordCount(status);
  for (int32_t position = table->IndexRows(); position < count && status.Ok(); position++) {
    QX_Ref<QX_Record> record(QX_NEW QX_Record(table.Get()));
    table->RecordReadAt(status, position, record.Get());
    if (!status.Ok()) break;
    text += QXU_Format("%lu: %ld %s %g %ld %s\n", static_cast<unsigned long>(QX_DbTable::GetUniqueId(record.Get())),
                       static_cast<long>(record->FieldById(kCustRecId)->GetInt32()),
                       record->FieldById(kCustName)->GetString().c_str(), record->FieldById(kCustBalance)->GetDouble(),
                       static_cast<long>(record->FieldById(kCustGroup)->GetInt32()),
                       record->FieldById(kCustCity)->GetString().c_str())
                .c_str();
  }
  if (!status.Ok()) return text + "<failed> " + status.Description().c_str();
  return text + RowsText(table.Get());
}

// The file as it stood before the change.
struct Before {
  std::vector<unsigned char> bytes;
  std::string records;
};

// A file reopened after a cut (rolling back again) must be as before the
// change, and sound to the consistency check.
void ExpectBefore(const QX_Path& path, const Before& before) {
  QX_Status status;
  QX_DbJournal::Recover(status, path);
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  EXPECT_FALSE(QXU_FileExists(QX_DbJournal::PathFor(path)));
  EXPECT_TRUE(FileBytes(path) == before.bytes) << "the file's bytes differ from those before the change";
  EXPECT_EQ(CustomerText(path), before.records);
  const ReportCheck::Outcome check = ReportCheck::Run(path, false, CustomerSchema());
  EXPECT_TRUE(check.ok && check.errors == 0) << check.Text();
}

// Keeps the file and its journal as a crash during a change leaves them
// (every byte the system was given): as its header is about to be written,
// or just after its flush to disk, before the journal's removal.
class CrashCapture : public QX_DbFileSeam {
 public:
  CrashCapture(const QX_Path& path, bool at_flush)
      : mPath(path), mDbKey(QXU_NativePath(path).c_str()), mAtFlush(at_flush) {}
  bool OnWrite(const char* path, int64_t offset, const void*, int32_t) override {
    if (!mAtFlush && mDbKey == path && offset == 0) Take();
    return true;
  }
  bool OnTruncate(const char*, int64_t) override { return true; }
  void OnFlush(const char* path) override {
    if (mAtFlush && mDbKey == path) Take();
  }

  bool mTaken = false;
  DiskImage mDb, mJournal;

 private:
  void Take() {
    if (mTaken) return;
    mTaken = true;
    const QX_Path journal = QX_DbJournal::PathFor(mPath);
    mDb = {true, FileBytes(mPath)};
    mJournal = {QXU_FileExists(journal), QXU_FileExists(journal) ? FileBytes(journal) : std::vector<unsigned char>()};
  }

  QX_Path mPath;
  std::string mDbKey;
  bool mAtFlush;
};

// Each row makes the customers at the path, then, the seam watching, rolls a
// change of them back; it returns the file's bytes before the change.
typedef std::vector<unsigned char> (*RollBackFn)(const QX_Path& path, PowerLossSeam& seam);

std::vector<unsigned char> AbandonedScope(const QX_Path& path, PowerLossSeam& seam) {
  MakeCustomers(path);
  const std::vector<unsigned char> before = FileBytes(path);
  QX_SeamOverride<QX_DbFileSeam*> watched(QX_DbJournal::sFileSeam, &seam);
  QX_Status status;
  QX_Ref<QX_DbTable> table = OpenCustomers(status, path);
  EXPECT_TRUE(status.Ok()) << status.Description().c_str();
  {
    // Written through: the file holds the change when the scope goes.
    QX_DbCacheUse scope(QX_DbCacheUse::Kind::kWriteThrough);
    ChangeCustomers(table.Get());
    seam.RollBackBegins();
    scope.Abandon(status);
  }
  EXPECT_TRUE(status.Ok()) << status.Description().c_str();
  return before;
}

std::vector<unsigned char> RefusedHeaderWrite(const QX_Path& path, PowerLossSeam& seam) {
  MakeCustomers(path);
  const std::vector<unsigned char> before = FileBytes(path);
  const std::string db = QXU_NativePath(path).c_str();
  bool refused = false;
  // The disk refuses the scope's flush its last write, the header, once.
  seam.mRefuse = [&](const char* written, int64_t offset) {
    if (refused || db != written || offset != 0) return false;
    refused = true;
    seam.RollBackBegins();
    return true;
  };
  QX_SeamOverride<QX_DbFileSeam*> watched(QX_DbJournal::sFileSeam, &seam);
  QX_Status status;
  QX_Ref<QX_DbTable> table = OpenCustomers(status, path);
  EXPECT_TRUE(status.Ok()) << status.Description().c_str();
  {
    QX_DbCacheUse scope(QX_DbCacheUse::Kind::kDefer);
    ChangeCustomers(table.Get());
    scope.End(status);
  }
  EXPECT_TRUE(refused);
  EXPECT_GE(FoundAt(status.Description(), "failed in file"), 0) << status.Description().c_str();
  seam.mRefuse = nullptr;
  return before;
}

// The customers' change, whole in a scope, under the seam that captures it.
void ChangeWatched(const QX_Path& crashed, QX_DbFileSeam& capture) {
  QX_SeamOverride<QX_DbFileSeam*> watched(QX_DbJournal::sFileSeam, &capture);
  QX_Status status;
  QX_Ref<QX_DbTable> table = OpenCustomers(status, crashed);
  QX_DbCacheUse scope(QX_DbCacheUse::Kind::kDefer);
  ChangeCustomers(table.Get());
  scope.End(status);
  EXPECT_TRUE(status.Ok()) << status.Description().c_str();
}

// The change, whole in a scope, crashes where the capture says; the next open
// finds its journal.
std::vector<unsigned char> OpenedAfterACrash(const QX_Path& path, PowerLossSeam& seam, bool at_flush) {
  const QX_Path crashed = ScratchDbPath("crashed.krv");
  MakeCustomers(crashed);
  const std::vector<unsigned char> before = FileBytes(crashed);
  CrashCapture capture(crashed, at_flush);
  ChangeWatched(crashed, capture);
  EXPECT_TRUE(capture.mTaken && capture.mJournal.exists);
  LayImage(path, capture.mDb);
  LayImage(QX_DbJournal::PathFor(path), capture.mJournal);
  EXPECT_FALSE(capture.mDb.bytes == before) << "the crash left the file as before: nothing to roll back";
  QX_SeamOverride<QX_DbFileSeam*> watched(QX_DbJournal::sFileSeam, &seam);
  seam.RollBackBegins();
  QX_Status status;
  QX_Ref<QX_DbTable> table = OpenCustomers(status, path);
  EXPECT_TRUE(status.Ok()) << status.Description().c_str();
  return before;
}

std::vector<unsigned char> OpenedAfterACrashAtTheHeader(const QX_Path& path, PowerLossSeam& seam) {
  return OpenedAfterACrash(path, seam, false);
}

std::vector<unsigned char> OpenedAfterACrashAfterTheFlush(const QX_Path& path, PowerLossSeam& seam) {
  return OpenedAfterACrash(path, seam, true);
}

struct RollBackRow {
  const char* name;
  RollBackFn run;
};

const RollBackRow kRollBacks[] = {
    {"abandoned-scope", AbandonedScope},
    {"refused-header-write", RefusedHeaderWrite},
    {"opened-after-a-crash-at-the-header", OpenedAfterACrashAtTheHeader},
    {"opened-after-a-crash-after-the-flush", OpenedAfterACrashAfterTheFlush},
};

void PrintTo(const RollBackRow& row, std::ostream* out) { *out << row.name; }

class QX_DbPowerLossInRollBack : public ::testing::TestWithParam<std::tuple<RollBackRow, Loss>> {};

TEST_P(QX_DbPowerLossInRollBack, EveryCutLeavesTheStateBeforeTheChangeAlsoWhenTheSecondRollBackIsCut) {
  const RollBackRow& row = std::get<0>(GetParam());
  const Loss loss = std::get<1>(GetParam());
  const QX_Path path = ScratchDbPath("rolled_back.krv");
  PowerLossSeam seam(path, loss);
  sWrites = 0;
  Before before;
  before.bytes = row.run(path, seam);
  seam.CutAtTheEnd();
  {
    const QX_Path copy = ScratchDbPath("before.krv");
    WriteFileBytes(copy, before.bytes);
    before.records = CustomerText(copy);
    const ReportCheck::Outcome check = ReportCheck::Run(copy, false, CustomerSchema());
    ASSERT_TRUE(check.ok && check.errors == 0) << check.Text();
  }
  EXPECT_TRUE(seam.mUnguarded.empty()) << seam.mUnguarded.size() << " steps unguarded, the first "
                                       << seam.mUnguarded.front();
  // The roll-back's own steps passed the seam: its writes (the saved regions
  // and the old header), its cut to the old length and its flush.
  std::map<PowerLossSeam::Step, int>& steps = seam.mRollBackSteps;
  EXPECT_GE(steps[PowerLossSeam::Step::kWrite], 2);
  EXPECT_EQ(steps[PowerLossSeam::Step::kTruncate], 1);
  EXPECT_EQ(steps[PowerLossSeam::Step::kFlushed], 1);
  printf("%d cuts, %d of them in the roll-back\n", static_cast<int>(seam.mCuts.size()),
         static_cast<int>(seam.mCuts.size() - seam.mRollBackFrom));

  const QX_Path again = ScratchDbPath("again.krv"), twice = ScratchDbPath("twice.krv");
  for (size_t i = 0; i < seam.mCuts.size(); i++) {
    const PowerLossSeam::Cut& cut = seam.mCuts[i];
    SCOPED_TRACE(cut.at);
    const QX_Path cut_path = ScratchDbPath("cut.krv");
    LayCut(cut_path, cut);
    ExpectBefore(cut_path, before);
    if (i < seam.mRollBackFrom) continue;
    // The power fails again while the reopen rolls this cut back.
    LayCut(again, cut);
    PowerLossSeam second(again, loss);
    {
      QX_SeamOverride<QX_DbFileSeam*> watched(QX_DbJournal::sFileSeam, &second);
      QX_Status status;
      QX_DbJournal::Recover(status, again);
      EXPECT_TRUE(status.Ok()) << status.Description().c_str();
    }
    second.CutAtTheEnd();
    EXPECT_TRUE(second.mUnguarded.empty()) << second.mUnguarded.size() << " steps unguarded, the first "
                                           << second.mUnguarded.front();
    for (const PowerLossSeam::Cut& second_cut : second.mCuts) {
      SCOPED_TRACE("then " + second_cut.at);
      LayCut(twice, second_cut);
      QX_Status status;
      QX_DbJournal::Recover(status, twice);
      EXPECT_TRUE(status.Ok()) << status.Description().c_str();
      EXPECT_FALSE(QXU_FileExists(QX_DbJournal::PathFor(twice)));
      EXPECT_TRUE(FileBytes(twice) == before.bytes) << "the file's bytes differ from those before the change";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(RollBacks, QX_DbPowerLossInRollBack,
                         ::testing::Combine(::testing::ValuesIn(kRollBacks),
                                            ::testing::Values(Loss::kFlushedOnly, Loss::kTorn, Loss::kKilled)),
                         [](const ::testing::TestParamInfo<std::tuple<RollBackRow, Loss>>& info) {
                           std::string name = std::get<0>(info.param).name;
                           for (char& ch : name)
                             if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name + "_" + LossName(std::get<1>(info.param));
                         });

// A roll-back whose write or cut the disk refuses fails, and keeps the
// journal: the next open rolls back again, and nothing is lost.
class RefuseStep : public QX_DbFileSeam {
 public:
  RefuseStep(const QX_Path& path, int refused) : mDbKey(QXU_NativePath(path).c_str()), mRefused(refused) {}
  bool OnWrite(const char* path, int64_t, const void*, int32_t) override { return Step(path); }
  bool OnTruncate(const char* path, int64_t) override { return Step(path); }
  void OnFlush(const char*) override {}
  int mSteps = 0;

 private:
  bool Step(const char* path) { return mDbKey != path || ++mSteps != mRefused; }
  std::string mDbKey;
  int mRefused;
};

TEST(QX_DbJournal, ARollBackWhoseWriteOrCutIsRefusedFailsAndKeepsTheJournalForTheNextOpen) {
  const QX_Path crashed = ScratchDbPath("crashed.krv");
  MakeCustomers(crashed);
  const std::vector<unsigned char> before = FileBytes(crashed);
  CrashCapture capture(crashed, true);
  ChangeWatched(crashed, capture);
  ASSERT_TRUE(capture.mTaken && capture.mJournal.exists);
  const QX_Path path = ScratchDbPath("refused.krv"), journal = QX_DbJournal::PathFor(path);
  int steps = 0;
  {
    RefuseStep count(path, 0);
    QX_SeamOverride<QX_DbFileSeam*> watched(QX_DbJournal::sFileSeam, &count);
    LayImage(path, capture.mDb);
    LayImage(journal, capture.mJournal);
    QX_Status status;
    QX_DbJournal::Recover(status, path);
    ASSERT_TRUE(status.Ok()) << status.Description().c_str();
    steps = count.mSteps;
  }
  ASSERT_GE(steps, 3) << "regions, the header and the cut";
  for (int refused = 1; refused <= steps; refused++) {
    SCOPED_TRACE(refused);
    LayImage(path, capture.mDb);
    LayImage(journal, capture.mJournal);
    QX_Status status;
    {
      RefuseStep refuse(path, refused);
      QX_SeamOverride<QX_DbFileSeam*> watched(QX_DbJournal::sFileSeam, &refuse);
      QX_DbJournal::Recover(status, path);
    }
    EXPECT_FALSE(status.Ok());
    EXPECT_GE(FoundAt(status.Description(), "Rolling back database"), 0) << status.Description().c_str();
    EXPECT_GE(FoundAt(status.Description(), refused == steps ? "the cut to" : "the write of"), 0)
        << status.Description().c_str();
    EXPECT_TRUE(QXU_FileExists(journal));
    // The next open.
    QX_Status next;
    QX_Ref<QX_DbTable> table = OpenCustomers(next, path);
    ASSERT_TRUE(next.Ok()) << next.Description().c_str();
    table = nullptr;
    EXPECT_FALSE(QXU_FileExists(journal));
    EXPECT_TRUE(FileBytes(path) == before);
  }
}

}  // namespace
