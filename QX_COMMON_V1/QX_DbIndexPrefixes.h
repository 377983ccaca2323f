// Beside an index row, by record id: the first eight bytes of the key of
// each record the row holds (the int32 kind's: of its fields after the
// first), made into one number that orders as the key does, so that most
// probes of a search are decided without the record's key. Kept by id
// rather than in the row's order, so that an insert or a removal shifts
// nothing here. The key's bytes are its fields' in turn: a text folded to
// lower case and ended by a zero, a number in one to five bytes that keep
// its order (small ones in one, so that a short text leaves room for a line
// number after it). A probe whose prefixes tie compares the keys themselves.
//
// Built on the first search that finds it does not fit the row (only once
// the searches since then have read about as many keys as the build
// reads), kept in step with the inserts and removals of the index that owns
// it; dropped when the file's structure was read again (another process
// changed it, or a change rolled back), as the structure generation tells,
// and unused while its count is not the row's (another table object of the
// file in this process changed the row); given up for good when it decides
// too few probes. Searches and changes hold it with TryLock; a change that
// cannot take it marks it stale, a search that cannot goes without it.
#pragma once
#include "QX_IdPages.h"
#include "QX_Mutex.h"

#include <atomic>
#include <cstdint>

class QX_FieldValue;
class QX_SchemaField;

class QX_DbIndexPrefixes {
 public:
  // True when the field's values have prefixes: text and the 32-bit
  // integers, dates and times, made by the plain value factory.
  static bool Orders(const QX_SchemaField* field);
  // A key's prefix; mask keeps the bytes its fields cover (all but for a
  // search key of fewer fields than the index's); whole when those bytes
  // hold all of its fields, so that an entry of the same prefix holds the
  // same key.
  struct KeyPrefix {
    uint64_t prefix = 0;
    uint64_t mask = ~uint64_t(0);
    bool whole = false;
  };
  // The prefix of the key made of the values of an index's fields, in
  // order; false when none orders as the key does (a text with a byte above
  // 127 among the first eight bytes, whose place the runtime's compare
  // decides). Bytes past the end of the key count as zero. The key ends at
  // a field whose values have no prefixes; a search key that ends early
  // (null) matches every key of its leading fields. The separator, unless
  // zero, parts a text into segments ordered one by one, a text of fewer
  // segments first (names of colon-separated segments: each name directly
  // before its sub-names).
  static bool PrefixOf(const QX_FieldValue* const* values, int32_t count, KeyPrefix& key, char separator = 0);

  bool TryLock() { return mLock.TryLock() != nullptr; }
  void Unlock() { mLock.Unlock(); }

  // The rest need the lock.
  bool Fits(uint32_t generation, int32_t count) const {
    return mBuilt && !mStale && mGeneration == generation && mCount == count;
  }
  // True when the searches that went without the column since it last fit
  // read enough keys to pay for reading every key of the row, and it was
  // not given up.
  bool WorthBuilding(int32_t count) const { return !mGivenUp && mUnhelped >= count; }
  void Unhelped(int32_t key_reads) { mUnhelped += key_reads; }
  // After a search over the column: the probes it decided and the keys the
  // search still read. Once the probes of its searches reach the row's
  // count (and at least kJudgedProbes), a column that decided fewer than
  // one in sixteen of them (about one probe of a search over 64k entries) is
  // dropped and never built again: the keys share their first eight bytes
  // (names made to one pattern), and it would only cost its memory and
  // upkeep.
  void Consulted(int32_t decided, int32_t key_reads, int32_t count);
  static const int32_t kJudgedProbes = 1024;
  // Empties the column for a build of the row at this generation.
  void Start(uint32_t generation);
  // An entry of the row, read by a build or inserted; one without a prefix
  // is counted but never decides.
  void Add(int32_t id, bool known, uint64_t prefix);
  void Remove(int32_t id);
  void Drop();
  // Without the lock (a change that could not take it).
  void MarkStale() { mStale.store(true); }

  // True when the prefixes decide how the key compares with the entry of
  // the record id: result is then -1, 0 or 1.
  bool Decide(int32_t id, const KeyPrefix& key, int& result) const {
    const uint64_t* prefix = Find(id);
    if (!prefix) return false;
    const uint64_t entry_prefix = *prefix & key.mask;
    result = key.prefix < entry_prefix ? -1 : key.prefix > entry_prefix ? 1 : 0;
    return result != 0 || key.whole;
  }

 private:
  const uint64_t* Find(int32_t id) const { return mPrefixes.Find(id); }

  QX_Mutex<> mLock;
  // By record id: 520 bytes for a page of 64 ids the row holds.
  QX_IdPages<uint64_t> mPrefixes;
  // Entries of the row, with a prefix or not.
  int32_t mCount = 0;
  uint32_t mGeneration = 0;
  bool mBuilt = false;
  std::atomic<bool> mStale{false};
  int64_t mUnhelped = 0;
  // Probes of the searches over the column since it was built or last
  // judged, and those it decided.
  int64_t mAsked = 0;
  int64_t mDecided = 0;
  bool mGivenUp = false;
};
