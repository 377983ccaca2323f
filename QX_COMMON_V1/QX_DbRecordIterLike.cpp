/*
 * Narrows the cursor to the records that match one pattern. The inherited moves call Count and
 * LoadCurrent, and these overrides answer for the pattern's group, so a position means a place
 * within the matches.
 */
#include "QX_DbRecordIterLike.h"

#include "QX_Assert.h"
#include "QX_DbIndexLike.h"
#include "QX_DbTable.h"
#include "QX_FieldValue.h"
#include "QX_Filter.h"
#include "QX_FilterWhereLike.h"
#include "QX_Record.h"
#include "QX_Status.h"

QX_DbRecordIterLike::QX_DbRecordIterLike(QX_DbTable* table, QX_DbIndexLike* index, bool own_index, QX_Filter* filter)
    : QX_DbRecordIter(table, index, own_index, filter), mMatchHint(-1) {
  QX_FilterWhere* where = filter ? filter->Where() : nullptr;
  QX_ASSERT(where != NULL && where->IsType(QX_FilterWhereLike::GetStaticType()));
  // A filter of another kind leaves mPattern as it was constructed.
  if (where && where->IsType(QX_FilterWhereLike::GetStaticType()))
    mPattern = static_cast<QX_FilterWhereLike*>(where)->GetPattern();
}

// The cast is unchecked: an index given later through SetIndex must be a QX_DbIndexLike too.
QX_DbIndexLike* QX_DbRecordIterLike::LikeIndex() const { return static_cast<QX_DbIndexLike*>(mIndex); }

int32_t QX_DbRecordIterLike::Count(QX_Status& status) { return LikeIndex()->MatchCount(status, mPattern, mMatchHint); }

void QX_DbRecordIterLike::LoadCurrent(QX_Status& status) {
  QX_ASSERT(!mMoveNew);
  if (mCurrentIdx == -1) {
    // No position to look up: the base class empties the record.
    QX_DbRecordIter::LoadCurrent(status);
    return;
  }
  const int32_t unique_id = LikeIndex()->MatchRecordId(status, mPattern, mCurrentIdx, mMatchHint);
  if (status.Ok()) mTable->RecordRead(status, static_cast<uint32_t>(unique_id), mRecord.Get());
}
