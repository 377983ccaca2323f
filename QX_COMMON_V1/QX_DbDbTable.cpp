/*
 * Carries the record and index-row operations of one table over to the shared database file that
 * holds it. An operation attaches first: it enters the file's lock, refreshes the file if it
 * changed and finds the table's slot, or borrows all that from a hold the thread already has.
 * Changes nest a file change inside such a hold, so a record and its index rows are written under
 * one lock. A failure that may leave the file unsound drops the file reference, after which calls
 * fail until Open sets it again.
 */
#include "QX_DbDbTable.h"

#include "QX_Assert.h"
#include "QX_DbDbTableCreate.h"
#include "QX_DbFailure.h"
#include "QX_DbTableSlot.h"
#include "QX_Record.h"
#include "QX_SchemaTable.h"
#include "QX_Status.h"

#include <cstring>
#include <utility>

// Hands out a counted reference taken under the guard, so the file outlives the call even when
// another thread runs Release meanwhile.
QX_Ref<QX_Db> QX_DbDbTable::Db() {
  QX_MutexLock<QX_Mutex<>> guard(mDbGuard);
  return mDb;
}

QX_DbTableSlot* QX_DbDbTable::TableSlot() {
  QX_Ref<QX_Db> db = Db();
  return db.IsSet() ? db->TableSlotFind(mTableId, mTableSlotIdx) : nullptr;
}

uint32_t QX_DbDbTable::StructureGeneration() {
  // Asked at every probe of an index search: read by the hold, or under the
  // guard without taking a reference.
  Attached held;
  if (AttachedByHold(held)) return mHeldGeneration;
  QX_MutexLock<QX_Mutex<>> guard(mDbGuard);
  return mDb.IsSet() ? mDb->Generation() : 0;
}

// The holder test must come first: the held fields are plain members that belong to the holding
// thread, and a thread finds its own id here only if it stored it itself. A changed generation
// turns the shortcut down, as the remembered slot pointer may be out of date. On success the
// pointers are borrowed from the hold and no lock is taken, so they must not be used past HoldEnd.
bool QX_DbDbTable::AttachedByHold(Attached& attached) {
  if (mHolder.load(std::memory_order_relaxed) != GetCurrentThreadId() || !mHeldSlot ||
      mHeldDb->Generation() != mHeldGeneration)
    return false;
  attached.db = mHeldDb.Get();
  attached.table_slot = mHeldSlot;
  return true;
}

bool QX_DbDbTable::Attach(QX_Status& status, Attached& attached) {
  if (!status.Ok()) return false;
  return AttachedByHold(attached) || AttachTo(status, Db(), attached);
}

// The order matters: the lock comes first, then the refresh, and the slot is looked up last
// because a refresh may replace what an earlier lookup found.
bool QX_DbDbTable::AttachTo(QX_Status& status, QX_Ref<QX_Db> db, Attached& attached) {
  attached.keep = std::move(db);
  attached.db = attached.keep.Get();
  attached.table_slot = nullptr;
  if (attached.db) {
    // A file busy with another thread's scope fails this operation only:
    // the table stays open.
    if (!attached.db->Enter(status)) return false;
    // Set before the refresh, which can fail: from here on the attach has a lock to give back.
    attached.locked = true;
    attached.db->RefreshIfChanged(status);
    attached.table_slot = status.Ok() ? attached.db->TableSlotFind(mTableId, mTableSlotIdx) : nullptr;
  }
  if (!status.Ok()) {
    CheckStatus(status);
    return false;
  }
  if (attached.table_slot) return true;
  // Reached with a good status when the file reference is gone or the file has no slot for this
  // table, so the failure has to be set here.
  status.SetDesc(QXU_Format("Table '%s' is not open; an earlier failure closed it.",
                            mSchemaTable ? mSchemaTable->Name().c_str() : ""));
  return false;
}

// Keeps the file's lock across several calls of one thread. Holds nest by count, and each true
// result needs one HoldEnd; after false there is nothing to end.
bool QX_DbDbTable::HoldBegin(QX_Status& status) {
  if (!status.Ok()) return false;
  Attached attached;
  if (mHolder.load(std::memory_order_relaxed) == GetCurrentThreadId()) {
    // Fails as any other attach once a failure closed the table.
    if (!Attach(status, attached)) return false;
    mHoldDepth++;
    return true;
  }
  if (!AttachTo(status, Db(), attached)) return false;
  // The attach's hold of the lock becomes the hold's, let go by HoldEnd.
  attached.locked = false;
  mHeldDb = std::move(attached.keep);
  mHeldSlot = attached.table_slot;
  mHeldGeneration = attached.db->Generation();
  mHoldDepth = 1;
  // Stored last, once the fields it vouches for are filled in.
  mHolder.store(GetCurrentThreadId(), std::memory_order_relaxed);
  return true;
}

// With two nested holds the first call takes the depth from 2 to 1 and returns; the second lets
// go. The fields are cleared before the unlock, since the next thread may fill them as soon as it
// has the lock. The local reference keeps the file alive through Unlock.
void QX_DbDbTable::HoldEnd() {
  QX_ASSERT(mHoldDepth > 0 && mHolder.load(std::memory_order_relaxed) == GetCurrentThreadId());
  if (--mHoldDepth > 0) return;
  mHolder.store(0, std::memory_order_relaxed);
  QX_Ref<QX_Db> db = std::move(mHeldDb);
  mHeldSlot = nullptr;
  db->Unlock();
}

bool QX_DbDbTable::CheckStatus(QX_Status& status) {
  if (status.Ok()) return true;
  // A busy file, or a record another thread removed, is this call's failure
  // only: the threads that share the table go on with it.
  if (!QX_DbFailure::LeavesFileSound(status)) Release();
  return false;
}

// Clears the held slot but leaves mHeldDb, which HoldEnd still needs to unlock the file.
void QX_DbDbTable::Release() {
  // The holder's later calls attach as any other's: and so fail.
  if (mHolder.load(std::memory_order_relaxed) == GetCurrentThreadId()) mHeldSlot = nullptr;
  QX_MutexLock<QX_Mutex<>> guard(mDbGuard);
  mDb = nullptr;
}

// The type is tested before the cast, which checks nothing itself. A table that Release detached
// matches nothing.
bool QX_DbDbTable::Matches(QX_TableCreate* table_create) {
  if (!table_create->IsType(QX_DbDbTableCreate::GetStaticType())) return false;
  QX_Ref<QX_Db> db = Db();
  return db.IsSet() && table_create->SchemaTable() == mSchemaTable &&
         QX_Path(db->GetPath()) == static_cast<QX_DbDbTableCreate*>(table_create)->Path();
}

void QX_DbDbTable::Open(QX_Status& status, QX_TableCreate* table_create) {
  QX_ASSERT(table_create->IsType(QX_DbDbTableCreate::GetStaticType()));
  if (!status.Ok() || !table_create->IsType(QX_DbDbTableCreate::GetStaticType())) return;
  QX_DbDbTableCreate* params = static_cast<QX_DbDbTableCreate*>(table_create);
  QX_Ref<QX_Db> db = QX_Db::OpenShared(status, params->Path(), params->Create());
  if (!status.Ok()) return;
  {
    QX_MutexLock<QX_Mutex<>> guard(mDbGuard);
    // Set before the lookup below, as TableSlot reaches the file through this member.
    mDb = db;
  }
  mTableId = mSchemaTable->Id();
  // A table that is there takes nothing of the file.
  if (TableSlot()) return;
  // A new table slot and its index rows are one change. The open-table list
  // is held here, which a scope that holds the file's changes may need to
  // end: the table is then not made now rather than waited for.
  if (!db->Enter(status, false)) {
    // Not made, the table must not match: the next open tries again.
    Release();
    return;
  }
  db->ChangeBegin();
  bool created = false;
  // Looked up again under the lock: another thread may have made the table since the first look.
  if (!TableSlot()) {
    QX_Ref<QX_DbTableSlot> table_slot(QX_NEW QX_DbTableSlot(QXDB_OFFSET_NEW));
    table_slot->mTableId = mTableId;
    table_slot->mName = mSchemaTable->Name();
    db->TableCreate(status, table_slot.Get());
    created = status.Ok();
  }
  // Also runs for a table found by the second look, then with created false.
  if (status.Ok()) CreateIndexRows(status, created);
  // This may drop mDb; the local reference still serves the ChangeEnd and Unlock that follow.
  CheckStatus(status);
  db->ChangeEnd(status);
  db->Unlock();
}

// Stores the encoded record first, then gives it the slot's id, then enters it in the indexes. A
// failed step skips the later ones, but the change is ended in either case so that begins and ends
// stay paired.
void QX_DbDbTable::Insert(QX_Status& status, QX_Record* record) {
  QX_ASSERT(record != NULL);
  if (!record || !ChangeBegin(status)) return;
  EnsureFields(record);
  QX_Ref<QX_DbRecordSlot> record_slot(QX_NEW QX_DbRecordSlot(QXDB_OFFSET_NEW));
  if (RecordToBytes(record_slot->mData, record)) {
    record_slot->mLength = record_slot->mData.Length();
    mChangeDb->RecordInsert(status, mChangeDb->TableSlotFind(mTableId, mTableSlotIdx), record_slot.Get());
  } else {
    status.SetDesc(QXU_Format("*** A record of table '%s' could not be encoded ***", mSchemaTable->Name().c_str()));
  }
  if (status.Ok()) {
    // The id is taken from the slot after its insert and must be on the record before the indexes
    // receive it.
    SetUniqueId(record, static_cast<uint32_t>(record_slot->mSlotId));
    KeepKeys(record);
    mIndexColl.RecordInsert(status, record);
  }
  CheckStatus(status);
  ChangeEnd(status);
}

// Opens the hold first and the file's change second; on false neither is left open, so the caller
// must not call ChangeEnd.
bool QX_DbDbTable::ChangeBegin(QX_Status& status) {
  // The change holds the table: the loads and writes of its index rows
  // attach by the hold.
  if (!HoldBegin(status)) return false;
  Attached at;
  if (!Attach(status, at)) {
    HoldEnd();
    return false;
  }
  at.db->ChangeBegin();
  // The outermost change remembers the file, so ChangeEnd still reaches it when a failure in
  // between has made Release clear mDb.
  if (mChangeDepth++ == 0) mChangeDb = at.db;
  return true;
}

// Undoes ChangeBegin in reverse: the file's change ends while the hold still has the lock.
void QX_DbDbTable::ChangeEnd(QX_Status& status) {
  QX_Ref<QX_Db> db = mChangeDb;
  if (--mChangeDepth == 0) mChangeDb = nullptr;
  db->ChangeEnd(status);
  HoldEnd();
}

// Runs the base class's steps as one change under one hold, so no other thread gets the file
// between them.
void QX_DbDbTable::Update(QX_Status& status, QX_Record* record) {
  if (!ChangeBegin(status)) return;
  QX_DbTable::Update(status, record);
  ChangeEnd(status);
}

void QX_DbDbTable::Delete(QX_Status& status, QX_Record* record) {
  if (!ChangeBegin(status)) return;
  QX_DbTable::Delete(status, record);
  ChangeEnd(status);
}

void QX_DbDbTable::NewMemRecord(QX_Ref<QX_DbMemRecord>& mem_record) { mem_record = QX_NEW QX_DbMemRecord; }

// Gives -1 when the table cannot be attached, which sets it apart from an empty table's 0.
int32_t QX_DbDbTable::RecordCount(QX_Status& status) {
  Attached at;
  if (!Attach(status, at)) return -1;
  return at.db->RecordCount(at.table_slot);
}

// Uses a status of its own, so a file that is busy or closed also reads as false and the caller is
// not told why.
bool QX_DbDbTable::HoldsRecord(uint32_t unique_id) {
  Attached at;
  QX_Status status;
  return Attach(status, at) && at.db->RecordPosition(at.table_slot, static_cast<int32_t>(unique_id)) >= 0;
}

// The slot is read first because the delete works on the slot object, not on the id. The index
// collection is not touched here.
void QX_DbDbTable::RecordDeleteById(QX_Status& status, uint32_t unique_id) {
  Attached at;
  if (!Attach(status, at)) return;
  QX_Ref<QX_DbRecordSlot> record_slot = at.db->RecordRead(status, at.table_slot, static_cast<int32_t>(unique_id));
  if (QX_DbFailure::Is(status, QX_DbFailure::kGone)) TellMissing(status, unique_id);
  if (record_slot.IsSet()) at.db->RecordDelete(status, at.table_slot, record_slot.Get());
}

// Callers pass the result of a read unchecked, so the status is tested before the slot is used.
// They must still be attached, as the bytes may belong to a shared slot. A read of chosen fields
// leaves the record's id alone.
void QX_DbDbTable::DecodeSlot(QX_Status& status, QX_DbRecordSlot* record_slot, uint32_t unique_id,
                              QX_Record* record, const std::vector<const QX_SchemaField*>* only) {
  if (!CheckStatus(status)) return;
  RecordFromBytes(status, record, record_slot->mData, only);
  if (CheckStatus(status) && !only) SetUniqueId(record, unique_id);
}

void QX_DbDbTable::RecordReadAt(QX_Status& status, int32_t position, QX_Record* record) {
  // The slot may be the cached object that another thread changes: the
  // attach keeps the lock until the record is decoded.
  Attached at;
  if (!Attach(status, at)) return;
  QX_Ref<QX_DbRecordSlot> record_slot = at.db->RecordReadAt(status, at.table_slot, position, QX_Db::ReadUse::kDecode);
  // The 0 covers a failed read, which DecodeSlot turns away before using the slot or the id.
  DecodeSlot(status, record_slot.Get(), record_slot.IsSet() ? record_slot->mSlotId : 0, record);
}

void QX_DbDbTable::RecordRead(QX_Status& status, uint32_t unique_id, QX_Record* record) {
  ReadById(status, unique_id, record, nullptr);
}

void QX_DbDbTable::RecordReadFields(QX_Status& status, uint32_t unique_id, QX_Record* record,
                                    const std::vector<const QX_SchemaField*>& fields) {
  ReadById(status, unique_id, record, &fields);
}

// A null list of fields means the whole record.
void QX_DbDbTable::ReadById(QX_Status& status, uint32_t unique_id, QX_Record* record,
                            const std::vector<const QX_SchemaField*>* only) {
  Attached at;
  if (!Attach(status, at)) return;
  QX_Ref<QX_DbRecordSlot> record_slot =
      at.db->RecordRead(status, at.table_slot, static_cast<int32_t>(unique_id), QX_Db::ReadUse::kDecode);
  if (QX_DbFailure::Is(status, QX_DbFailure::kGone)) TellMissing(status, unique_id);
  DecodeSlot(status, record_slot.Get(), unique_id, record, only);
}

// Row writes may wait inside a cache-use scope, unless write-through is on.
bool QX_DbDbTable::DefersRowWrites() const { return QX_Db::InCacheScope() && !QX_Db::WriteThrough(); }

// The destination must already have room for offset + count bytes; a count of zero or less copies
// nothing.
void QX_DbDbTable::MemRecordCopy(QX_Status&, uint8_t* destination, int32_t offset, const void* source,
                                 int32_t count) {
  // Rows move their own entries: the regions may overlap.
  if (count > 0) memmove(destination + offset, source, static_cast<size_t>(count));
}

void QX_DbDbTable::MemRecordInsert(QX_Status& status, int32_t size, QX_DbMemRecord* mem_record, int32_t* position) {
  QX_ASSERT(!mem_record->mDbRecord.IsSet());
  Attached at;
  if (!Attach(status, at)) return;
  mem_record->mDbRecord = QX_NEW QX_DbRecordSlot(QXDB_OFFSET_NEW);
  if (!mem_record->mDbRecord->Resize(size)) {
    status.SetDesc(QXU_Format("Out of memory for a record of %ld bytes.", static_cast<long>(size)));
    return;
  }
  // The slot has its full size before it goes in, and its position is asked for afterwards, since
  // the insert decides the place.
  at.db->RecordInsert(status, at.table_slot, mem_record->mDbRecord.Get());
  if (status.Ok() && position) *position = at.db->RecordPosition(at.table_slot, mem_record->mDbRecord->mSlotId);
}

// A row that will be altered must be read with read_only false, which tells the file that the slot
// is wanted for change.
void QX_DbDbTable::MemRecordRead(QX_Status& status, int32_t position, QX_DbMemRecord* mem_record, bool read_only) {
  QX_ASSERT(!mem_record->mDbRecord.IsSet());
  Attached at;
  if (!Attach(status, at)) return;
  mem_record->mDbRecord =
      at.db->RecordReadAt(status, at.table_slot, position, read_only ? QX_Db::ReadUse::kRead : QX_Db::ReadUse::kChange);
}

// Loads the row for change if the caller has not done so. Just the slot's bytes in memory are
// resized, under the file's lock; MemRecordWrite passes them on to the file.
void QX_DbDbTable::MemRecordResize(QX_Status& status, int32_t position, int32_t size, QX_DbMemRecord* mem_record) {
  if (!mem_record->mDbRecord.IsSet()) {
    MemRecordRead(status, position, mem_record, false);
    if (!status.Ok()) return;
  }
  QX_Ref<QX_Db> db = Db();
  if (!db.IsSet()) return;
  if (!db->Enter(status)) return;
  if (!mem_record->mDbRecord->Resize(size))
    status.SetDesc(QXU_Format("Out of memory for a record of %ld bytes.", static_cast<long>(size)));
  db->Unlock();
}

// On failure the result is 4294967295, which is -1 as an unsigned number, so callers must go by
// the status.
uint32_t QX_DbDbTable::RecordUniqueId(QX_Status& status, int32_t position) {
  Attached at;
  if (!Attach(status, at)) return static_cast<uint32_t>(-1);
  const int32_t slot_id = at.db->RecordIdAt(at.table_slot, position);
  if (slot_id == -1) QX_Db::FailNoRecordAt(status, at.table_slot, position);
  return static_cast<uint32_t>(slot_id);
}

// The update goes by the slot the row carries; the position serves the assertion that the row
// still stands where the caller believes.
void QX_DbDbTable::MemRecordWrite(QX_Status& status, int32_t position, QX_DbMemRecord* mem_record) {
  if (!mem_record) return;
  Attached at;
  if (!Attach(status, at)) return;
  QX_ASSERT(mem_record->mDbRecord.IsSet() &&
            at.db->RecordIdAt(at.table_slot, position) == mem_record->mDbRecord->mSlotId);
  if (!mem_record->mDbRecord.IsSet()) return;
  at.db->RecordUpdate(status, at.table_slot, mem_record->mDbRecord.Get());
}
