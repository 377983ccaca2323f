// One open database file: its whole structure (header, table slots, record
// lists, free list) in memory, record slots read on demand, every new or
// resized slot placed in the file, and freed space reused. All open files of
// the process are in one list, so that tables share one object per file.
//
// Every top-level change is atomic on disk: a table operation, or all the
// work of a cache-use scope. The first write of a change starts a rollback
// journal beside the file (QX_DbJournal); the change ends by writing the
// header, flushing the file to disk and removing the journal. A change that
// fails is rolled back at once; one that a crash interrupts is rolled back
// when the file is next opened.
//
// The threads of the program share one object per file: its lock guards the
// slot buffer, the cache and the structure, and a table holds it across a
// whole insert, update or delete with its index rows. While a thread's
// cache-use scope holds changes of the file, the file is that scope's alone:
// another thread that needs it (to read, change or read its structure) waits
// in Enter until the scope ends, so that nothing reads, mixes with or writes
// over work the scope may still roll back.
#pragma once
#include "QX_ArrayT.h"
#include "QX_Buffer.h"
#include "QX_DbCacheUse.h"
#include "QX_DbClaim.h"
#include "QX_DbDamagedFiles.h"
#include "QX_DbHeaderSlot.h"
#include "QX_DbJournal.h"
#include "QX_DbReadWindow.h"
#include "QX_DbRecordCache.h"
#include "QX_DbRecordSlot.h"
#include "QX_File.h"
#include "QX_IdPages.h"
#include "QX_Mutex.h"
#include "QX_PtrArrayT.h"
#include "QX_Ref.h"

#include <atomic>
#include <unordered_map>
#include <unordered_set>

class QX_DbTableSlot;
class QX_Status;

class QX_Db : public QX_Object {
 public:
  // Slots kept per database while a cache-use scope is open.
  static const int32_t kSlotCacheLimit = 500;
  // The most original bytes read for the journal at once: a change of large
  // index rows saves them a piece at a time, so that neither they nor their
  // journal records are all in memory together.
  static constexpr int32_t kJournalPiece = 256 << 10;

  QX_Db();
  ~QX_Db() override;
  QX_Db(const QX_Db&) = delete;
  QX_Db& operator=(const QX_Db&) = delete;

  void Open(QX_Status& status, const QX_Path& path, bool create);
  // Opens an existing file for reading only, as a check that must change
  // nothing needs: no recovery (a journal left over fails the open) and no
  // journal; every write fails the status before anything reaches the disk.
  void OpenReadOnly(QX_Status& status, const QX_Path& path);
  void ReadStructure(QX_Status& status);
  // Another process (the desktop conduit, a second copy of the program) may
  // change the file between two operations of this one. When the file's
  // size, last write time or header differ from what this object last read
  // or wrote, everything kept in memory is dropped and the structure read
  // again (a change the other process left interrupted is rolled back
  // first; one still running fails the status). Not while a change of this
  // process is under way; inside a cache-use scope only at the scope's
  // first use of the file, so a scope reads one state of the file.
  void RefreshIfChanged(QX_Status& status);
  static void ReadStructureAll(QX_Status& status);
  // The open database of that path (compared without regard to case).
  static QX_Ref<QX_Db> FindOpen(const QX_Path& path);
  // The open database of the path, else the file opened (made when create
  // and missing). Every table of the path shares it, so holding it across a
  // walk of many tables reads the file's structure once, not once a table.
  // Threads that open one file at once get one object: two would each take
  // the other's changes for another process's and claim nothing between
  // them.
  static QX_Ref<QX_Db> OpenShared(QX_Status& status, const QX_Path& path, bool create);
  // As OpenShared, but a file not open yet is opened for reading only
  // (OpenReadOnly).
  static QX_Ref<QX_Db> OpenSharedReadOnly(QX_Status& status, const QX_Path& path);
  // Copies the file to target as its last finished change left it (a
  // backup), without waiting for a cache-use scope that holds changes of it:
  // under the file's lock, the file and the journal of the change under way
  // are copied and the copy rolled back, so that it holds none of the
  // scope's work, whatever the scope wrote so far. A file not open here is
  // copied while no object of it can be opened or closed.
  static void CopySettled(QX_Status& status, const QX_Path& path, const QX_Path& target);
  QX_DbHeaderSlot* DbHeader() const { return mDbHeader.Get(); }
  QX_String GetPath() const { return mFile.GetPath().GetString(); }
  bool IsOpen() const { return mFile.IsOpen(); }
  // The file was found damaged: every later write fails with the text, also
  // after the file is opened again in this process, for as long as the file
  // stays as it is now.
  void RefuseWrites(const QX_String& text);
  // Counts the readings of the structure: what tables keep in memory from
  // the file is good only while it stays the same.
  uint32_t Generation() const { return mGeneration.load(std::memory_order_acquire); }

  // Inside a scope the slot joins the scope's cache, unless its reader
  // decodes it at once (the record cache keeps it instead).
  void SlotRead(QX_Status& status, QX_DbSlot* slot, bool decode_only = false);
  void SlotWrite(QX_Status& status, QX_DbSlot* slot);
  void SlotPlace(QX_Status& status, QX_DbSlot* slot);

  void TableCreate(QX_Status& status, QX_DbTableSlot* table_slot);
  QX_DbTableSlot* TableSlotFind(int32_t table_id, int32_t& hint);
  void TableUpdate(QX_Status& status, QX_DbTableSlot* table_slot);

  int32_t RecordCount(QX_DbTableSlot* table_slot);
  // The slot id of the record-list entry at a position, -1 outside the list.
  int32_t RecordIdAt(QX_DbTableSlot* table_slot, int32_t position);
  // The position of the entry with the slot id, else -1.
  int32_t RecordPosition(QX_DbTableSlot* table_slot, int32_t slot_id);
  // What the reader of a record slot does with it. kChange: it gets one of
  // its own. kRead: it only reads it, which may then be the object the
  // record cache keeps. kDecode: it only reads it at once and lets it go; a
  // slot read from the file then stays out of a scope's slot cache, and the
  // record cache keeps that object itself, not a copy.
  enum class ReadUse { kChange, kRead, kDecode };
  QX_Ref<QX_DbRecordSlot> RecordReadAt(QX_Status& status, QX_DbTableSlot* table_slot, int32_t position,
                                       ReadUse use = ReadUse::kChange);
  QX_Ref<QX_DbRecordSlot> RecordRead(QX_Status& status, QX_DbTableSlot* table_slot, int32_t slot_id,
                                     ReadUse use = ReadUse::kChange);
  // Fails the status: the table has no record at the position (any more).
  static void FailNoRecordAt(QX_Status& status, const QX_DbTableSlot* table_slot, int32_t position);
  void RecordInsert(QX_Status& status, QX_DbTableSlot* table_slot, QX_DbRecordSlot* record_slot);
  void RecordUpdate(QX_Status& status, QX_DbTableSlot* table_slot, QX_DbRecordSlot* record_slot);
  void RecordDelete(QX_Status& status, QX_DbTableSlot* table_slot, QX_DbRecordSlot* record_slot);
  bool IsInFreeList(int32_t offset);
  // A free region over the header, a listed slot, a record or another free
  // region (QX_DbHeaderSlot::FreeRegionOverSlot), records taken at the size
  // their frames on disk give.
  bool FreeRegionOverSlot(int32_t& offset, int32_t& table_id);
  // Free-list entries looked at by searches for a region to reuse, since
  // the file was opened: what a long change's placements cost.
  uint64_t FreeRegionProbes() const { return mFreeRegionProbes; }

  // A top-level change: every write between the outermost ChangeBegin and
  // its ChangeEnd reaches the disk together or not at all. ChangeBegin takes
  // the database's lock, ChangeEnd releases it. Inside a cache-use scope the
  // change lasts until the scope's flush; a change that failed after it
  // altered the database makes that flush fail and roll back.
  void ChangeBegin();
  void ChangeEnd(QX_Status& status);
  // Takes the file's lock for the calling thread's work on the file, which
  // Unlock ends. While another thread's cache-use scope holds changes of the
  // file, or threads ahead of the caller keep it out (those that came
  // earlier and wait; for a scope, those whose operation took its place
  // before the scope began), the caller first waits its turn as QX_DbClaim
  // says (bounded; not at all without wait, which then waits for no one);
  // then it fails the status busy. A scope that only read the file lets it
  // go instead. False, the lock not held, on failure.
  bool Enter(QX_Status& status, bool wait = true);
  void Unlock() { mLock.Unlock(); }

  // Slot cache (used while a cache-use scope is open).
  void CacheAdd(QX_Status& status, QX_DbSlot* slot);
  QX_DbSlot* CacheSeek(int32_t slot_id);
  void CacheFlush(QX_Status& status, bool keep);
  // A scope of the calling thread opens or ends (QX_DbCacheUse only); the
  // thread's outermost scope writes what the thread deferred.
  static void ScopeOpen(QX_DbCacheUse::Kind kind);
  static void ScopeEnd(QX_Status& status, QX_DbCacheUse::Kind kind);
  // Ends the scope rolling back every file the thread's scope holds
  // changes of (QX_DbCacheUse::Abandon).
  static void ScopeAbandon(QX_Status& status, QX_DbCacheUse::Kind kind);
  // Inside a cache-use scope: writes this file's deferred changes and makes
  // them durable now, as one change of their own, while the scope goes on
  // deferring what follows (a crash before the scope ends then rolls back
  // only that). For a change another system is told about, so that the
  // file never forgets what the other side keeps. Nothing to do outside a
  // scope, where every change is durable when it ends.
  void CommitDeferred(QX_Status& status);
  int32_t CacheCount() const { return mSlotCache.Count(); }
  // Whether the calling thread holds a cache-use scope, and one that writes
  // through.
  static bool InCacheScope();
  static bool WriteThrough();
  // Whether the calling thread's cache-use scope holds changes of this file
  // that its end has still to store: the file's bytes do not show them as
  // the scope sees them yet.
  bool OwnScopeHoldsChanges();

  static int32_t OpenCount();
  // The slots cached over all open databases and how many of them are
  // dirty, read without locks (for the report at the end of the program).
  static void CacheStats(int32_t& cached, int32_t& dirty);

 private:
  // Under the lock, as the calling thread starts to work on the file: a
  // thread in a scope claims the file (its cache and changes are then the
  // scope's until the scope ends); a claim of another scope that read but
  // did not change the file is let go. Enter has already waited out a claim
  // that holds changes; a caller that did not enter finds it kept.
  void ScopeEnter();
  // Fails a change of the file with the rolled-back text while the calling
  // thread's scope is doomed: it would not be stored, so it must not
  // report success.
  bool RefuseIfDoomed(QX_Status& status);
  // Whether the claiming scope changed the file (or failed a change of it).
  bool ClaimHoldsChange() const;
  // Ends the claim: the cache goes (it holds no change by then) and the
  // threads that wait for the file look again.
  void ReleaseClaim();
  // The calling thread's scope changes the file: it stays open until the
  // scope ends, so that no other thread's closing of it writes the work the
  // scope may still roll back.
  void KeepOpenForScope();
  // The deferred changes of the calling thread's scope: written (keep: the
  // cache stays, the change goes on) or written, ended and the file let go.
  void FlushOwnScope(QX_Status& status, bool keep);
  static void FlushThreadScope(QX_Status& status, bool keep);
  // Counts one scope of the thread less; the number open before, 0 when
  // none was.
  static uint32_t ScopeClose(QX_DbCacheUse::Kind kind);
  // When the calling thread's scope holds the file's change: rolls it back.
  // Nested: the file stays the outer scope's, whose later changes of it are
  // not written and whose end fails.
  void AbandonOwnScope(QX_Status& status, bool nested);
  // The bounded checks of a frame read from the file; a failure text or an
  // empty one.
  QX_String CheckFrame(const QX_DbSlot& frame, int32_t offset) const;
  void FailDamaged(QX_Status& status, int32_t offset, const char* what) const;
  // The header's words against what the file lists: the end offset only
  // grows and slot ids are never reused, so an end offset before a listed
  // slot's end or past the file, or a next slot id not above every listed
  // id, is damage that the next insert would write over.
  void CheckHeaderWords(QX_Status& status);
  // The allocated size the frame of the slot at the offset gives; one grain
  // when the frame cannot be read or is unsound (the check reports it).
  int32_t FrameAllocation(int32_t offset);
  // What RefreshIfChanged compares: taken after reading the structure and
  // after each change this process made.
  void TakeStamp();
  QX_DbDamagedFiles::State StampState() const;
  bool ChangedSinceStamp();
  // Writes bytes of the file, saving what they overwrite in the journal.
  void FileWrite(QX_Status& status, int32_t offset, const uint8_t* data, int32_t length);
  // Empties mOriginals with room for this many bytes (at most what a batch
  // of JournalDirtyRecords takes).
  bool RoomForOriginals(QX_Status& status, int64_t bytes);
  // Reads a region's original bytes into the room after those mOriginals
  // holds (its length grows by them), zero past the file's end.
  bool ReadOriginals(QX_Status& status, int32_t offset, int32_t length, uint8_t*& bytes);
  // Saves the file's bytes of a region in the journal.
  void JournalRegion(QX_Status& status, int64_t from, int32_t count, bool flush);
  // A write over old bytes saves the regions of every dirty record slot in
  // the cache with its own, under one flush of the journal: each of them is
  // written later in the same change (when it is evicted or at the scope's
  // flush), and would otherwise cost a flush of its own. Saving a region the
  // change ends up not writing is harmless: recovery writes back the bytes it
  // already holds. They are read in offset order, close ones together, and go
  // to the journal a piece's worth (kJournalPiece) per write.
  void JournalDirtyRecords(QX_Status& status);
  bool FileRead(QX_Status& status, int32_t offset, uint8_t* data, int32_t length, int32_t& read);
  void FailNotOpen(QX_Status& status) const;
  // Each writes its slot when it is dirty, placing it first; a move is
  // recorded where the slot is listed.
  void WriteHeader(QX_Status& status);
  // Places and writes a dirty slot; true when it moved.
  bool PlaceAndWrite(QX_Status& status, QX_DbSlot* slot);
  void WriteTableList(QX_Status& status);
  void WriteFreeList(QX_Status& status);
  void WriteRecordList(QX_Status& status, QX_DbTableSlot* table_slot);
  void PlaceTableSlot(QX_Status& status, QX_DbTableSlot* table_slot);
  void WriteTableSlot(QX_Status& status, QX_DbTableSlot* table_slot);
  // Dirty, placed and, outside a scope, written; inside one it is cached.
  void StoreNewSlot(QX_Status& status, QX_DbSlot* slot);
  // Ends the change on disk: header, flush, journal removed; on failure the
  // change is rolled back.
  void Commit(QX_Status& status);
  // Rolls the running change back: the journal undoes what reached the
  // file, and the structure is read again. A failure to restore the file
  // fails the status (when it is not failed already).
  void Abandon(QX_Status& status);
  void Touch() { mModCount++; }
  // CacheAdd without its precondition: the flush at the end of a scope
  // also caches table slots.
  void CacheInsert(QX_Status& status, QX_DbSlot* slot);
  void CacheRemoveAt(int32_t idx);
  // Where the index keeps the cached slot with the id, null when none is.
  QX_DbSlot** CacheIndexed(int32_t slot_id);
  void CacheDrop();
  void CacheEvict(QX_Status& status);
  // After a record or table operation: the write-through of kind-1 scopes.
  void OperationEnd(QX_Status& status);
  void FreeListAdd(int32_t size, int32_t offset);
  bool TakeFreeRegion(int32_t size, int32_t& offset);
  QX_Ref<QX_DbRecordSlot> ReadRecordSlot(QX_Status& status, const QX_DbSlotEntry& entry, ReadUse use);
  // The slot a record the record cache keeps as its bytes is read into for
  // a reader that decodes it at once (ReadUse::kDecode): one per file,
  // made anew only while an earlier reader still holds it.
  QX_DbRecordSlot* DecodeSlot();
  // Counted references to the open databases that are not being destroyed.
  static void LiveDatabases(QX_ArrayT<QX_Ref<QX_Db>>& dbs);
  // The open database of the path, else a new object opened for reading
  // only or as Open does.
  static QX_Ref<QX_Db> OpenSharedAs(QX_Status& status, const QX_Path& path, bool create, bool read_only);

  QX_Buffer mBuffer;
  // The original bytes read for the journal, kept from one save to the next
  // while a change lasts: a long scope saves its dirty records every few
  // hundred, and fresh blocks of this size cost a page fault per page.
  QX_Buffer mOriginals;
  QX_File mFile;
  // Slot reads only: the stamp and the journal read the file itself.
  QX_DbReadWindow mReadWindow;
  QX_Ref<QX_DbHeaderSlot> mDbHeader;
  bool mNotify;
  QX_PtrArrayT<QX_DbSlot> mSlotCache;
  // The cached slots by slot id: a binary search over index rows asks the
  // cache for a record at every probe, and most of those records are not
  // cached, which a walk over the whole cache would take long to tell.
  QX_IdPages<QX_DbSlot*> mSlotCacheIndex;
  // Cached slots whose ids the pages hold no place for.
  std::unordered_map<int32_t, QX_DbSlot*> mSlotCacheOthers;
  QX_Mutex<> mLock;
  int64_t mFileLength;
  QX_DbJournal mJournal;
  int32_t mChangeDepth;
  uint32_t mModCount;
  uint32_t mModCountAtBegin;
  // A change inside the running scope failed after it altered the database,
  // or a scope inside it was abandoned (doomed): the scope's end rolls back.
  bool mScopeFailed;
  bool mScopeDoomed = false;
  // The last Commit wrote to the file and succeeded.
  bool mCommitWrote = false;
  bool mReadOnly;
  // Set when the structure read shows damage that reading survives but a
  // change would spread: every write fails with it.
  QX_String mWriteRefusal;
  // Regions freed by the running change, not reused before it ends: their
  // offsets, and how many of each size, so that a search for a region of a
  // size that only this change freed ends at once instead of walking them.
  std::unordered_set<int32_t> mFreedInChange;
  std::unordered_map<int32_t, int32_t> mFreedSizes;
  uint64_t mFreeRegionProbes = 0;
  std::atomic<uint32_t> mGeneration{0};
  QX_DbRecordCache mRecordCache;
  QX_Ref<QX_DbRecordSlot> mDecodeSlot;
  int64_t mStampSize = -1;
  uint64_t mStampTime = 0;
  uint8_t mStampHeader[240];
  int32_t mStampHeaderLength = 0;
  uint32_t mStampScope = 0;
  // The scope that claims the file (its cache holds that scope's slots and
  // changes), and the threads that wait for it.
  QX_DbClaim mClaim;
  // The change count when that scope took the file.
  uint32_t mModCountAtScope = 0;
  // The thread whose scope keeps the file open, so that a change need not
  // ask again (under the lock).
  uint32_t mKeptFor = 0;
};
