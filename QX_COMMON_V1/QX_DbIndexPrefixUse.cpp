/*
 * Lends an index's prefix column to one search context for the lifetime of the object, under the
 * column's lock. The destructor reads the context's counters, so the context must outlive it.
 */
#include "QX_DbIndexPrefixUse.h"

#include "QX_DbIndexRow.h"
#include "QX_DbIndexSearch.h"
#include "QX_DbIndexSingle.h"
#include "QX_DbTable.h"

QX_DbIndexPrefixUse::QX_DbIndexPrefixUse(QX_DbIndexSingle* index, QX_DbIndexSearch& context,
                                         const QX_DbIndexRow& ids, Use use)
    : mIndex(index), mContext(context) {
  if (!index->HasPrefixes() || !index->mPrefixes.TryLock()) return;
  mLocked = true;
  QX_DbIndexPrefixes& prefixes = index->mPrefixes;
  const uint32_t generation = index->mTable->StructureGeneration();
  const int32_t count = ids.Count();
  mCount = count;
  if (use == kRemoval) {
    if (prefixes.Fits(generation, count)) context.mPrefixes = &prefixes;
    return;
  }
  // An unfit column is rebuilt only when WorthBuilding agrees; otherwise mUnhelped makes the
  // destructor report this search's key reads.
  if (!prefixes.Fits(generation, count) &&
      !(prefixes.WorthBuilding(count) && index->BuildPrefixes(generation, ids))) {
    mUnhelped = true;
    return;
  }
  context.mPrefixes = &prefixes;
  context.mKeyKnown = index->KeyPrefixOf(context.mKeyRecord, false, context.mKey);
}

QX_DbIndexPrefixUse::~QX_DbIndexPrefixUse() {
  if (!mLocked) return;
  QX_DbIndexPrefixes& prefixes = mIndex->mPrefixes;
  if (mContext.mPrefixes) {
    prefixes.Consulted(mContext.mDecided, mContext.mKeyReads, mCount);
  } else if (mUnhelped) {
    prefixes.Unhelped(mContext.mKeyReads);
  }
  prefixes.Unlock();
}

QX_DbIndexPrefixes* QX_DbIndexPrefixUse::ForChange() {
  if (mContext.mPrefixes) return &mIndex->mPrefixes;
  // This is also reached when TryLock failed, so the mark may be set without holding the lock.
  mIndex->mPrefixes.MarkStale();
  return nullptr;
}

bool QX_DbIndexPrefixUse::HasEveryField() const {
  // PrefixOf narrows the mask at a missing field: after 3 bytes it is all ones shifted left by 40,
  // no longer full.
  return mContext.mKeyKnown && mContext.mKey.mask == ~uint64_t(0);
}
