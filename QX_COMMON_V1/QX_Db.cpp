#include "QX_Db.h"

#include "QX_App.h"
#include "QX_Assert.h"
#include "QX_DbFailure.h"
#include "QX_DbRecordSlot.h"
#include "QX_DbTableSlot.h"
#include "QX_DbUtility.h"
#include "QX_File.h"
#include "QX_Log.h"
#include "QX_Monitor.h"
#include "QX_Status.h"
#include "QX_ThreadWord.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace {

// The cache-use scopes of one thread: how many are open, how many of them
// write through and how many not, and the stamp of its outermost one, so
// that a file is checked for another process's change once per scope, and
// the scope waits behind the places taken before it began.
struct ThreadScopes {
  QX_ThreadWord open;
  QX_ThreadWord write_through;
  QX_ThreadWord no_write_through;
  QX_ThreadWord serial;
};
ThreadScopes& Scopes() {
  static ThreadScopes scopes;
  return scopes;
}
uint32_t ThisThread() { return static_cast<uint32_t>(GetCurrentThreadId()); }

void CopyFileBytes(QX_Status& status, const QX_Path& path, const QX_Path& target) {
  QX_File source(path, "rb");
  source.Open(status);
  source.CopyTo(status, target);
}

// The open-database list: not owning, with its own lock.
QX_PtrArrayT<QX_Db>& OpenDatabases() {
  static QX_PtrArrayT<QX_Db> list(false);
  return list;
}

// The files each thread's scope changed, kept open until the scope ends.
struct KeptFiles {
  QX_Monitor monitor;
  std::unordered_map<uint32_t, std::vector<QX_Ref<QX_Db>>> kept;
};
KeptFiles& Kept() {
  static KeptFiles files;
  return files;
}

// The files the thread's scope kept open, taken out to be let go once the
// scope's work on them is done.
std::vector<QX_Ref<QX_Db>> TakeKept(uint32_t thread) {
  KeptFiles& files = Kept();
  std::lock_guard<QX_Monitor> hold(files.monitor);
  const auto found = files.kept.find(thread);
  if (found == files.kept.end()) return {};
  std::vector<QX_Ref<QX_Db>> kept = std::move(found->second);
  files.kept.erase(found);
  return kept;
}

// Opening a file and entering it in the open-database list are one step:
// two threads that open one file at once share one object.
QX_Mutex<>& OpenLock() {
  static QX_Mutex<> lock;
  return lock;
}

QX_String RolledBackText(const QX_String& path) {
  return QXU_Format("Changes to database '%s' were rolled back: a cache-use scope inside this one was abandoned.",
                    path.c_str());
}

// The header's region: the most of the file's start a journal keeps whole.
const int32_t kHeaderRegion = 240;

int32_t Allocation(int32_t need) { return need + QX_DbSlot::kGrain - need % QX_DbSlot::kGrain; }

}  // namespace

QX_Db::QX_Db()
    : mNotify(true),
      mSlotCache(false),
      mFileLength(0),
      mChangeDepth(0),
      mModCount(0),
      mModCountAtBegin(0),
      mScopeFailed(false),
      mReadOnly(false) {
  QX_PtrArrayT<QX_Db>& list = OpenDatabases();
  QX_MutexLock<QX_PtrArray> guard(list);
  if (list.Count() == 0) {
    if (QX_App::mInstance) {
      QX_Status status;
      QX_App::mInstance->OnDbOpenFirst(status, 1, 0);
    } else {
      mNotify = false;
    }
  }
  list.Add(this);
}

QX_Db::~QX_Db() {
  // A scope that changed the file keeps it open until it ends, so what is
  // cached here was only read. Emptied while the list is held: no other
  // object of this process opens the file meanwhile.
  QX_PtrArrayT<QX_Db>& list = OpenDatabases();
  QX_MutexLock<QX_PtrArray> guard(list);
  QX_Status status;
  CacheFlush(status, false);
  if (!status.Ok()) QXU_Log("*** Closing database '%s': %s ***", GetPath().c_str(), status.Description().c_str());
  mFile.Close();
  list.Remove(this);
  if (list.Count() == 0 && mNotify && QX_App::mInstance) {
    QX_Status close_status;
    QX_App::mInstance->OnDbCloseLast(close_status);
  }
  CacheDrop();
}

void QX_Db::LiveDatabases(QX_ArrayT<QX_Ref<QX_Db>>& dbs) {
  QX_PtrArrayT<QX_Db>& list = OpenDatabases();
  QX_MutexLock<QX_PtrArray> guard(list);
  for (int32_t i = 0; i < list.Count(); i++) {
    QX_Db* db = list.GetAt(i);
    if (!db->TryAddRef()) continue;
    dbs.Add(QX_Ref<QX_Db>(db));
    db->Release();
  }
}

QX_Ref<QX_Db> QX_Db::FindOpen(const QX_Path& path) {
  QX_PtrArrayT<QX_Db>& list = OpenDatabases();
  QX_MutexLock<QX_PtrArray> guard(list);
  for (int32_t i = 0; i < list.Count(); i++) {
    QX_Db* db = list.GetAt(i);
    if (!(QX_Path(db->GetPath()) == path) || !db->TryAddRef()) continue;
    QX_Ref<QX_Db> ref(db);
    db->Release();
    return ref;
  }
  return QX_Ref<QX_Db>();
}

int32_t QX_Db::OpenCount() {
  QX_PtrArrayT<QX_Db>& list = OpenDatabases();
  QX_MutexLock<QX_PtrArray> guard(list);
  return list.Count();
}

void QX_Db::CacheStats(int32_t& cached, int32_t& dirty) {
  cached = dirty = 0;
  QX_PtrArrayT<QX_Db>& list = OpenDatabases();
  for (int32_t i = 0; i < list.Count(); i++) {
    const QX_PtrArrayT<QX_DbSlot>& cache = list.GetAt(i)->mSlotCache;
    cached += cache.Count();
    for (int32_t j = 0; j < cache.Count(); j++)
      if (cache.GetAt(j)->mNeedsWrite) dirty++;
  }
}

QX_Ref<QX_Db> QX_Db::OpenShared(QX_Status& status, const QX_Path& path, bool create) {
  return OpenSharedAs(status, path, create, false);
}

QX_Ref<QX_Db> QX_Db::OpenSharedReadOnly(QX_Status& status, const QX_Path& path) {
  return OpenSharedAs(status, path, false, true);
}

QX_Ref<QX_Db> QX_Db::OpenSharedAs(QX_Status& status, const QX_Path& path, bool create, bool read_only) {
  QX_MutexLock<QX_Mutex<>> opening(OpenLock());
  QX_Ref<QX_Db> db = FindOpen(path);
  if (db.IsSet() || !status.Ok()) return db;
  db = QX_NEW QX_Db;
  if (read_only)
    db->OpenReadOnly(status, path);
  else
    db->Open(status, path, create);
  if (!status.Ok()) db = nullptr;
  return db;
}

void QX_Db::Open(QX_Status& status, const QX_Path& path, bool create) {
  QX_ASSERT(!mDbHeader.IsSet());
  if (!status.Ok()) return;
  QX_MutexLock<QX_Mutex<>> guard(mLock);
  mFile.SetPath(path);
  // A change that a crash interrupted is undone before anything is read.
  QX_DbJournal::Recover(status, path);
  if (!status.Ok()) return;
  if (mFile.Exists()) {
    mFile.SetMode("r+b");
    mFile.Open(status);
    if (status.Ok()) ReadStructure(status);
  } else if (create) {
    // The creation is a change of its own, inside a scope or not. The
    // journal exists before the file does, so that an interrupted creation
    // leaves no half-made file behind.
    mJournal.Begin(status, path, 0, nullptr, 0);
    mFile.SetMode("w+b");
    mFile.Open(status);
    if (status.Ok()) {
      mFileLength = 0;
      mDbHeader = QX_NEW QX_DbHeaderSlot(QXDB_OFFSET_NEW);
      mDbHeader->mNeedsWrite = true;
      SlotPlace(status, mDbHeader.Get());
    }
    Commit(status);
  } else {
    status.SetDesc("Failed to open database '" + path.GetString() + "'.  Open() called with (create == false).");
  }
}

void QX_Db::OpenReadOnly(QX_Status& status, const QX_Path& path) {
  QX_ASSERT(!mDbHeader.IsSet());
  if (!status.Ok()) return;
  QX_MutexLock<QX_Mutex<>> guard(mLock);
  mFile.SetPath(path);
  mReadOnly = true;
  if (QXU_FileExists(QX_DbJournal::PathFor(path))) {
    status.SetDesc(QXU_Format("Database '%s' was left in the middle of a change; it cannot be opened for reading "
                              "only until the change is rolled back.",
                              path.GetString().c_str()));
    return;
  }
  if (!mFile.Exists()) {
    status.SetDesc("Failed to open database '" + path.GetString() + "' for reading: it does not exist.");
    return;
  }
  mFile.SetMode("rb");
  mFile.Open(status);
  if (status.Ok()) ReadStructure(status);
}

void QX_Db::ReadStructure(QX_Status& status) {
  if (!status.Ok()) return;
  QX_MutexLock<QX_Mutex<>> guard(mLock);
  QX_ASSERT(mSlotCache.Count() == 0);
  if (!mFile.IsOpen()) return FailNotOpen(status);
  mFileLength = mFile.Size();
  mRecordCache.Clear();
  mRecordCache.SetFileLength(mFileLength);
  mReadWindow.Drop();
  mDbHeader = QX_NEW QX_DbHeaderSlot(0);
  QX_DbHeaderSlot* header = mDbHeader.Get();
  SlotRead(status, header);
  if (status.Ok() && header->mVersion1.Length() + header->mVersion2.Length() > QX_DbHeaderSlot::kVersionRoom)
    FailDamaged(status, 0, "the header's versions are too long");
  if (status.Ok() && header->mTableList->mOffset != QXDB_OFFSET_NEW) SlotRead(status, header->mTableList.Get());
  for (int32_t i = 0; status.Ok() && i < header->mTableList->Count(); i++) {
    const QX_DbSlotEntry& entry = header->mTableList->GetAt(i);
    QX_Ref<QX_DbTableSlot> table_slot(QX_NEW QX_DbTableSlot(entry.mValue));
    table_slot->mSlotId = entry.mKey;
    table_slot->mOldFormat = header->IsOldFormat();
    SlotRead(status, table_slot.Get());
    if (!status.Ok()) break;
    table_slot->AddRef();
    header->mTableSlots.Add(table_slot.Get());
    if (table_slot->mRecordList->mOffset != QXDB_OFFSET_NEW) SlotRead(status, table_slot->mRecordList.Get());
  }
  if (status.Ok() && header->mFreeList->mOffset != QXDB_OFFSET_NEW) SlotRead(status, header->mFreeList.Get());
  if (status.Ok()) CheckHeaderWords(status);
  mGeneration++;
  TakeStamp();
  mWriteRefusal = QX_DbDamagedFiles::Finding(mFile.GetPath(), StampState());
  // Damage that reading survives but a change would spread. A slot in a
  // region the free list offers would be written over by the next slot
  // placed there.
  int32_t covered, table_id;
  if (status.Ok() && mWriteRefusal.IsEmpty() && FreeRegionOverSlot(covered, table_id)) {
    QX_Status damaged;
    FailDamaged(damaged, covered,
                "its free list offers space that a slot of the file holds, so the file is not changed");
    mWriteRefusal = damaged.Description();
  }
  // A record list out of order still reads (the consistency check reports
  // it), but its binary searches would place new entries wrongly.
  for (int32_t i = 0; status.Ok() && i < header->mTableSlots.Count() && mWriteRefusal.IsEmpty(); i++) {
    const QX_DbTableSlot* table_slot = header->mTableSlots.GetAt(i);
    const QX_DbSlotOffsetColl* list = table_slot->mRecordList.Get();
    for (int32_t p = 1; p < list->Count(); p++) {
      if (list->GetAt(p - 1).mKey < list->GetAt(p).mKey) continue;
      QX_Status damaged;
      FailDamaged(damaged, list->mOffset, "its record ids are out of order, so the file is not changed");
      mWriteRefusal = damaged.Description();
      break;
    }
  }
}

void QX_Db::TakeStamp() {
  mStampSize = -1;
  mStampHeaderLength = 0;
  if (!mFile.Stamp(mStampSize, mStampTime)) return;
  QX_Status status;
  if (!FileRead(status, 0, mStampHeader, kHeaderRegion, mStampHeaderLength)) mStampHeaderLength = 0;
}

QX_DbDamagedFiles::State QX_Db::StampState() const {
  return {mStampSize, mStampTime,
          std::string(reinterpret_cast<const char*>(mStampHeader), static_cast<size_t>(mStampHeaderLength))};
}

void QX_Db::RefuseWrites(const QX_String& text) {
  QX_MutexLock<QX_Mutex<>> guard(mLock);
  if (!mWriteRefusal.IsEmpty()) return;
  mWriteRefusal = text;
  if (mStampSize >= 0) QX_DbDamagedFiles::Add(mFile.GetPath(), StampState(), text);
}

bool QX_Db::ChangedSinceStamp() {
  int64_t size;
  uint64_t write_time;
  if (mStampSize < 0 || !mFile.Stamp(size, write_time)) return false;
  if (size != mStampSize || write_time != mStampTime) return true;
  // File times move in ticks of the system's clock: a change within the
  // tick of this process's own last write keeps the time. Such a recent
  // stamp is backed by the header (every insert moves its next slot id).
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  const uint64_t now_time = static_cast<uint64_t>(now.dwHighDateTime) << 32 | now.dwLowDateTime;
  const uint64_t kRecent = 20000000;  // two seconds
  if (now_time > mStampTime + kRecent) return false;
  uint8_t header[kHeaderRegion];
  int32_t read = 0;
  QX_Status status;
  if (!FileRead(status, 0, header, kHeaderRegion, read)) return true;
  return read != mStampHeaderLength || memcmp(header, mStampHeader, static_cast<size_t>(read)) != 0;
}

void QX_Db::RefreshIfChanged(QX_Status& status) {
  if (!status.Ok()) return;
  QX_MutexLock<QX_Mutex<>> guard(mLock);
  if (mChangeDepth == 0) ScopeEnter();
  if (!mFile.IsOpen() || !mDbHeader.IsSet() || mChangeDepth > 0 || mJournal.IsActive()) return;
  if (InCacheScope()) {
    const uint32_t scope = Scopes().serial.Get();
    if (mStampScope == scope) return;
    mStampScope = scope;
    // Slots the scope changed and has not written yet are this process's
    // own change.
    if (mDbHeader->mNeedsWrite) return;
    for (int32_t i = 0; i < mSlotCache.Count(); i++)
      if (mSlotCache.GetAt(i)->mNeedsWrite) return;
  }
  if (!ChangedSinceStamp()) return;
  QXU_Log("Database '%s' was changed by another program; reading it again.", GetPath().c_str());
  CacheDrop();
  if (!mReadOnly) QX_DbJournal::Recover(status, mFile.GetPath());
  if (!status.Ok()) return;
  mDbHeader = nullptr;
  ReadStructure(status);
}

void QX_Db::CheckHeaderWords(QX_Status& status) {
  const QX_DbHeaderSlot* header = mDbHeader.Get();
  // The furthest end and the greatest id of everything the file lists. Of
  // the records, which are not read yet, the one placed furthest ends
  // furthest (records do not overlap): its frame gives its size.
  int64_t last_end = kHeaderRegion;
  int32_t last_record = -1;
  int64_t free_end = 0;
  int32_t top_id = header->mSlotId;
  int32_t low_id = header->mSlotId;
  auto slot_seen = [&](const QX_DbSlot* slot) {
    if (slot->mOffset == QXDB_OFFSET_NEW) return;
    last_end = std::max(last_end, static_cast<int64_t>(slot->mOffset) + slot->mAllocSize);
    top_id = std::max(top_id, slot->mSlotId);
    low_id = std::min(low_id, slot->mSlotId);
  };
  auto entries_seen = [&](const QX_DbSlotOffsetColl* list, bool records) {
    for (int32_t i = 0; i < list->Count(); i++) {
      last_end = std::max(last_end, static_cast<int64_t>(list->GetAt(i).mValue) + QX_DbSlot::kGrain);
      if (records) last_record = std::max(last_record, list->GetAt(i).mValue);
      top_id = std::max(top_id, list->GetAt(i).mKey);
      low_id = std::min(low_id, list->GetAt(i).mKey);
    }
  };
  slot_seen(header->mTableList.Get());
  slot_seen(header->mFreeList.Get());
  for (int32_t i = 0; i < header->mTableSlots.Count(); i++) {
    const QX_DbTableSlot* table_slot = header->mTableSlots.GetAt(i);
    slot_seen(table_slot);
    slot_seen(table_slot->mRecordList.Get());
    entries_seen(table_slot->mRecordList.Get(), true);
  }
  entries_seen(header->mTableList.Get(), false);
  if (last_record >= 0) last_end = std::max(last_end, static_cast<int64_t>(last_record) + FrameAllocation(last_record));
  const QX_DbSlotFreelist* free_list = header->mFreeList.Get();
  for (int32_t i = 0; i < free_list->Count(); i++)
    free_end = std::max(free_end, static_cast<int64_t>(free_list->GetAt(i).mValue) + free_list->GetAt(i).mKey);
  last_end = std::max(last_end, free_end);
  QX_String fault;
  if (low_id < 1)
    fault = QXU_Format("slot id %ld of the file is not positive", static_cast<long>(low_id));
  else if (header->mNextSlotId <= top_id)
    fault = QXU_Format("its next slot id %ld is not above slot %ld of the file", static_cast<long>(header->mNextSlotId),
                       static_cast<long>(top_id));
  else if (header->mEndOffset < last_end)
    fault = QXU_Format("its end offset %ld lies before the end (%lld) of a slot", static_cast<long>(header->mEndOffset),
                       static_cast<long long>(last_end));
  // A region freed at the end of the file before it was ever written leaves
  // the end offset past the file's last byte.
  else if (header->mEndOffset > std::max(mFileLength, free_end))
    fault = QXU_Format("its end offset %ld lies beyond the end of the file (%lld bytes)",
                       static_cast<long>(header->mEndOffset), static_cast<long long>(mFileLength));
  if (!fault.IsEmpty()) FailDamaged(status, 0, fault.c_str());
}

int32_t QX_Db::FrameAllocation(int32_t offset) {
  uint8_t bytes[QX_DbSlot::kFrameSize];
  int32_t read = 0, marker = 0;
  QX_Status status;
  if (offset < 0 || !FileRead(status, offset, bytes, QX_DbSlot::kFrameSize, read) || read < QX_DbSlot::kFrameSize)
    return QX_DbSlot::kGrain;
  const uint8_t* pch = bytes;
  QX_DbUtility::GetInt32(pch, bytes + QX_DbSlot::kFrameSize, marker);
  QX_DbSlot frame(offset);
  pch = bytes;
  frame.SerializeIn(pch, bytes + QX_DbSlot::kFrameSize);
  if (static_cast<uint32_t>(marker) != QX_DbSlot::kStartMarker || !CheckFrame(frame, offset).IsEmpty())
    return QX_DbSlot::kGrain;
  return frame.mAllocSize;
}

bool QX_Db::FreeRegionOverSlot(int32_t& offset, int32_t& table_id) {
  QX_MutexLock<QX_Mutex<>> guard(mLock);
  return mDbHeader.IsSet() &&
         mDbHeader->FreeRegionOverSlot(offset, table_id, [this](int32_t at) { return FrameAllocation(at); });
}

void QX_Db::ReadStructureAll(QX_Status& status) {
  QX_ArrayT<QX_Ref<QX_Db>> dbs;
  LiveDatabases(dbs);
  // A file a running scope changed is read once that scope ended; one still
  // busy fails the status, and the others are read all the same.
  for (int32_t i = 0; i < dbs.Count(); i++) {
    QX_Db* db = dbs.GetAt(i).Get();
    QX_Status db_status;
    if (!db->Enter(db_status)) {
      status.KeepFirstError(db_status);
      continue;
    }
    db->ReadStructure(db_status);
    db->Unlock();
    status.KeepFirstError(db_status);
  }
}

void QX_Db::FailNotOpen(QX_Status& status) const {
  status.SetDesc(QXU_Format("Database '%s' is not open.", GetPath().c_str()));
}

void QX_Db::FailDamaged(QX_Status& status, int32_t offset, const char* what) const {
  status.SetDesc(QXU_Format("Damaged slot at offset %ld in file '%s': %s.", static_cast<long>(offset),
                            GetPath().c_str(), what));
}

QX_String QX_Db::CheckFrame(const QX_DbSlot& frame, int32_t offset) const {
  if (frame.mAllocSize < QX_DbSlot::kGrain || frame.mAllocSize % QX_DbSlot::kGrain != 0)
    return QXU_Format("its allocated size %ld is not a positive multiple of 20", static_cast<long>(frame.mAllocSize));
  if (frame.mUsedSize < QX_DbSlot::kGrain || frame.mUsedSize > frame.mAllocSize)
    return QXU_Format("its used size %ld does not fit its allocated size %ld", static_cast<long>(frame.mUsedSize),
                      static_cast<long>(frame.mAllocSize));
  if (static_cast<int64_t>(offset) + frame.mAllocSize > mFileLength)
    return QXU_Format("it runs past the end of the file (%ld bytes)", static_cast<long>(mFileLength));
  return QX_String();
}

bool QX_Db::FileRead(QX_Status& status, int32_t offset, uint8_t* data, int32_t length, int32_t& read) {
  read = 0;
  if (!mFile.Seek(offset)) {
    status.SetDesc(QXU_Format("Seek to offset %ld failed in file '%s'", static_cast<long>(offset), GetPath().c_str()));
    return false;
  }
  read = mFile.Read(status, data, length);
  return status.Ok();
}

void QX_Db::SlotRead(QX_Status& status, QX_DbSlot* slot, bool decode_only) {
  if (!status.Ok()) return;
  QX_MutexLock<QX_Mutex<>> guard(mLock);
  if (!mFile.IsOpen()) return FailNotOpen(status);
  // Every offset comes from the file: a negative one is damage.
  if (slot->mOffset < 0) return FailDamaged(status, slot->mOffset, "it lies before the start of the file");
  const long offset = slot->mOffset;
  // Most slots are small records: one read of this much takes the frame and
  // the body together, where a second read would cost a seek and a refill
  // of the stream's buffer.
  const int32_t kFirstRead = 512;
  if (!mBuffer.Reserve(kFirstRead, false)) {
    status.SetDesc(QXU_Format("Out of memory reading slot at offset %ld in file '%s'", offset, GetPath().c_str()));
    return;
  }
  const int32_t first = mReadWindow.Read(status, mFile, slot->mOffset, mBuffer.Data(), kFirstRead);
  if (!status.Ok()) return;
  if (first < QX_DbSlot::kFrameSize) {
    status.SetDesc(QXU_Format("Unable to read slot header at offset %ld in file '%s'", offset, GetPath().c_str()));
    return;
  }
  QX_DbSlot frame(slot->mOffset);
  const uint8_t* pch = mBuffer.Data();
  int32_t marker;
  QX_DbUtility::GetInt32(pch, mBuffer.Data() + QX_DbSlot::kFrameSize, marker);
  pch = mBuffer.Data();
  frame.SerializeIn(pch, mBuffer.Data() + QX_DbSlot::kFrameSize);
  if (static_cast<uint32_t>(marker) != QX_DbSlot::kStartMarker) {
    status.SetDesc(
        QXU_Format("Invalid 'magic start number' for slot at offset %ld in file '%s'", offset, GetPath().c_str()));
    return;
  }
  QX_String fault = CheckFrame(frame, slot->mOffset);
  if (fault.IsEmpty() && slot->mSlotId != QXDB_SLOT_NEW && frame.mSlotId != slot->mSlotId)
    fault = QXU_Format("it holds slot %ld where slot %ld was expected", static_cast<long>(frame.mSlotId),
                       static_cast<long>(slot->mSlotId));
  if (!fault.IsEmpty()) return FailDamaged(status, slot->mOffset, fault.c_str());
  if (frame.mAllocSize > first) {
    if (!mBuffer.Reserve(frame.mAllocSize, false)) {
      status.SetDesc(QXU_Format("Out of memory reading slot at offset %ld in file '%s'", offset, GetPath().c_str()));
      return;
    }
    const int32_t read = mReadWindow.Read(status, mFile, slot->mOffset, mBuffer.Data(), frame.mAllocSize);
    if (!status.Ok()) return;
    if (read < frame.mAllocSize) {
      status.SetDesc(QXU_Format("Read() returned less than expected bytes for slot at offset %ld in file '%s'",
                                offset, GetPath().c_str()));
      return;
    }
  }
  pch = mBuffer.Data() + frame.mUsedSize - 4;
  QX_DbUtility::GetInt32(pch, mBuffer.Data() + frame.mUsedSize, marker);
  if (static_cast<uint32_t>(marker) != QX_DbSlot::kEndMarker) {
    status.SetDesc(
        QXU_Format("Invalid 'magic end number' for slot at offset %ld in file '%s'", offset, GetPath().c_str()));
    return;
  }
  pch = mBuffer.Data();
  if (!slot->SerializeIn(pch, mBuffer.Data() + frame.mUsedSize - 4))
    return FailDamaged(status, slot->mOffset, "its body runs past its frame");
  slot->mNeedsWrite = false;
  if (InCacheScope() && !decode_only) {
    if (mChangeDepth == 0) ScopeEnter();
    CacheAdd(status, slot);
  }
}

void QX_Db::SlotWrite(QX_Status& status, QX_DbSlot* slot) {
  QX_ASSERT(slot->mSlotId >= 0 && slot->mOffset >= 0 && slot->mNeedsWrite);
  if (!status.Ok()) return;
  QX_MutexLock<QX_Mutex<>> guard(mLock);
  if (!mFile.IsOpen()) return FailNotOpen(status);
  const int32_t alloc = slot->mAllocSize, used = slot->mUsedSize;
  if (!mBuffer.Reserve(alloc, false)) {
    status.SetDesc(QXU_Format("Out of memory writing slot at offset %ld in file '%s'",
                              static_cast<long>(slot->mOffset), GetPath().c_str()));
    return;
  }
  // Slack and padding are zero: no bytes of another record reach the disk.
  memset(mBuffer.Data(), 0, static_cast<size_t>(alloc));
  uint8_t* start = mBuffer.Data();
  uint8_t* pch = start;
  bool encoded = used >= QX_DbSlot::kGrain && used <= alloc && slot->SerializeOut(pch, start + used - 4) &&
                 QX_DbUtility::PutInt32(pch, start + used, static_cast<int32_t>(QX_DbSlot::kEndMarker)) &&
                 pch == start + used;
  QX_ASSERT(encoded);
  if (!encoded) {
    status.SetDesc(QXU_Format("*** Slot %ld does not fit its region at offset %ld in file '%s' ***",
                              static_cast<long>(slot->mSlotId), static_cast<long>(slot->mOffset), GetPath().c_str()));
    return;
  }
  FileWrite(status, slot->mOffset, start, alloc);
  if (!status.Ok()) return;
  slot->mNeedsWrite = false;
  // A record this process wrote is read back from memory, as one it read:
  // a load's look-ups and scans come right after it.
  if (slot->IsRecord()) {
    mRecordCache.Forget(slot->mSlotId);
    mRecordCache.Keep(QX_Ref<QX_DbRecordSlot>(static_cast<QX_DbRecordSlot*>(slot)), false);
  }
}

void QX_Db::FileWrite(QX_Status& status, int32_t offset, const uint8_t* data, int32_t length) {
  const QX_Path path = mFile.GetPath();
  if (mReadOnly) {
    status.SetDesc(QXU_Format("Database '%s' is open for reading only; it cannot be changed.", path.c_str()));
    return;
  }
  if (!mWriteRefusal.IsEmpty()) {
    status.SetDesc(mWriteRefusal);
    return;
  }
  if (!mJournal.IsActive()) {
    uint8_t header[kHeaderRegion];
    int32_t read = 0;
    int32_t wanted = mFileLength < kHeaderRegion ? static_cast<int32_t>(mFileLength) : kHeaderRegion;
    if (wanted > 0 && !FileRead(status, 0, header, wanted, read)) return;
    mJournal.Begin(status, path, mFileLength, header, read);
  }
  if (offset == 0) mJournal.SaveHeaderImage(status, data, length < kHeaderRegion ? length : kHeaderRegion);
  int64_t from;
  int32_t count;
  if (mJournal.Unsaved(offset, length, from, count)) JournalDirtyRecords(status);
  while (status.Ok() && mJournal.Unsaved(offset, length, from, count)) JournalRegion(status, from, count, true);
  if (!status.Ok()) return;
  // What this write overwrites is on disk in the journal, or it is not
  // written at all.
  QX_ASSERT(mJournal.GetState() == QX_DbJournal::State::kDurable);
  if (mJournal.GetState() != QX_DbJournal::State::kDurable) {
    status.SetDesc(QXU_Format("*** The journal of database '%s' is not on disk; nothing was written ***",
                              GetPath().c_str()));
    return;
  }
  if (!QX_DbJournal::NotifyWrite(path, offset, data, length)) {
    status.SetDesc(QXU_Format("Write of %ld bytes at offset %ld failed in file '%s'", static_cast<long>(length),
                              static_cast<long>(offset), GetPath().c_str()));
    return;
  }
  mReadWindow.Written(offset, length);
  // A run of slots written one after another (a load's new records) reaches
  // the system in a few writes; the change's end flushes and checks them.
  mFile.WriteAt(status, offset, data, length);
  if (status.Ok() && offset + length > mFileLength) {
    mFileLength = offset + length;
    mRecordCache.SetFileLength(mFileLength);
  }
}

bool QX_Db::RoomForOriginals(QX_Status& status, int64_t bytes) {
  // At most a piece and a span: the batches of JournalDirtyRecords.
  if (mOriginals.Reserve(static_cast<int32_t>(std::min<int64_t>(bytes, 2 * kJournalPiece)), false)) return true;
  status.SetDesc(QXU_Format("Out of memory saving the original bytes of database '%s'", GetPath().c_str()));
  return false;
}

bool QX_Db::ReadOriginals(QX_Status& status, int32_t offset, int32_t length, uint8_t*& bytes) {
  bytes = nullptr;
  QX_ASSERT(mOriginals.Length() + length <= mOriginals.Size());
  uint8_t* room = mOriginals.Data() + mOriginals.Length();
  int32_t read = 0;
  if (!FileRead(status, offset, room, length, read)) return false;
  // Past the file's end (another process shortened it) the region holds zero.
  if (read < length) memset(room + read, 0, static_cast<size_t>(length - read));
  mOriginals.SetLength(mOriginals.Length() + length);
  bytes = room;
  return true;
}

void QX_Db::JournalRegion(QX_Status& status, int64_t from, int32_t count, bool flush) {
  for (int32_t done = 0; done < count && status.Ok();) {
    const int32_t piece = std::min(count - done, kJournalPiece);
    uint8_t* original;
    if (!RoomForOriginals(status, piece)) return;
    if (!ReadOriginals(status, static_cast<int32_t>(from + done), piece, original)) return;
    done += piece;
    mJournal.SaveRegion(status, from + done - piece, original, piece, flush && done == count);
  }
}

void QX_Db::JournalDirtyRecords(QX_Status& status) {
  std::vector<QX_DbJournal::Original> regions;
  for (int32_t i = 0; i < mSlotCache.Count(); i++) {
    const QX_DbSlot* slot = mSlotCache.GetAt(i);
    if (!slot->mNeedsWrite || slot->mOffset < 0 || !slot->IsRecord()) continue;
    int64_t at = slot->mOffset, from;
    const int64_t end = at + slot->mAllocSize;
    int32_t count;
    for (; at < end && mJournal.Unsaved(at, static_cast<int32_t>(end - at), from, count); at = from + count)
      for (int32_t done = 0; done < count; done += kJournalPiece)
        regions.push_back(QX_DbJournal::Original{from + done, std::min(count - done, kJournalPiece), nullptr});
  }
  std::sort(regions.begin(), regions.end(),
            [](const QX_DbJournal::Original& a, const QX_DbJournal::Original& b) { return a.mOffset < b.mOffset; });
  // Two slots never share bytes; should they, the later region keeps only
  // its own.
  int64_t covered = 0;
  std::vector<QX_DbJournal::Original> apart;
  for (QX_DbJournal::Original region : regions) {
    if (region.mOffset < covered) {
      const int64_t overlap = covered - region.mOffset;
      if (overlap >= region.mLength) continue;
      region.mOffset = covered;
      region.mLength -= static_cast<int32_t>(overlap);
    }
    covered = region.mOffset + region.mLength;
    apart.push_back(region);
  }
  // Regions a few kilobytes apart are read together; the scattered records
  // of a long update would otherwise cost two system calls each. They are
  // saved a piece's worth at a time; one flush covers them all.
  const int64_t kGap = 4096;
  int64_t hulls = 0;
  for (size_t i = 0; i < apart.size(); i++) hulls += apart[i].mLength + (i ? kGap : 0);
  if (!apart.empty() && !RoomForOriginals(status, hulls)) return;
  std::vector<QX_DbJournal::Original> batch;
  for (size_t first = 0; first < apart.size() && status.Ok();) {
    size_t last = first;
    while (last + 1 < apart.size() && apart[last + 1].mOffset - (apart[last].mOffset + apart[last].mLength) <= kGap &&
           apart[last + 1].mOffset + apart[last + 1].mLength - apart[first].mOffset <= kJournalPiece)
      last++;
    const int64_t start = apart[first].mOffset;
    const int32_t length = static_cast<int32_t>(apart[last].mOffset + apart[last].mLength - start);
    uint8_t* span;
    if (!ReadOriginals(status, static_cast<int32_t>(start), length, span)) return;
    for (size_t i = first; i <= last; i++) {
      apart[i].mBytes = span + (apart[i].mOffset - start);
      batch.push_back(apart[i]);
    }
    first = last + 1;
    if (mOriginals.Length() >= kJournalPiece || first == apart.size()) {
      mJournal.SaveRegions(status, batch);
      batch.clear();
      mOriginals.SetLength(0);
    }
  }
  mJournal.Sync(status);
}

void QX_Db::FreeListAdd(int32_t size, int32_t offset) {
  QX_DbSlotFreelist* free_list = mDbHeader->mFreeList.Get();
  free_list->Add(QX_DbSlotEntry{size, offset});
  free_list->mNeedsWrite = true;
  if (mFreedInChange.insert(offset).second) mFreedSizes[size]++;
  Touch();
}

bool QX_Db::TakeFreeRegion(int32_t size, int32_t& offset) {
  QX_DbSlotFreelist* free_list = mDbHeader->mFreeList.Get();
  const int32_t first = free_list->LowerBound(size), end = free_list->UpperBound(size);
  const auto freed = mFreedSizes.find(size);
  // A region freed by the running change may still be named by the lists
  // on disk until the change ends. Each is added after the regions of its
  // size that were free before the change, so the first one not freed now
  // is found at the first look.
  if (end - first <= (freed == mFreedSizes.end() ? 0 : freed->second)) return false;
  for (int32_t idx = first; idx < end; idx++) {
    mFreeRegionProbes++;
    const int32_t candidate = free_list->GetAt(idx).mValue;
    if (mFreedInChange.count(candidate)) continue;
    offset = candidate;
    free_list->RemoveAt(idx);
    free_list->mNeedsWrite = true;
    return true;
  }
  return false;
}

void QX_Db::SlotPlace(QX_Status& status, QX_DbSlot* slot) {
  QX_ASSERT(slot->mNeedsWrite);
  if (!status.Ok()) return;
  QX_MutexLock<QX_Mutex<>> guard(mLock);
  QX_DbHeaderSlot* header = mDbHeader.Get();
  QX_DbSlotFreelist* free_list = header->mFreeList.Get();
  Touch();
  const int32_t free_list_offset = free_list->mOffset;
  int32_t need = slot->GetSize() + 4;
  if (slot->mSlotId == QXDB_SLOT_NEW) {
    QX_ASSERT(slot->mOffset == QXDB_OFFSET_NEW);
    if (header->mNextSlotId == INT32_MAX) {
      status.SetDesc(QXU_Format("Database '%s' has used every slot id; it cannot take another slot.", GetPath().c_str()));
      return;
    }
    slot->mSlotId = header->mNextSlotId++;
    header->mNeedsWrite = true;
  }
  int32_t alloc = Allocation(need);
  const bool collection = slot->IsCollection();
  QX_DbSlotOffsetColl* coll = collection ? static_cast<QX_DbSlotOffsetColl*>(slot) : nullptr;
  if (alloc == slot->mAllocSize) {
    slot->mUsedSize = collection ? alloc : need;
    if (coll) coll->mPadLength = alloc - need;
  } else if (alloc < slot->mAllocSize && collection) {
    coll->mPadLength = slot->mUsedSize - need;
  } else {
    if (collection) alloc = Allocation(2 * need);
    if (slot->mOffset != QXDB_OFFSET_NEW) FreeListAdd(slot->mAllocSize, slot->mOffset);
    int32_t offset;
    if (TakeFreeRegion(alloc, offset)) {
      slot->mOffset = offset;
    } else if (header->mEndOffset > INT32_MAX - alloc) {
      // Offsets are 32-bit: the change fails and is rolled back whole.
      status.SetDesc(QXU_Format("Database '%s' cannot grow past 2 GB: a slot of %ld bytes does not fit after offset "
                                "%ld.",
                                GetPath().c_str(), static_cast<long>(alloc), static_cast<long>(header->mEndOffset)));
      return;
    } else {
      slot->mOffset = header->mEndOffset;
      header->mEndOffset += alloc;
      header->mNeedsWrite = true;
    }
    slot->mAllocSize = alloc;
    slot->mUsedSize = collection ? alloc : need;
    // Taking or freeing a region may have changed this very list's size.
    if (coll) coll->mPadLength = alloc - (coll->GetSize() + 4);
  }
  if (free_list->mNeedsWrite && slot != free_list) {
    const int32_t before = free_list->mOffset;
    SlotPlace(status, free_list);
    if (!InCacheScope() && free_list->mNeedsWrite) SlotWrite(status, free_list);
    if (free_list->mOffset != before || free_list->mOffset != free_list_offset) header->mNeedsWrite = true;
  }
  // Outside a scope the header is written once, when the change ends.
}

void QX_Db::StoreNewSlot(QX_Status& status, QX_DbSlot* slot) {
  QX_ASSERT(slot->mSlotId == QXDB_SLOT_NEW && slot->mOffset == QXDB_OFFSET_NEW);
  slot->mNeedsWrite = true;
  SlotPlace(status, slot);
  if (!status.Ok()) return;
  if (InCacheScope())
    CacheAdd(status, slot);
  else
    SlotWrite(status, slot);
}

void QX_Db::WriteHeader(QX_Status& status) {
  if (mDbHeader.IsSet() && mDbHeader->mNeedsWrite) SlotWrite(status, mDbHeader.Get());
}

bool QX_Db::PlaceAndWrite(QX_Status& status, QX_DbSlot* slot) {
  if (!slot->mNeedsWrite) return false;
  const int32_t before = slot->mOffset;
  SlotPlace(status, slot);
  if (slot->mNeedsWrite) SlotWrite(status, slot);
  return status.Ok() && slot->mOffset != before;
}

void QX_Db::WriteTableList(QX_Status& status) {
  if (PlaceAndWrite(status, mDbHeader->mTableList.Get())) mDbHeader->mNeedsWrite = true;
}

void QX_Db::WriteFreeList(QX_Status& status) {
  if (PlaceAndWrite(status, mDbHeader->mFreeList.Get())) mDbHeader->mNeedsWrite = true;
}

void QX_Db::WriteRecordList(QX_Status& status, QX_DbTableSlot* table_slot) {
  if (PlaceAndWrite(status, table_slot->mRecordList.Get())) table_slot->mNeedsWrite = true;
}

void QX_Db::PlaceTableSlot(QX_Status& status, QX_DbTableSlot* table_slot) {
  if (!table_slot->mNeedsWrite) return;
  const int32_t before = table_slot->mOffset;
  SlotPlace(status, table_slot);
  if (!status.Ok() || table_slot->mOffset == before) return;
  QX_DbSlotEntry* entry = mDbHeader->mTableList->Find(table_slot->mSlotId);
  QX_ASSERT(entry != NULL);
  if (entry) entry->mValue = table_slot->mOffset;
  mDbHeader->mTableList->mNeedsWrite = true;
}

void QX_Db::WriteTableSlot(QX_Status& status, QX_DbTableSlot* table_slot) {
  PlaceTableSlot(status, table_slot);
  if (table_slot->mNeedsWrite) SlotWrite(status, table_slot);
  WriteTableList(status);
}

void QX_Db::TableCreate(QX_Status& status, QX_DbTableSlot* table_slot) {
  if (!status.Ok() || RefuseIfDoomed(status)) return;
  ChangeBegin();
  StoreNewSlot(status, table_slot);
  if (status.Ok()) {
    table_slot->AddRef();
    mDbHeader->mTableSlots.Add(table_slot);
    mDbHeader->mTableList->Add(QX_DbSlotEntry{table_slot->mSlotId, table_slot->mOffset});
    mDbHeader->mTableList->mNeedsWrite = true;
    if (!InCacheScope()) WriteTableList(status);
  }
  OperationEnd(status);
  ChangeEnd(status);
}

QX_DbTableSlot* QX_Db::TableSlotFind(int32_t table_id, int32_t& hint) {
  QX_MutexLock<QX_Mutex<>> guard(mLock);
  if (!mDbHeader.IsSet()) return nullptr;
  const QX_PtrArrayT<QX_DbTableSlot>& slots = mDbHeader->mTableSlots;
  if (hint >= 0 && hint < slots.Count() && slots.GetAt(hint)->mTableId == table_id) return slots.GetAt(hint);
  for (int32_t i = 0; i < slots.Count(); i++) {
    if (slots.GetAt(i)->mTableId == table_id) {
      hint = i;
      return slots.GetAt(i);
    }
  }
  return nullptr;
}

void QX_Db::TableUpdate(QX_Status& status, QX_DbTableSlot* table_slot) {
  QX_ASSERT(table_slot->mOffset >= 0);
  if (!status.Ok() || RefuseIfDoomed(status)) return;
  ChangeBegin();
  table_slot->mNeedsWrite = true;
  Touch();
  if (!InCacheScope()) WriteTableSlot(status, table_slot);
  OperationEnd(status);
  ChangeEnd(status);
}

int32_t QX_Db::RecordCount(QX_DbTableSlot* table_slot) {
  QX_MutexLock<QX_Mutex<>> guard(mLock);
  return table_slot->mRecordList->Count();
}

int32_t QX_Db::RecordIdAt(QX_DbTableSlot* table_slot, int32_t position) {
  QX_MutexLock<QX_Mutex<>> guard(mLock);
  const QX_DbSlotOffsetColl* record_list = table_slot->mRecordList.Get();
  return position >= 0 && position < record_list->Count() ? record_list->GetAt(position).mKey : -1;
}

int32_t QX_Db::RecordPosition(QX_DbTableSlot* table_slot, int32_t slot_id) {
  QX_MutexLock<QX_Mutex<>> guard(mLock);
  return table_slot->mRecordList->IndexOf(slot_id);
}

QX_Ref<QX_DbRecordSlot> QX_Db::ReadRecordSlot(QX_Status& status, const QX_DbSlotEntry& entry, ReadUse use) {
  const bool shared = use != ReadUse::kChange;
  if (mChangeDepth == 0) ScopeEnter();
  if (InCacheScope()) {
    QX_DbSlot* cached = CacheSeek(entry.mKey);
    if (cached && cached->IsRecord())
      return QX_Ref<QX_DbRecordSlot>(static_cast<QX_DbRecordSlot*>(cached));
  }
  QX_Ref<QX_DbRecordSlot> kept = mRecordCache.Find(entry.mKey, entry.mValue, shared,
                                                   use == ReadUse::kDecode ? DecodeSlot() : nullptr);
  if (kept.IsSet()) {
    // A slot that the scope may change belongs in the scope's cache.
    if (!shared && InCacheScope()) CacheAdd(status, kept.Get());
    return kept;
  }
  QX_Ref<QX_DbRecordSlot> record_slot(QX_NEW QX_DbRecordSlot(entry.mValue));
  record_slot->mSlotId = entry.mKey;
  SlotRead(status, record_slot.Get(), use == ReadUse::kDecode);
  if (!status.Ok()) return QX_Ref<QX_DbRecordSlot>();
  // A slot in the scope's cache may be handed out to be changed, so the
  // record cache keeps a copy of it.
  mRecordCache.Keep(record_slot, use == ReadUse::kDecode);
  return record_slot;
}

QX_DbRecordSlot* QX_Db::DecodeSlot() {
  // Under the file's lock: a count of one is this object's alone, and no
  // reader can take it meanwhile.
  if (!mDecodeSlot.IsSet() || mDecodeSlot->RefCount() > 1) mDecodeSlot = QX_NEW QX_DbRecordSlot(QXDB_OFFSET_NEW);
  return mDecodeSlot.Get();
}

QX_Ref<QX_DbRecordSlot> QX_Db::RecordReadAt(QX_Status& status, QX_DbTableSlot* table_slot, int32_t position,
                                            ReadUse use) {
  if (!status.Ok()) return QX_Ref<QX_DbRecordSlot>();
  QX_MutexLock<QX_Mutex<>> guard(mLock);
  const QX_DbSlotOffsetColl* record_list = table_slot->mRecordList.Get();
  if (position < 0 || position >= record_list->Count()) {
    FailNoRecordAt(status, table_slot, position);
    return QX_Ref<QX_DbRecordSlot>();
  }
  return ReadRecordSlot(status, record_list->GetAt(position), use);
}

void QX_Db::FailNoRecordAt(QX_Status& status, const QX_DbTableSlot* table_slot, int32_t position) {
  QX_DbFailure::Fail(status, QX_DbFailure::kGone,
                     QXU_Format("Table '%s' has no record at position %ld", table_slot->mName.c_str(),
                                static_cast<long>(position)));
}

QX_Ref<QX_DbRecordSlot> QX_Db::RecordRead(QX_Status& status, QX_DbTableSlot* table_slot, int32_t slot_id,
                                          ReadUse use) {
  if (!status.Ok()) return QX_Ref<QX_DbRecordSlot>();
  QX_MutexLock<QX_Mutex<>> guard(mLock);
  int32_t position = table_slot->mRecordList->IndexOf(slot_id);
  if (position < 0) {
    QX_String text = QXU_Format(
        "Table '%s'\nSlot %d\nnot found!\n\nThis is a *fatal* error\nplease advise tech support\nwith the "
        "circumstances of\nthis error.",
        table_slot->mName.c_str(), slot_id);
    // Logged and failed only: the file's lock is held here, and a box on a
    // device's or a batch's thread would keep every user of the file
    // waiting on a window no one may see. A caller on the user-interface
    // thread shows its own message.
    QXU_Log("%s", text.c_str());
    // Another thread may have removed it, which leaves the file sound; the
    // table tells that apart from an index that names a record the list
    // lacks (QX_DbTable::TellMissing).
    QX_DbFailure::Fail(status, QX_DbFailure::kGone, text);
    return QX_Ref<QX_DbRecordSlot>();
  }
  return RecordReadAt(status, table_slot, position, use);
}

void QX_Db::RecordInsert(QX_Status& status, QX_DbTableSlot* table_slot, QX_DbRecordSlot* record_slot) {
  if (!status.Ok() || RefuseIfDoomed(status)) return;
  ChangeBegin();
  StoreNewSlot(status, record_slot);
  if (status.Ok()) {
    table_slot->mRecordList->Add(QX_DbSlotEntry{record_slot->mSlotId, record_slot->mOffset});
    table_slot->mRecordList->mNeedsWrite = true;
    if (!InCacheScope()) {
      WriteRecordList(status, table_slot);
      WriteTableSlot(status, table_slot);
    }
  }
  OperationEnd(status);
  ChangeEnd(status);
}

void QX_Db::RecordUpdate(QX_Status& status, QX_DbTableSlot* table_slot, QX_DbRecordSlot* record_slot) {
  QX_ASSERT(record_slot->mOffset >= 0);
  if (!status.Ok() || RefuseIfDoomed(status)) return;
  ChangeBegin();
  QX_ASSERT(!InCacheScope() || CacheSeek(record_slot->mSlotId) == record_slot);
  mRecordCache.Forget(record_slot->mSlotId);
  record_slot->mNeedsWrite = true;
  const int32_t before = record_slot->mOffset;
  SlotPlace(status, record_slot);
  if (status.Ok() && !InCacheScope()) SlotWrite(status, record_slot);
  if (status.Ok() && record_slot->mOffset != before) {
    QX_DbSlotOffsetColl* record_list = table_slot->mRecordList.Get();
    QX_DbSlotEntry* entry = record_list->Find(record_slot->mSlotId);
    QX_ASSERT(entry != NULL);
    if (entry) entry->mValue = record_slot->mOffset;
    record_list->mNeedsWrite = true;
    // The list keeps its size, so it stays where it is.
    if (!InCacheScope()) SlotWrite(status, record_list);
  }
  OperationEnd(status);
  ChangeEnd(status);
}

void QX_Db::RecordDelete(QX_Status& status, QX_DbTableSlot* table_slot, QX_DbRecordSlot* record_slot) {
  QX_ASSERT(record_slot->mOffset >= 0);
  if (!status.Ok() || RefuseIfDoomed(status)) return;
  ChangeBegin();
  Touch();
  record_slot->mNeedsWrite = false;
  mRecordCache.Forget(record_slot->mSlotId);
  QX_DbSlotOffsetColl* record_list = table_slot->mRecordList.Get();
  record_list->Remove(record_slot->mSlotId);
  record_list->mNeedsWrite = true;
  if (!InCacheScope()) WriteRecordList(status, table_slot);
  if (status.Ok()) {
    FreeListAdd(record_slot->mAllocSize, record_slot->mOffset);
    if (!InCacheScope()) WriteFreeList(status);
  }
  OperationEnd(status);
  ChangeEnd(status);
}

bool QX_Db::IsInFreeList(int32_t offset) {
  QX_MutexLock<QX_Mutex<>> guard(mLock);
  return mDbHeader.IsSet() && mDbHeader->mFreeList->HasOffset(offset);
}

void QX_Db::OperationEnd(QX_Status& status) {
  if (status.Ok() && InCacheScope() && WriteThrough()) CacheFlush(status, true);
}

void QX_Db::ChangeBegin() {
  mLock.Lock();
  if (mChangeDepth == 0) ScopeEnter();
  if (mChangeDepth++ == 0) mModCountAtBegin = mModCount;
  if (mChangeDepth == 1 && mKeptFor != ThisThread() && mClaim.Owner() == ThisThread()) KeepOpenForScope();
}

bool QX_Db::Enter(QX_Status& status, bool wait) {
  if (!status.Ok()) return false;
  // A thread that holds the lock already entered: no scope claimed the file
  // since.
  if (mLock.HeldHere()) {
    mLock.Lock();
    return true;
  }
  const uint32_t me = ThisThread();
  QX_DbClaim::Entry entry(mClaim, InCacheScope() ? Scopes().serial.Get() : 0);
  for (;;) {
    mLock.Lock();
    entry.Note();
    const uint32_t owner = mClaim.Owner();
    const bool theirs = owner != 0 && owner != me;
    const bool held = theirs && ClaimHoldsChange();
    if (owner == me || (!held && (!wait || entry.Turn()))) {
      if (theirs) ReleaseClaim();
      entry.WentIn();
      return true;
    }
    mLock.Unlock();
    if (!wait) {
      QX_DbClaim::FailBusy(status, GetPath(), "another task is changing it");
      return false;
    }
    if (!entry.Wait(status, held ? owner : 0, GetPath())) return false;
  }
}

void QX_Db::ScopeEnter() {
  const uint32_t me = ThisThread();
  const uint32_t owner = mClaim.Owner();
  if (owner == me) return;
  if (owner != 0) {
    // Only a caller that did not enter finds changes of another scope here;
    // they stay that scope's.
    if (ClaimHoldsChange()) return;
    ReleaseClaim();
  }
  if (!InCacheScope()) return;
  mClaim.Take(me);
  mModCountAtScope = mModCount;
}

bool QX_Db::ClaimHoldsChange() const {
  return mModCount != mModCountAtScope || mScopeFailed || mJournal.IsActive();
}

bool QX_Db::OwnScopeHoldsChanges() {
  QX_MutexLock<QX_Mutex<>> guard(mLock);
  return mClaim.Owner() == ThisThread() && ClaimHoldsChange();
}

void QX_Db::ReleaseClaim() {
  CacheDrop();
  mKeptFor = 0;
  mClaim.End();
}

void QX_Db::KeepOpenForScope() {
  mKeptFor = ThisThread();
  KeptFiles& files = Kept();
  std::lock_guard<QX_Monitor> hold(files.monitor);
  std::vector<QX_Ref<QX_Db>>& kept = files.kept[ThisThread()];
  for (const QX_Ref<QX_Db>& db : kept)
    if (db.Get() == this) return;
  kept.push_back(QX_Ref<QX_Db>(this));
}

void QX_Db::FlushOwnScope(QX_Status& status, bool keep) {
  QX_MutexLock<QX_Mutex<>> guard(mLock);
  if (mClaim.Owner() != ThisThread()) return;
  CacheFlush(status, keep);
  if (!keep) ReleaseClaim();
}

void QX_Db::CopySettled(QX_Status& status, const QX_Path& path, const QX_Path& target) {
  QX_Ref<QX_Db> db;
  {
    QX_PtrArrayT<QX_Db>& list = OpenDatabases();
    QX_MutexLock<QX_PtrArray> guard(list);
    db = FindOpen(path);
    // Not open in this process: while the list is held nothing here opens
    // it.
    if (!db.IsSet()) return CopyFileBytes(status, path, target);
  }
  QX_MutexLock<QX_Mutex<>> guard(db->mLock);
  if (db->mChangeDepth > 0) {
    status.SetDesc(QXU_Format("Database '%s' was not copied: a change of it is under way.", path.c_str()));
    return;
  }
  CopyFileBytes(status, path, target);
  if (!status.Ok() || !db->mJournal.IsActive()) return;
  // A scope wrote part of its work: the copy is rolled back as the file
  // would be after a crash now. What reached the file is saved in the
  // journal before it was written.
  const QX_Path target_journal = QX_DbJournal::PathFor(target);
  CopyFileBytes(status, QX_DbJournal::PathFor(path), target_journal);
  QX_DbJournal::Recover(status, target);
  if (status.Ok()) return;
  QX_Status removed;
  QXU_FileDelete(removed, target_journal);
}

bool QX_Db::InCacheScope() { return Scopes().open.Get() > 0; }

bool QX_Db::WriteThrough() {
  return Scopes().write_through.Get() > 0 && Scopes().no_write_through.Get() == 0;
}

void QX_Db::ScopeOpen(QX_DbCacheUse::Kind kind) {
  ThreadScopes& scopes = Scopes();
  const uint32_t open = scopes.open.Get();
  if (open == 0) scopes.serial.Set(QX_DbClaim::Stamp());
  scopes.open.Set(open + 1);
  if (kind == QX_DbCacheUse::Kind::kWriteThrough) scopes.write_through.Set(scopes.write_through.Get() + 1);
  if (kind == QX_DbCacheUse::Kind::kNoWriteThrough) scopes.no_write_through.Set(scopes.no_write_through.Get() + 1);
}

uint32_t QX_Db::ScopeClose(QX_DbCacheUse::Kind kind) {
  ThreadScopes& scopes = Scopes();
  const uint32_t open = scopes.open.Get();
  QX_ASSERT(open >= 1);
  if (open == 0) return 0;
  if (kind == QX_DbCacheUse::Kind::kWriteThrough) scopes.write_through.Set(scopes.write_through.Get() - 1);
  if (kind == QX_DbCacheUse::Kind::kNoWriteThrough) scopes.no_write_through.Set(scopes.no_write_through.Get() - 1);
  scopes.open.Set(open - 1);
  return open;
}

void QX_Db::ScopeEnd(QX_Status& status, QX_DbCacheUse::Kind kind) {
  const uint32_t open = ScopeClose(kind);
  if (open == 1)
    FlushThreadScope(status, false);
  else if (open > 1 && WriteThrough())
    FlushThreadScope(status, true);
}

void QX_Db::ScopeAbandon(QX_Status& status, QX_DbCacheUse::Kind kind) {
  const uint32_t open = ScopeClose(kind);
  if (open == 0) return;
  QX_ArrayT<QX_Ref<QX_Db>> dbs;
  LiveDatabases(dbs);
  for (int32_t i = 0; i < dbs.Count(); i++) {
    QX_Status db_status;
    dbs.GetAt(i)->AbandonOwnScope(db_status, open > 1);
    status.KeepFirstError(db_status);
  }
  if (open == 1) TakeKept(ThisThread());
}

void QX_Db::AbandonOwnScope(QX_Status& status, bool nested) {
  QX_MutexLock<QX_Mutex<>> guard(mLock);
  if (mClaim.Owner() != ThisThread()) return;
  // A file the scope only read ends as at the scope's end.
  if (!ClaimHoldsChange()) {
    CacheFlush(status, false);
    return ReleaseClaim();
  }
  Abandon(status);
  if (!nested) return ReleaseClaim();
  // The outer scopes' work on the file went with it: the file stays theirs,
  // their later changes of it are not written, and their end fails.
  mScopeFailed = true;
  mScopeDoomed = true;
}

void QX_Db::FlushThreadScope(QX_Status& status, bool keep) {
  QX_ArrayT<QX_Ref<QX_Db>> dbs;
  LiveDatabases(dbs);
  // Each file's change stands alone: one failure does not keep the others
  // from reaching the disk, and no cache may outlive the scope. The status
  // names every file that failed.
  for (int32_t i = 0; i < dbs.Count(); i++) {
    QX_Status db_status;
    dbs.GetAt(i)->FlushOwnScope(db_status, keep);
    if (db_status.Ok()) continue;
    QXU_Log("*** %s ***", db_status.Description().c_str());
    if (status.Ok())
      status = db_status;
    else
      status.SetDesc(status.Description() + " " + db_status.Description());
  }
  // The files the scope changed are let go once none of its work is left.
  if (!keep) TakeKept(ThisThread());
}

void QX_Db::ChangeEnd(QX_Status& status) {
  QX_ASSERT(mChangeDepth > 0);
  if (--mChangeDepth == 0) {
    const bool altered = mModCount != mModCountAtBegin;
    if (status.Ok()) {
      if (!InCacheScope()) Commit(status);
    } else if (altered) {
      // Memory and perhaps the file hold part of the change.
      if (InCacheScope())
        mScopeFailed = true;
      else
        Abandon(status);
    }
  }
  mLock.Unlock();
}

void QX_Db::Commit(QX_Status& status) {
  if (mScopeFailed && status.Ok())
    status.SetDesc(mScopeDoomed ? RolledBackText(GetPath())
                                : QXU_Format("Changes to database '%s' were discarded because an operation inside "
                                             "the cache-use scope failed.",
                                             GetPath().c_str()));
  WriteHeader(status);
  // Only a change that wrote moves the stamp: taking it after one that did
  // not would pass over another process's change made meanwhile.
  const bool wrote = mJournal.IsActive();
  if (status.Ok() && wrote) {
    if (!mFile.Flush())
      status.SetDesc(QXU_Format("Writing the changes to database '%s' failed.", GetPath().c_str()));
    QX_DbJournal::SyncFile(status, mFile.GetPath());
    mJournal.Finish(status);
  }
  mOriginals.Free();
  mCommitWrote = false;
  if (!status.Ok()) return Abandon(status);
  mFreedInChange.clear();
  mFreedSizes.clear();
  mCommitWrote = wrote;
  if (wrote) TakeStamp();
}

void QX_Db::Abandon(QX_Status& status) {
  CacheDrop();
  mFreedInChange.clear();
  mFreedSizes.clear();
  mScopeFailed = false;
  mScopeDoomed = false;
  mJournal.Close();
  mOriginals.Free();
  if (!mFile.IsOpen()) return;
  mFile.Close();
  QX_Status restored;
  const QX_Path path = mFile.GetPath();
  QX_DbJournal::Recover(restored, path);
  if (restored.Ok() && QXU_FileExists(path)) {
    mFile.Open(restored, path, mReadOnly ? "rb" : "r+b");
    mDbHeader = nullptr;
    ReadStructure(restored);
  }
  if (restored.Ok()) return;
  QXU_Log("*** Database '%s' could not be restored: %s ***", path.c_str(), restored.Description().c_str());
  status.KeepFirstError(restored);
}

void QX_Db::CacheRemoveAt(int32_t idx) {
  QX_DbSlot* slot = mSlotCache.GetAt(idx);
  mSlotCache.RemoveAt(idx);
  QX_DbSlot** indexed = CacheIndexed(slot->mSlotId);
  if (indexed && *indexed == slot) {
    mSlotCacheIndex.Erase(slot->mSlotId);
    mSlotCacheOthers.erase(slot->mSlotId);
  }
  slot->Release();
}

QX_DbSlot** QX_Db::CacheIndexed(int32_t slot_id) {
  if (QX_DbSlot** paged = mSlotCacheIndex.Find(slot_id)) return paged;
  if (mSlotCacheOthers.empty()) return nullptr;
  const auto other = mSlotCacheOthers.find(slot_id);
  return other == mSlotCacheOthers.end() ? nullptr : &other->second;
}

void QX_Db::CacheDrop() {
  while (mSlotCache.Count() > 0) CacheRemoveAt(mSlotCache.Count() - 1);
  mSlotCacheIndex.Clear();
}

void QX_Db::CacheAdd(QX_Status& status, QX_DbSlot* slot) {
  QX_ASSERT(InCacheScope());
  CacheInsert(status, slot);
}

void QX_Db::CacheInsert(QX_Status& status, QX_DbSlot* slot) {
  QX_MutexLock<QX_Mutex<>> guard(mLock);
  QX_ASSERT(!CacheIndexed(slot->mSlotId));
  slot->AddRef();
  mSlotCache.Add(slot);
  if (QX_DbSlot** paged = mSlotCacheIndex.Put(slot->mSlotId))
    *paged = slot;
  else
    mSlotCacheOthers[slot->mSlotId] = slot;
  CacheEvict(status);
}

void QX_Db::CacheEvict(QX_Status& status) {
  // The newest slot stays; slots that something else still holds stay too.
  for (int32_t idx = 0; mSlotCache.Count() > kSlotCacheLimit && idx < mSlotCache.Count() - 1;) {
    QX_DbSlot* slot = mSlotCache.GetAt(idx);
    if (slot->RefCount() > 1) {
      idx++;
      continue;
    }
    if (slot->mNeedsWrite) {
      SlotWrite(status, slot);
      if (!status.Ok()) return;
    }
    CacheRemoveAt(idx);
  }
}

QX_DbSlot* QX_Db::CacheSeek(int32_t slot_id) {
  QX_MutexLock<QX_Mutex<>> guard(mLock);
  // A scope that only reads has nothing here; asked at every read.
  if (mSlotCache.Count() == 0) return nullptr;
  QX_DbSlot** indexed = CacheIndexed(slot_id);
  if (!indexed) return nullptr;
  QX_DbSlot* slot = *indexed;
  // Most recently used last; the slot is usually near that end.
  for (int32_t i = mSlotCache.Count() - 1; i >= 0; i--) {
    if (mSlotCache.GetAt(i) != slot) continue;
    if (i != mSlotCache.Count() - 1) {
      mSlotCache.RemoveAt(i);
      mSlotCache.Add(slot);
    }
    break;
  }
  return slot;
}

void QX_Db::CacheFlush(QX_Status& status, bool keep) {
  QX_MutexLock<QX_Mutex<>> guard(mLock);
  // A scope whose change failed is rolled back, not written.
  if (mSlotCache.Count() > 0 && mDbHeader.IsSet() && !mScopeFailed) {
    // Records first, then the lists that point to them, then the table
    // slots, the table list, the free list and the header.
    for (int32_t i = mSlotCache.Count() - 1; i >= 0 && status.Ok(); i--) {
      QX_DbSlot* slot = mSlotCache.GetAt(i);
      if (!slot->IsRecord()) continue;
      if (slot->mNeedsWrite) SlotWrite(status, slot);
      if (status.Ok() && !keep) CacheRemoveAt(i);
    }
    QX_PtrArrayT<QX_DbTableSlot>& table_slots = mDbHeader->mTableSlots;
    for (int32_t i = 0; i < table_slots.Count() && status.Ok(); i++) {
      QX_DbTableSlot* table_slot = table_slots.GetAt(i);
      if (table_slot->mRecordList->mNeedsWrite && mSlotCache.Find(table_slot) < 0) CacheInsert(status, table_slot);
    }
    for (int32_t i = mSlotCache.Count() - 1; i >= 0 && status.Ok(); i--) {
      QX_DbSlot* slot = mSlotCache.GetAt(i);
      if (!slot->IsType(QX_DbTableSlot::GetStaticType())) continue;
      QX_DbTableSlot* table_slot = static_cast<QX_DbTableSlot*>(slot);
      WriteRecordList(status, table_slot);
      PlaceTableSlot(status, table_slot);
      if (status.Ok() && table_slot->mNeedsWrite) SlotWrite(status, table_slot);
      if (status.Ok() && !keep) CacheRemoveAt(i);
    }
    WriteTableList(status);
    WriteFreeList(status);
    WriteHeader(status);
    if (status.Ok() && !keep) {
      for (int32_t i = 0; i < mSlotCache.Count(); i++) {
        QX_DbSlot* slot = mSlotCache.GetAt(i);
        QX_ASSERT(slot->IsType(QX_DbHeaderSlot::GetStaticType()) || slot->IsCollection());
      }
      CacheDrop();
    }
  }
  if (!keep)
    Commit(status);
  else if (!status.Ok())
    mScopeFailed = true;
}

void QX_Db::CommitDeferred(QX_Status& status) {
  if (!status.Ok() || !InCacheScope()) return;
  // A doomed file stays the outer scope's, doomed, until that scope ends.
  if (RefuseIfDoomed(status)) return;
  FlushOwnScope(status, false);
}

bool QX_Db::RefuseIfDoomed(QX_Status& status) {
  QX_MutexLock<QX_Mutex<>> guard(mLock);
  if (!mScopeDoomed || mClaim.Owner() != ThisThread()) return false;
  QX_DbFailure::Fail(status, QX_DbFailure::kRolledBack, RolledBackText(GetPath()));
  return true;
}
