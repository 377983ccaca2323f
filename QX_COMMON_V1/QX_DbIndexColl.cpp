/*
 * Passes record changes, iterator requests, loading and saving on to a table's indexes, in an
 * order that the indexes built over other indexes depend on. Inserts run first to last, so a
 * source has placed the record before its dependents look for it; deletes of the stored kinds run
 * the other way. An update combines both: dependents let go of the record, sources move it,
 * dependents take it in again. The change loops stop at the first failed status, and indexes
 * already changed are not restored here.
 */
#include "QX_DbIndexColl.h"

#include "QX_Assert.h"
#include "QX_DbIndexLookup.h"
#include "QX_DbRecordIter.h"
#include "QX_DbTable.h"
#include "QX_Filter.h"
#include "QX_FilterFrom.h"
#include "QX_FilterOrderBy.h"
#include "QX_Log.h"
#include "QX_SchemaTable.h"
#include "QX_Status.h"

namespace {
// Kinds that hold positions in another index: an update takes them out and
// puts them back rather than moving them.
bool IsPositional(const QX_DbIndex* index) {
  return index->IsType("QX_DbIndexLookup") || index->IsType("QX_DbIndexExclusive");
}
}  // namespace

void QX_DbIndexColl::Add(QX_DbIndex* index) {
  QX_ASSERT(mIndexColl.Find(index) == -1);
  if (mIndexColl.Find(index) == -1) mIndexColl.Add(index);
}

// When two indexes share an id, the one added first wins, so a stored index is found ahead of an
// in-memory index added later under its id.
QX_DbIndex* QX_DbIndexColl::FindById(int32_t index_id) const {
  for (int32_t i = 0; i < Count(); i++)
    if (GetAt(i)->GetIndexId() == index_id) return GetAt(i);
  QX_ASSERT(false);
  return nullptr;
}

void QX_DbIndexColl::Release(QX_DbIndex* index) {
  if (mIndexColl.Find(index) != -1) mIndexColl.Remove(index, true);
}

int32_t QX_DbIndexColl::RowCount() const {
  int32_t rows = 0;
  for (int32_t i = 0; i < Count(); i++) rows += GetAt(i)->RowCount();
  return rows;
}

// Sums the rows of the indexes ahead: with row counts 1, 2 and 1, the third index starts at
// position 3. An index held inside a lookup index is answered as the lookup's position plus its
// place there.
int32_t QX_DbIndexColl::RecordIdxOf(QX_DbIndex* index) const {
  int32_t position = 0;
  for (int32_t i = 0; i < Count(); i++) {
    if (GetAt(i) == index) return position;
    int32_t place = 0;
    if (GetAt(i)->IsType(QX_DbIndexLookup::GetStaticType()) &&
        static_cast<QX_DbIndexLookup*>(GetAt(i))->FindSubIndex(index, &place))
      return position + place;
    position += GetAt(i)->RowCount();
  }
  QX_ASSERT(false);
  return -1;
}

// The rows must be created in the order in which RecordIdxOf counts them.
void QX_DbIndexColl::CreateRows(QX_Status& status) {
  for (int32_t i = 0; i < Count() && status.Ok(); i++) GetAt(i)->CreateRows(status);
}

void QX_DbIndexColl::RecordInsert(QX_Status& status, QX_Record* record) {
  for (int32_t i = 0; i < Count() && status.Ok(); i++) GetAt(i)->RecordInsert(status, record);
}

bool QX_DbIndexColl::NamesRecord(int32_t record_id) {
  // A failed read stays in this local status; the caller sees only the true.
  QX_Status status;
  for (int32_t i = 0; i < Count(); i++)
    if (GetAt(i)->NamesRecord(status, record_id) || !status.Ok()) return true;
  return false;
}

void QX_DbIndexColl::RecordDelete(QX_Status& status, QX_Record* record) {
  // Last to first: an index that reads another (added after it) still finds
  // the record in its source. The in-memory kinds follow.
  for (int32_t i = Count() - 1; i >= 0 && status.Ok(); i--)
    if (!GetAt(i)->IsType("QX_DbIndexVirtual")) GetAt(i)->RecordDelete(status, record);
  for (int32_t i = 0; i < Count() && status.Ok(); i++)
    if (GetAt(i)->IsType("QX_DbIndexVirtual")) GetAt(i)->RecordDelete(status, record);
}

void QX_DbIndexColl::RecordUpdate(QX_Status& status, QX_Record* old_record, QX_Record* new_record) {
  // Only borrows the indexes, which mIndexColl owns. The list is complete before the first row
  // changes.
  QX_PtrArrayT<QX_DbIndex> changed(false);
  for (int32_t i = 0; i < Count() && status.Ok(); i++)
    if (GetAt(i)->KeyChanged(status, old_record, new_record) && status.Ok()) changed.Add(GetAt(i));
  // Deleting works by unique id, which the old and the new record share.
  for (int32_t i = changed.Count() - 1; i >= 0 && status.Ok(); i--) {
    // A positional index must give up the record while its source still has it at the old
    // position. With a source at 0 and its distinct index at 1, index 1 deletes, 0 moves the
    // record, and the next loop lets 1 insert at the new position.
    if (IsPositional(changed.GetAt(i)))
      changed.GetAt(i)->RecordDelete(status, new_record);
    else
      changed.GetAt(i)->RecordUpdate(status, new_record);
  }
  for (int32_t i = changed.Count() - 1; i >= 0 && status.Ok(); i--)
    if (IsPositional(changed.GetAt(i))) changed.GetAt(i)->RecordInsert(status, new_record);
}

QX_DbRecordIter* QX_DbIndexColl::CreateRecordIter(QX_Status& status, QX_Filter* filter) {
  // An in-memory index added while asking carries its source's id: only
  // the indexes held before are asked.
  const int32_t count = Count();
  for (int32_t i = 0; i < count; i++) {
    QX_DbRecordIter* iter = GetAt(i)->CreateRecordIter(status, filter);
    if (!status.Ok()) {
      delete iter;
      return nullptr;
    }
    if (iter) return iter;
  }
  // No index served the filter and it names no order, so the first index is asked again under its
  // own id. The order-by part stays in the filter after the call.
  if (!filter->OrderBy()) {
    QX_ASSERT(count > 0);
    if (count == 0) return nullptr;
    filter->SetOrderBy(QX_NEW QX_FilterOrderBy(GetAt(0)->GetIndexId()));
    QX_DbRecordIter* iter = GetAt(0)->CreateRecordIter(status, filter);
    if (status.Ok()) return iter;
    delete iter;
    return nullptr;
  }
  QX_SchemaTable* schema_table = filter->From() ? filter->From()->SchemaTable() : nullptr;
  const QX_String text = QXU_Format(
      "*** An attempt to access database '%s' failed because index '%ld' was not available.  Please report the "
      "circumstances of this error to Support ***",
      schema_table ? schema_table->Name().c_str() : "", static_cast<long>(filter->OrderBy()->IndexId()));
  QXU_Log("%s", text.c_str());
  status.SetDesc(text);
  QX_ASSERT(false);
  return nullptr;
}

// Each index reads on from where the one before stopped, so the bytes fit only the same indexes in
// the order SerializeOut used. On false, the indexes before the failing one have already taken
// their values.
bool QX_DbIndexColl::SerializeIn(const uint8_t*& pch, const uint8_t* end) {
  for (int32_t i = 0; i < Count(); i++)
    if (!GetAt(i)->SerializeIn(pch, end)) return false;
  return true;
}

void QX_DbIndexColl::SerializeOut(QX_Buffer& buffer) const {
  for (int32_t i = 0; i < Count(); i++) GetAt(i)->SerializeOut(buffer);
}

bool QX_DbIndexColl::CheckStatus(QX_Status& status) { return mTable->CheckStatus(status); }
