/*
 * Moves a cursor over a table through one index. A move works out the new position, sets mState
 * and mCurrentIdx, and lets Settle decide whether the record there must be read into mRecord.
 * State and position are kept apart, so a step past either end can change the state while the
 * position stays on the record at that end. Inserts, updates and deletes go through the table,
 * after which the cursor looks for its place again.
 */
#include "QX_DbRecordIter.h"

#include "QX_Assert.h"
#include "QX_DbIndex.h"
#include "QX_DbTable.h"
#include "QX_FieldValue.h"
#include "QX_Record.h"
#include "QX_Status.h"

namespace {
// The seam starts with this function, so Delete can call it without a test for null.
void NothingAfterDelete() {}
}  // namespace

QX_AtomicSeam<void (*)()> QX_DbRecordIter::sAfterDelete(&NothingAfterDelete);

QX_DbRecordIter::QX_DbRecordIter(QX_DbTable* table, QX_DbIndex* index, bool own_index, QX_Filter* filter)
    : mTable(table),
      mIndex(index),
      mOwnIndex(own_index),
      mFilter(filter),
      mState(kBof),
      mMoveNew(false),
      mCurrentIdx(-1),
      mRecord(QX_NEW QX_Record(table)) {
  QX_ASSERT(table != NULL);
}

QX_DbRecordIter::~QX_DbRecordIter() {
  // mTable still holds its reference here, since members are destroyed only after this body.
  if (mOwnIndex) mTable->ReleaseIndex(mIndex);
}

void QX_DbRecordIter::SetIndex(QX_DbIndex* index, bool own) {
  // Setting the index already held must not release it, as it stays in use. The position and the
  // loaded record are not touched.
  if (mOwnIndex && index != mIndex) mTable->ReleaseIndex(mIndex);
  mIndex = index;
  mOwnIndex = own;
}

int32_t QX_DbRecordIter::Count(QX_Status& status) { return mIndex->Count(status); }

QX_Record* QX_DbRecordIter::GetRecord() {
  QX_ASSERT(mMoveNew || mState == kOn);
  return mRecord.Get();
}

void QX_DbRecordIter::AddNew(QX_Status&) {
  mMoveNew = true;
  mRecord->DeleteFields();
}

void QX_DbRecordIter::CancelNew(QX_Status& status) {
  if (!mMoveNew) return;
  // Cleared first, because LoadCurrent asserts that new-record mode is off.
  mMoveNew = false;
  LoadCurrent(status);
}

void QX_DbRecordIter::LoadCurrent(QX_Status& status) {
  QX_ASSERT(!mMoveNew);
  // Without a current record the fields are made and emptied, so no value of the record read
  // before remains.
  if (mCurrentIdx == -1) {
    mTable->EnsureFields(mRecord.Get());
    mRecord->ClearFields();
    return;
  }
  const int32_t unique_id = mIndex->GetAt(status, mCurrentIdx);
  if (status.Ok()) mTable->RecordRead(status, static_cast<uint32_t>(unique_id), mRecord.Get());
}

void QX_DbRecordIter::Settle(QX_Status& status, bool load) {
  // Leaving new-record mode reads the record even when the position did not change, since AddNew
  // dropped the fields of mRecord.
  if (mMoveNew)
    CancelNew(status);
  else if (load)
    LoadCurrent(status);
}

void QX_DbRecordIter::MoveFirst(QX_Status& status) {
  QX_DbTable::Hold hold(mTable.Get(), status);
  if (!status.Ok()) return;
  // Already on the first record: neither a count nor a read is made, unless new-record mode has to
  // end.
  if (mCurrentIdx == 0) {
    mState = kOn;
    Settle(status, false);
    return;
  }
  const int32_t count = Count(status);
  if (!status.Ok()) return;
  mState = count == 0 ? kBof : kOn;
  mCurrentIdx = count == 0 ? -1 : 0;
  Settle(status, true);
}

void QX_DbRecordIter::MoveLast(QX_Status& status) {
  QX_DbTable::Hold hold(mTable.Get(), status);
  const int32_t count = Count(status);
  if (!status.Ok()) return;
  if (count == 0) {
    mState = kEof;
    mCurrentIdx = -1;
    Settle(status, true);
    return;
  }
  const bool load = mCurrentIdx != count - 1;
  mState = kOn;
  mCurrentIdx = count - 1;
  Settle(status, load);
}

void QX_DbRecordIter::MoveNext(QX_Status& status) {
  QX_DbTable::Hold hold(mTable.Get(), status);
  QX_ASSERT(!Eof());
  const int32_t count = Count(status);
  if (!status.Ok()) return;
  const int32_t before = mCurrentIdx;
  if (count == 0) {
    mCurrentIdx = -1;
    mState = kEof;
  } else if (mCurrentIdx + 1 >= count) {
    // Records removed through another recordset may leave the cursor past
    // the end: it stays on the last one.
    mState = kEof;
    // With the cursor at 7 and 5 records left, it goes to 4, and the changed position makes Settle
    // read that record. A cursor already at 4 only changes its state.
    if (mCurrentIdx >= count) mCurrentIdx = count - 1;
  } else {
    mCurrentIdx++;
  }
  Settle(status, mCurrentIdx != before);
}

void QX_DbRecordIter::MovePrev(QX_Status& status) {
  QX_DbTable::Hold hold(mTable.Get(), status);
  QX_ASSERT(!Bof());
  // A move the file refused leaves the cursor where it was: the caller may
  // make it again and lands on the record before, not the one past it.
  if (!status.Ok()) return;
  const int32_t before = mCurrentIdx;
  // At position 0 only the state changes, so the first record stays loaded.
  if (mCurrentIdx <= 0)
    mState = kBof;
  else
    mCurrentIdx--;
  Settle(status, mCurrentIdx != before);
}

void QX_DbRecordIter::Move(QX_Status& status, int32_t position) {
  QX_DbTable::Hold hold(mTable.Get(), status);
  const int32_t count = Count(status);
  if (!status.Ok()) return;
  QX_ASSERT(position >= 0 && position < count);
  if (position < 0 || position >= count) return;
  mState = kOn;
  const bool load = position != mCurrentIdx;
  mCurrentIdx = position;
  Settle(status, load);
}

bool QX_DbRecordIter::Find(QX_Status& status, QX_FieldValue* key, QX_FieldValue* key_1, QX_FieldValue* key_2) {
  QX_DbTable::Hold hold(mTable.Get(), status);
  int32_t position = -1, unique_id = -1;
  if (!mIndex->Find(status, &position, &unique_id, key, key_1, key_2) || !status.Ok()) return false;
  mState = kOn;
  // The record sought is already loaded, so the read is saved. In new-record mode mRecord holds
  // the new record's fields instead, and the read must happen.
  if (position == mCurrentIdx && !mMoveNew) return true;
  mCurrentIdx = position;
  mMoveNew = false;
  mTable->RecordRead(status, static_cast<uint32_t>(unique_id), mRecord.Get());
  return status.Ok();
}

void QX_DbRecordIter::FindScan(QX_Status& status, int32_t field_id, int32_t value, bool from_current, bool wrap) {
  const int32_t count = Count(status);
  if (!status.Ok() || count == 0) return;
  const int32_t state = mState;
  const bool was_new = mMoveNew;
  const int32_t current = mCurrentIdx;
  const int32_t start = from_current && mCurrentIdx >= 0 ? mCurrentIdx : 0;
  // Gives true on a failed move as well, so the search ends there with the error in status. On a
  // match the cursor simply stays where the scan put it.
  auto scan = [&](int32_t first, int32_t end) {
    for (int32_t position = first; position < end; position++) {
      Move(status, position);
      if (!status.Ok()) return true;
      QX_FieldValue* field = mRecord->FieldById(field_id);
      QX_ASSERT(field != NULL);
      if (field && field->GetInt32() == value) return true;
    }
    return false;
  };
  // With 10 records, the cursor at 6 and wrap set, positions 6 to 9 are tried first and then 0 to
  // 5.
  if (scan(start, count) || (from_current && wrap && scan(0, start))) return;
  // Nothing matched, so the cursor goes back to where it was. The scan's moves ended new-record
  // mode, which AddNew enters again below with an empty record.
  if (current != -1 && !was_new) {
    Move(status, current);
    return;
  }
  mCurrentIdx = -1;
  mState = state;
  if (was_new) {
    AddNew(status);
  } else {
    LoadCurrent(status);
  }
}

void QX_DbRecordIter::Update(QX_Status& status) {
  if (mMoveNew)
    mTable->Insert(status, mRecord.Get());
  else
    mTable->Update(status, mRecord.Get());
  if (!status.Ok()) return;
  const bool was_new = mMoveNew;
  mMoveNew = false;
  // Asked of the index again, because an edit of a key field can move the record. A negative
  // position means that the index does not list it.
  const int32_t position = mIndex->IndexOf(status, static_cast<int32_t>(QX_DbTable::GetUniqueId(mRecord.Get())));
  if (!status.Ok()) return;
  if (position >= 0) {
    // The stored record is read back: the table filled the fields left out.
    mState = kOn;
    mCurrentIdx = position;
    LoadCurrent(status);
  } else if (mState == kBof || mCurrentIdx == 0) {
    // Without this, MoveFirst would take its short way at position 0 and leave the old record
    // loaded.
    mCurrentIdx = -1;
    MoveFirst(status);
  } else if (!was_new) {
    MovePrev(status);
  }
}

void QX_DbRecordIter::Delete(QX_Status& status) {
  QX_ASSERT(!mMoveNew && mCurrentIdx != -1);
  if (mMoveNew || mCurrentIdx == -1) return;
  mTable->Delete(status, mRecord.Get());
  if (!status.Ok()) return;
  // The record is gone, whatever the move after it meets: the status says
  // so. A move that fails (another thread's scope took the file between
  // the two) leaves the iterator before the first record, where the
  // caller's next move or refresh starts afresh.
  sAfterDelete();
  QX_Status moved;
  if (mCurrentIdx == 0) {
    // The record after the deleted one now has position 0, so it must be read although the number
    // is the same.
    mCurrentIdx = -1;
    MoveFirst(moved);
  } else {
    MovePrev(moved);
  }
  if (moved.Ok()) return;
  mState = kBof;
  mCurrentIdx = -1;
  // Empties the record: nothing is read.
  LoadCurrent(moved);
}
