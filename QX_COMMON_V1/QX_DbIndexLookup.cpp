/*
 * Spreads one index over several sub-indexes, one for each prefix length, and sends a prefix
 * search to the one that suits its pattern. Changes to records, row creation and serialization are
 * passed to the sub-indexes in order of length. The lookup holds no row of its own, and an empty
 * pattern bypasses the sub-indexes for the source index.
 */
#include "QX_DbIndexLookup.h"

#include "QX_DbIndexLike.h"
#include "QX_DbRecordIter.h"
#include "QX_DbTable.h"
#include "QX_FieldValue.h"
#include "QX_Filter.h"
#include "QX_FilterOrderBy.h"
#include "QX_FilterWhereLike.h"
#include "QX_Status.h"

QX_DbIndexLookup::QX_DbIndexLookup(QX_DbTable* table, int32_t index_id, int32_t source_index_id, int32_t field_id,
                                   int32_t count, QX_DbIndexLikeFactory factory)
    : QX_DbIndex(table, index_id), mSubIndexColl(true), mSourceIndex(table->FindIndex(source_index_id)) {
  // The sub-index at place i has prefix length i + 1, which CreateRecordIter relies on. Each is
  // made with the lookup's index_id, so a filter ordered by the lookup also passes the index id
  // test in QX_DbIndexLike::CreateRecordIter.
  for (int32_t length = 1; length <= count; length++)
    mSubIndexColl.Add(factory ? factory(table, index_id, source_index_id, field_id, length)
                              : QX_NEW QX_DbIndexLike(table, index_id, source_index_id, field_id, length));
}

void QX_DbIndexLookup::RecordDelete(QX_Status& status, QX_Record* record) {
  for (int32_t i = 0; i < mSubIndexColl.Count() && status.Ok(); i++) mSubIndexColl.GetAt(i)->RecordDelete(status, record);
}

void QX_DbIndexLookup::RecordInsert(QX_Status& status, QX_Record* record) {
  if (!Includes(record)) return;
  for (int32_t i = 0; i < mSubIndexColl.Count() && status.Ok(); i++) mSubIndexColl.GetAt(i)->RecordInsert(status, record);
}

bool QX_DbIndexLookup::KeyChanged(QX_Status& status, QX_Record* old_record, QX_Record* new_record) {
  return mSubIndexColl.Count() > 0 && mSubIndexColl.GetAt(0)->KeyChanged(status, old_record, new_record);
}

void QX_DbIndexLookup::CreateRows(QX_Status& status) {
  for (int32_t i = 0; i < mSubIndexColl.Count() && status.Ok(); i++) mSubIndexColl.GetAt(i)->CreateRows(status);
}

bool QX_DbIndexLookup::SerializeIn(const uint8_t*& pch, const uint8_t* end) {
  // No count is stored ahead of the sub-indexes, so reading needs the same number of them, in the
  // same order, as SerializeOut wrote.
  for (int32_t i = 0; i < mSubIndexColl.Count(); i++)
    if (!mSubIndexColl.GetAt(i)->SerializeIn(pch, end)) return false;
  return true;
}

void QX_DbIndexLookup::SerializeOut(QX_Buffer& buffer) const {
  for (int32_t i = 0; i < mSubIndexColl.Count(); i++) mSubIndexColl.GetAt(i)->SerializeOut(buffer);
}

bool QX_DbIndexLookup::FindSubIndex(const QX_DbIndex* index, int32_t* place) const {
  for (int32_t i = 0; i < mSubIndexColl.Count(); i++) {
    if (mSubIndexColl.GetAt(i) != index) continue;
    if (place) *place = i;
    return true;
  }
  return false;
}

QX_DbRecordIter* QX_DbIndexLookup::CreateRecordIter(QX_Status& status, QX_Filter* filter) {
  if (!filter->Where() || !filter->OrderBy() || filter->OrderBy()->IndexId() != mIndexId) return nullptr;
  // Refusing a lookup without sub-indexes here also keeps the place computed below from becoming
  // -1.
  if (!filter->Where()->IsType(QX_FilterWhereLike::GetStaticType()) || mSubIndexColl.Count() == 0) {
    RefuseWhere(status, filter);
    return nullptr;
  }
  const int32_t len = static_cast<QX_FilterWhereLike*>(filter->Where())->GetPattern().Length();
  if (len == 0) return mSourceIndex ? QX_NEW QX_DbRecordIter(mTable, mSourceIndex, false, filter) : nullptr;
  // Patterns longer than the longest prefix use the last sub-index: with 3 sub-indexes, a pattern
  // of 2 characters goes to place 1 and one of 5 to place 2.
  const int32_t length = len < mSubIndexColl.Count() ? len : mSubIndexColl.Count();
  return mSubIndexColl.GetAt(length - 1)->CreateRecordIter(status, filter);
}
