// What one binary search over an index row compares against: each index
// kind fills the fields it uses and leaves the others zero or -1.
#pragma once
#include "QX_DbIndexPrefixes.h"
#include "QX_DbKey.h"

#include <cstdint>

class QX_DbIndex;
class QX_DbIndexRow;
class QX_Record;
class QX_Status;

struct QX_DbIndexSearch {
  // The probes of a search that may keep the key record they read in the
  // table's key cache: every search of the row meets the same few entries
  // first, while the deeper probes land on records that few other searches
  // meet, whose keeping would push out the ones every search needs.
  static const int32_t kKeptProbes = 10;

  explicit QX_DbIndexSearch(QX_Status& status, QX_DbIndex* index)
      : mStatus(status),
        mIndex(index),
        mKeyRecord(nullptr),
        mSearched(nullptr),
        mIds(nullptr),
        mRecordId(-1),
        mInt32Key(0),
        mProbeAt(-1),
        mPrefixes(nullptr),
        mKeyKnown(false),
        mProbes(0),
        mKeyReads(0),
        mDecided(0) {}

  // Record reads during comparison report here.
  QX_Status& mStatus;
  // Whose CompareRecord the comparator calls.
  QX_DbIndex* mIndex;
  // The record (or the record made of the key values) placed or sought.
  QX_Record* mKeyRecord;
  // The row searched, in memory's form or not; the distinct kinds' source
  // row.
  const QX_DbIndexRow* mSearched;
  // The int32 kind's row of record ids beside the value row it searches.
  const QX_DbIndexRow* mIds;
  // Insertions: the unique id of the record being placed.
  int32_t mRecordId;
  int32_t mInt32Key;
  // The position of the entry the comparator is looking at, for kinds that
  // need its place in the row rather than its value.
  mutable int32_t mProbeAt;
  // The prefix column of an index that keeps one (the plain single kinds,
  // the full-name kind, the int32 kind of more than one field), fitted to
  // the row searched and held for the search by its caller, and the key's
  // prefix; none for other searches.
  const QX_DbIndexPrefixes* mPrefixes;
  QX_DbIndexPrefixes::KeyPrefix mKey;
  bool mKeyKnown;
  // The entries compared so far (the comparator counts them).
  mutable int32_t mProbes;
  // The probes that read a stored record's key (CompareProbe counts them),
  // and those the prefix column decided.
  mutable int32_t mKeyReads;
  mutable int32_t mDecided;
  // The key of the stored record a probe compares with, reused from probe
  // to probe.
  mutable QX_DbKey mStored;

  // Whether the stored record the next compare reads is worth keeping.
  bool KeepsProbe() const { return mProbes <= kKeptProbes; }
};
