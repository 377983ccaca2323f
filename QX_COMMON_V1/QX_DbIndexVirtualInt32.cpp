/*
 * Builds the selection from two parallel rows of an int32 index, the stored values and the record
 * ids, where one position in both belongs to one record. For an exact where part, Build seeks the
 * first value in the value row, with CompareRecord steering the search, and copies the ids found
 * at the same positions.
 */
#include "QX_DbIndexVirtualInt32.h"

#include "QX_Assert.h"
#include "QX_DbIndexInt32.h"
#include "QX_DbIndexRow.h"
#include "QX_FieldValue.h"
#include "QX_Filter.h"
#include "QX_FilterWhereExact.h"
#include "QX_Status.h"

// Compares instead of subtracting, since the difference of two distant int32 values would
// overflow.
int QX_DbIndexVirtualInt32::CompareRecord(const QX_DbIndexSearch& context, int32_t entry) {
  return context.mInt32Key == entry ? 0 : context.mInt32Key < entry ? -1 : 1;
}

void QX_DbIndexVirtualInt32::Build(QX_Status& status) {
  // Only an exact first value can be sought among the stored numbers.
  QX_FilterWhere* where = mFilter->Where();
  if (!where || !where->IsType(QX_FilterWhereExact::GetStaticType()) ||
      static_cast<QX_FilterWhereExact*>(where)->Count() == 0) {
    QX_DbIndexVirtual::Build(status);
    return;
  }
  QX_FilterWhereExact* exact = static_cast<QX_FilterWhereExact*>(where);
  Invalidate();
  QX_DbIndexInt32* source = static_cast<QX_DbIndexInt32*>(mSourceIndex);
  QX_Ref<QX_DbMemRecord> ids = source->LoadRow(status, source->RecordIdx(), true);
  // Returning without either row leaves mBuilt false, so the next use tries again.
  if (!ids.IsSet()) return;
  QX_Ref<QX_DbMemRecord> values = source->LoadValueRow(status, true);
  if (!values.IsSet()) return;
  QX_FieldValue* field_1 = exact->GetAt(0);
  QX_ASSERT(field_1 != NULL);
  QX_DbIndexSearch context(status, this);
  context.mInt32Key = field_1->GetInt32();
  const int32_t* value_entries = RowEntries(values->Data());
  const int32_t count = RowCountOf(values->Data());
  int32_t position;
  const bool found = LowerBound(context, QX_DbIndexRow(value_entries, count), position);
  // The whole where part holds: further values are tested on the records.
  const bool more = exact->Count() > 1;
  // With values 3, 7, 7, 7, 9 and key 7 the search gives position 1, the ids at 1 to 3 are taken,
  // and the 9 ends the run.
  for (; found && position < count && value_entries[position] == context.mInt32Key; position++) {
    const int32_t record_id = RowEntry(ids->Data(), position);
    // The first value alone bounds the run, so a record that fails a further value is skipped and
    // does not end it; later ones may still match.
    if (more && CompareWhere(status, record_id) != 0) continue;
    if (!CheckStatus(status)) return;
    mVirtualColl.Add(record_id);
  }
  mBuilt = true;
}
