/*
 * Answers counts, positions and key lookups from a cached list of record ids: the run of the
 * source index's entries that the filter's where part matches. Readers go through Ensure, which
 * calls the virtual Build while mBuilt is false; Invalidate empties the list and clears the flag
 * together, so the next reader builds it anew. Positions count within this selection, not within
 * the source's row, and hold only until the next Invalidate.
 */
#include "QX_DbIndexVirtual.h"

#include "QX_Assert.h"
#include "QX_DbIndexRow.h"
#include "QX_DbIndexSingle.h"
#include "QX_DbTable.h"
#include "QX_FieldValue.h"
#include "QX_Filter.h"
#include "QX_FilterWhere.h"
#include "QX_Record.h"
#include "QX_Status.h"

QX_DbIndexVirtual::QX_DbIndexVirtual(QX_DbTable* table, int32_t index_id, QX_DbIndex* source, QX_Filter* filter)
    : QX_DbIndex(table, index_id), mSourceIndex(source), mFilter(filter), mBuilt(false) {}

QX_DbIndexVirtual::~QX_DbIndexVirtual() { mTable->ReleaseIndex(this); }

void QX_DbIndexVirtual::Invalidate() {
  mVirtualColl.RemoveAll();
  mBuilt = false;
}

// A failed build leaves mBuilt false, so the reader returns its failure value and the next call
// tries again. Ids that a broken-off build had already added are dropped by the Invalidate at the
// start of the next one.
bool QX_DbIndexVirtual::Ensure(QX_Status& status) {
  if (!mBuilt) Build(status);
  return mBuilt;
}

// Without a where part every record compares as equal. A failed read gives 0 too and so looks like
// a match, which is why Build checks the status before it adds the id.
int QX_DbIndexVirtual::CompareWhere(QX_Status& status, int32_t record_id) {
  QX_Ref<QX_Record> stored = mTable->KeyRecord(status, static_cast<uint32_t>(record_id));
  return stored.IsSet() && mFilter->Where() ? mFilter->Where()->Compare(stored.Get()) : 0;
}

int QX_DbIndexVirtual::CompareRecord(const QX_DbIndexSearch& context, int32_t entry) {
  return CompareWhere(context.mStatus, entry);
}

void QX_DbIndexVirtual::Build(QX_Status& status) {
  Invalidate();
  QX_Ref<QX_DbMemRecord> source = mSourceIndex->LoadRow(status, mSourceIndex->RecordIdx(), true);
  if (!source.IsSet()) return;
  const int32_t* entries = RowEntries(source->Data());
  const int32_t count = RowCountOf(source->Data());
  QX_DbIndexSearch context(status, this);
  int32_t position;
  const bool found = LowerBound(context, QX_DbIndexRow(entries, count), position);
  if (!CheckStatus(status)) return;
  // The matches lie together in the source's order, so the first mismatch ends the run: if
  // positions 2 to 4 match, LowerBound gives 2 and position 5 breaks the loop.
  for (; found && position < count; position++) {
    if (CompareWhere(status, entries[position]) != 0) break;
    if (!CheckStatus(status)) return;
    mVirtualColl.Add(entries[position]);
  }
  if (CheckStatus(status)) mBuilt = true;
}

int32_t QX_DbIndexVirtual::Count(QX_Status& status) { return Ensure(status) ? mVirtualColl.Count() : -1; }

int32_t QX_DbIndexVirtual::IndexOf(QX_Status& status, int32_t record_id) {
  if (!Ensure(status)) return -1;
  // The list follows key order, not id order, so an id can only be found by walking it.
  for (int32_t i = 0; i < mVirtualColl.Count(); i++)
    if (mVirtualColl.GetAt(i) == record_id) return i;
  return -1;
}

int32_t QX_DbIndexVirtual::GetAt(QX_Status& status, int32_t position) {
  if (!Ensure(status)) return -1;
  QX_ASSERT(position >= 0 && position < mVirtualColl.Count());
  return position >= 0 && position < mVirtualColl.Count() ? mVirtualColl.GetAt(position) : -1;
}

namespace {
// Binary search of the list by the source's key order.
struct KeySearch {
  QX_Status& status;
  QX_DbTable* table;
  QX_DbIndex* source;
  QX_Record* key;
  int operator()(int32_t record_id) const {
    QX_Ref<QX_Record> stored = table->KeyRecord(status, static_cast<uint32_t>(record_id));
    return stored.IsSet() ? source->CompareKeys(key, stored.Get()) : 0;
  }
};
}  // namespace

bool QX_DbIndexVirtual::Find(QX_Status& status, int32_t* position, int32_t* record_id, QX_FieldValue* value,
                             QX_FieldValue* value_1, QX_FieldValue* value_2) {
  QX_ASSERT(mSourceIndex->IsType(QX_DbIndexSingle::GetStaticType()));
  if (!mSourceIndex->IsType(QX_DbIndexSingle::GetStaticType())) return false;
  QX_DbIndexSingle* source = static_cast<QX_DbIndexSingle*>(mSourceIndex);
  QX_ASSERT(value != NULL && value ->SchemaField() == source->mSchemaFieldColl.GetAt(0));
  QX_ASSERT(value_1 == NULL || value_1->SchemaField() == source->mSchemaFieldColl.GetAt(1));
  QX_ASSERT(value_2 == NULL || value_2->SchemaField() == source->mSchemaFieldColl.GetAt(2));
  if (!value || !Ensure(status) || mVirtualColl.Count() == 0) return false;
  QX_Ref<QX_Record> key(NewKeyRecord(value, value_1, value_2));
  const KeySearch compare{status, mTable, mSourceIndex, key.Get()};
  // Entries before lo sort below the key and those from hi on do not, so lo ends on the first of
  // several equal keys. With keys 3, 5, 5, 8 and 5 sought, mid 2 sets hi to 2, mid 1 sets hi to 1,
  // and mid 0 sets lo to 1.
  int32_t lo = 0, hi = mVirtualColl.Count();
  while (lo < hi) {
    const int32_t mid = lo + (hi - lo) / 2;
    if (compare(mVirtualColl.GetAt(mid)) > 0)
      lo = mid + 1;
    else
      hi = mid;
    if (!CheckStatus(status)) return false;
  }
  // The search also ends when no key is equal, with lo at the next larger key or past the end, so
  // the entry is compared once more.
  if (lo == mVirtualColl.Count() || compare(mVirtualColl.GetAt(lo)) != 0 || !CheckStatus(status)) return false;
  if (position) *position = lo;
  if (record_id) *record_id = mVirtualColl.GetAt(lo);
  return true;
}
