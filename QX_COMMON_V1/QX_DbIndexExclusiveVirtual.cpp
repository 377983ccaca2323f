#include "QX_DbIndexExclusiveVirtual.h"

#include "QX_DbIndexExclusive.h"
#include "QX_Status.h"

int QX_DbIndexExclusiveVirtual::CompareRecord(const QX_DbIndexSearch& context, int32_t entry) {
  return CompareWhere(context.mStatus, context.mEntries[entry]);
}

void QX_DbIndexExclusiveVirtual::Build(QX_Status& status) {
  Invalidate();
  QX_DbIndexExclusive* distinct = static_cast<QX_DbIndexExclusive*>(mSourceIndex);
  QX_Ref<QX_DbMemRecord> groups = distinct->LoadRow(status, distinct->RecordIdx(), true);
  if (!groups.IsSet()) return;
  QX_Ref<QX_DbMemRecord> records = distinct->LoadSourceRow(status);
  if (!records.IsSet()) return;
  const int32_t* group_entries = RowEntries(groups->Data());
  const int32_t count = RowCountOf(groups->Data());
  QX_DbIndexSearch context(status, this);
  context.mEntries = RowEntries(records->Data());
  int32_t position;
  const bool found = LowerBound(context, group_entries, count, position);
  if (!CheckStatus(status)) return;
  for (; found && position < count; position++) {
    if (CompareRecord(context, group_entries[position]) != 0) break;
    if (!CheckStatus(status)) return;
    mVirtualColl.Add(context.mEntries[group_entries[position]]);
  }
  if (CheckStatus(status)) mBuilt = true;
}
