/*
 * Gathers the records a where part selects from a distinct index, one per group of equal keys.
 * Build binary-searches the group row for the first match through CompareRecord, then walks on
 * while entries still match, resolving each source position to its source entry for mVirtualColl.
 */
#include "QX_DbIndexExclusiveVirtual.h"

#include "QX_DbIndexExclusive.h"
#include "QX_DbIndexRow.h"
#include "QX_Status.h"

int QX_DbIndexExclusiveVirtual::CompareRecord(const QX_DbIndexSearch& context, int32_t entry) {
  return CompareWhere(context.mStatus, QX_DbIndexExclusive::SourceEntry(context, entry));
}

void QX_DbIndexExclusiveVirtual::Build(QX_Status& status) {
  Invalidate();
  QX_DbIndexExclusive* distinct = static_cast<QX_DbIndexExclusive*>(mSourceIndex);
  QX_Ref<QX_DbMemRecord> groups = distinct->LoadRow(status, distinct->RecordIdx(), true, false);
  if (!groups.IsSet()) return;
  QX_Ref<QX_DbMemRecord> records = distinct->LoadSourceRow(status);
  if (!records.IsSet()) return;
  const QX_DbIndexRow group_row = distinct->RowOf(*groups.Get(), false);
  const QX_DbIndexRow record_row = distinct->mSourceIndex->RowOf(*records.Get(), false);
  const int32_t count = group_row.Count();
  QX_DbIndexSearch context(status, this);
  context.mSearched = &record_row;
  int32_t position;
  const bool found = LowerBound(context, group_row, position);
  if (!CheckStatus(status)) return;
  // A search that finds nothing skips the loop and still ends with mBuilt set: an empty selection
  // counts as built, while a failed status does not.
  for (; found && position < count; position++) {
    if (CompareRecord(context, group_row.At(position)) != 0) break;
    if (!CheckStatus(status)) return;
    mVirtualColl.Add(QX_DbIndexExclusive::SourceEntry(context, group_row.At(position)));
  }
  if (CheckStatus(status)) mBuilt = true;
}
