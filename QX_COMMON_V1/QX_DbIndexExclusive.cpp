/*
 * Keeps the ascending list of group starts in step with the source index, one record change at a
 * time, without rebuilding it. A change first finds the record's position p in the source's row,
 * then edits this index's own row: later starts move by one, and a start is added or dropped when
 * a group appears or vanishes. The source must hold the record both times, so it inserts before
 * this index and deletes after it. Reads go from a group to a source position to a record id.
 */
#include "QX_DbIndexExclusive.h"

#include "QX_Assert.h"
#include "QX_DbIndexExclusiveVirtual.h"
#include "QX_DbIndexRow.h"
#include "QX_DbTable.h"
#include "QX_Record.h"
#include "QX_Status.h"

#include <algorithm>

QX_DbIndexExclusive::QX_DbIndexExclusive(QX_DbTable* table, int32_t index_id, int32_t source_index_id)
    : QX_DbIndex(table, index_id), mSourceIndex(table->FindIndex(source_index_id)) {
  QX_ASSERT(mSourceIndex != NULL);
}

QX_DbIndexVirtual* QX_DbIndexExclusive::NewVirtualIndex(QX_Filter* filter) {
  return QX_NEW QX_DbIndexExclusiveVirtual(mTable, mIndexId, this, filter);
}

QX_Ref<QX_DbMemRecord> QX_DbIndexExclusive::LoadSourceRow(QX_Status& status) {
  return mSourceIndex->LoadRow(status, mSourceIndex->RecordIdx(), true, false);
}

int32_t QX_DbIndexExclusive::SourceEntry(const QX_DbIndexSearch& context, int32_t position) {
  return position >= 0 && position < context.mSearched->Count() ? context.mSearched->At(position) : -1;
}

// The context keeps a pointer to the source row, so that row must outlive it.
void QX_DbIndexExclusive::SetUpContext(QX_DbIndexSearch& context, const QX_DbIndexRow& source_row, QX_Record* key) {
  context.mKeyRecord = key;
  context.mSearched = &source_row;
}

int QX_DbIndexExclusive::CompareRecord(const QX_DbIndexSearch& context, int32_t entry) {
  return CompareProbe(context, SourceEntry(context, entry));
}

int32_t QX_DbIndexExclusive::IndexOf(QX_Status&, int32_t) {
  QX_ASSERT(false);
  return -1;
}

// Takes two steps: with own entries 0, 2 and source entries 40, 12, 7, 9, position 1 gives source
// position 2 and so record id 7.
int32_t QX_DbIndexExclusive::GetAt(QX_Status& status, int32_t position) {
  const int32_t source_position = RowGetAt(status, position);
  if (!status.Ok()) return -1;
  QX_Ref<QX_DbMemRecord> source = LoadSourceRow(status);
  if (!source.IsSet()) return -1;
  const QX_DbIndexRow source_row = mSourceIndex->RowOf(*source.Get(), false);
  QX_DbIndexSearch context(status, this);
  SetUpContext(context, source_row, nullptr);
  return SourceEntry(context, source_position);
}

void QX_DbIndexExclusive::RowShift(QX_Status& status, const QX_DbIndexRow& view, int32_t from, int32_t delta) {
  if (QX_DbIndexRowForm* form = view.Form()) {
    form->AddFrom(from, delta);
    return;
  }
  // A group starts at every few source positions: the shift moves many
  // entries, a block at a time rather than one copy each.
  const int32_t kBlock = 256;
  int32_t shifted[kBlock];
  uint8_t* row = view.Bytes();
  const int32_t count = RowCountOf(row);
  // With 600 entries and from 10, the blocks hold 256, 256 and 78 entries.
  for (int32_t i = from; i < count && status.Ok(); i += kBlock) {
    const int32_t n = count - i < kBlock ? count - i : kBlock;
    for (int32_t k = 0; k < n; k++) shifted[k] = RowEntry(row, i + k) + delta;
    mTable->MemRecordCopy(status, row, kRowHeader + 4 * i, shifted, 4 * n);
  }
  CheckStatus(status);
}

namespace {
// The first group that starts after the source position (strict) or at or
// after it; the row's group starts ascend.
int32_t GroupBound(const QX_DbIndexRow& row, int32_t p, bool after) {
  // Starts before lo are known to lie below the bound, those from hi on are not; the result is the
  // count when no start qualifies. For starts 0, 3, 5 and p = 3 it gives 1, or 2 when after is
  // set.
  int32_t lo = 0, hi = row.Count();
  while (lo < hi) {
    const int32_t mid = lo + (hi - lo) / 2;
    const int32_t start = row.At(mid);
    if (after ? start <= p : start < p) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return lo;
}
}  // namespace

bool QX_DbIndexExclusive::LocateChange(QX_Status& status, QX_Record* record, QX_DbMemRecord& source,
                                       int32_t& position, QX_DbMemRecord& own) {
  if (!mSourceIndex->ReadRow(status, mSourceIndex->RecordIdx(), true, source, false)) return false;
  position = mSourceIndex->RowPositionOf(mSourceIndex->RowOf(source, false),
                                         static_cast<int32_t>(QX_DbTable::GetUniqueId(record)));
  // A record that the source does not hold leaves the status as it was, so the caller returns
  // without a change.
  if (position < 0) return false;
  return ReadRow(status, RecordIdx(), false, own, false);
}

void QX_DbIndexExclusive::RecordInsert(QX_Status& status, QX_Record* record) {
  if (!Includes(record)) return;
  QX_DbMemRecord source, own;
  int32_t p;
  if (!LocateChange(status, record, source, p, own)) return;
  const int32_t source_count = RowCountOf(source.Data());
  if (!RowMakeRoom(status, RecordIdx(), &own)) return;
  // Taken only after RowMakeRoom, which may give the row new bytes.
  const QX_DbIndexRow row = RowOf(own, true);
  const QX_DbIndexRow source_row = mSourceIndex->RowOf(source, false);
  QX_DbIndexSearch context(status, this);
  SetUpContext(context, source_row, record);
  // The neighbours compared below are met by this insert alone.
  context.mProbes = QX_DbIndexSearch::kKeptProbes + 1;
  const int32_t count = row.Count();
  // The source already holds the new record at p, while the starts here still count without it:
  // those at or after p are one too low.
  const int32_t i = GroupBound(row, p, false);
  if (count == 0) {
    RowInsertAt(status, row, 0, 0);
  } else if (i < count && row.At(i) == p) {
    // The group that started at p now starts at p + 1.
    const int next = CompareRecord(context, p + 1);
    if (!CheckStatus(status)) return;
    // The record before is compared only when it can matter: not when the new record already joins
    // the group behind it, nor at p = 0, where there is none.
    const int previous = next == 0 || p == 0 ? 1 : CompareRecord(context, p - 1);
    if (!CheckStatus(status)) return;
    // For starts 0, 2, 5 and p = 2: joining the group behind gives 0, 2, 6; a group of its own
    // gives 0, 2, 3, 6; joining the group before gives 0, 3, 6.
    if (next == 0) {
      RowShift(status, row, i + 1, 1);
    } else if (previous != 0) {
      RowInsertAt(status, row, i, p);
      if (status.Ok()) RowShift(status, row, i + 1, 1);
    } else {
      RowShift(status, row, i, 1);
    }
  } else if (i < count) {
    // The record fell between two records of one group, so it equals them and needs no comparison;
    // only the later groups move.
    RowShift(status, row, i, 1);
  } else if (p == source_count - 1) {
    // Behind the last record, the new one either extends the last group or starts another. Here p
    // is at least 1, as the last start lies below it. Any other p is inside the last group and
    // changes no start.
    const int result = CompareRecord(context, p - 1);
    if (!CheckStatus(status)) return;
    QX_ASSERT(result == 0 || result > 0);
    if (result != 0) RowInsertAt(status, row, count, p);
  }
  if (!CheckStatus(status)) return;
  mTable->MemRecordWrite(status, RecordIdx(), &own);
  CheckStatus(status);
}

// Does not ask Includes: in an update the record passed in already has its new values, and its id
// alone decides whether the source's row holds it.
void QX_DbIndexExclusive::RecordDelete(QX_Status& status, QX_Record* record) {
  QX_DbMemRecord source, own;
  int32_t p;
  if (!LocateChange(status, record, source, p, own)) return;
  const int32_t source_count = RowCountOf(source.Data());
  const QX_DbIndexRow row = RowOf(own, true);
  const int32_t count = row.Count();
  // The group that holds p is the one before i, the last to start at or before p.
  const int32_t i = GroupBound(row, p, true);
  if (i == 0) {
    // No group starts at or before the record: the row is damaged.
    status.SetDesc(QXU_Format("*** Distinct index %ld does not hold source position %ld ***",
                              static_cast<long>(mIndexId), static_cast<long>(p)));
    CheckStatus(status);
    return;
  }
  // A group has one record when the next group starts right behind it or, for the last group, when
  // it starts at the source's last position. The source count still includes the record being
  // deleted.
  const bool alone = i < count ? row.At(i) == row.At(i - 1) + 1 : row.At(count - 1) == source_count - 1;
  if (alone) {
    // After the removal the next group sits at i - 1, so the shift begins there: starts 0, 2, 3
    // with p = 2 become 0, 3 and then 0, 2.
    RowRemoveAt(status, row, i - 1);
    if (status.Ok()) RowShift(status, row, i - 1, -1);
  } else {
    // The group keeps its start even when its first record goes, as the next equal record moves
    // down into that position.
    RowShift(status, row, i, -1);
  }
  if (!status.Ok()) return;
  mTable->MemRecordWrite(status, RecordIdx(), &own);
  CheckStatus(status);
}
