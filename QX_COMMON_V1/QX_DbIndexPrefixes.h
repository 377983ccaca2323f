// Beside an index row, in the row's order: each entry's record id and the
// first eight bytes of its first key field made into one number that orders
// as the field does (text folded to lower case, signed numbers offset), so
// that most probes of a search are decided without the record's key. A
// probe whose prefixes tie, or whose record id is not the one this column
// holds at that place, compares the keys themselves.
//
// Built on the first search that finds it does not fit the row (only once
// the searches since then have probed about as many entries as the build
// reads keys), kept in step with the inserts and removals of the index
// that owns it; dropped when the file's structure was read again (another
// process changed it, or a change rolled back), as the structure generation
// tells. Searches and changes hold it with TryLock; a change that cannot
// take it marks it stale, a search that cannot goes without it.
#pragma once
#include "QX_Mutex.h"

#include <atomic>
#include <cstdint>
#include <vector>

class QX_FieldValue;
class QX_SchemaField;

class QX_DbIndexPrefixes {
 public:
  // True when the field's values have prefixes: text and the 32-bit
  // integers, dates and times, made by the plain value factory.
  static bool Orders(const QX_SchemaField* field);
  // The value's prefix; false when none orders as the value does (a text
  // with a byte above 127 among its first eight, whose place the runtime's
  // compare decides).
  static bool PrefixOf(const QX_FieldValue* value, uint64_t& prefix);

  bool TryLock() { return mLock.TryLock() != nullptr; }
  void Unlock() { mLock.Unlock(); }

  // The rest need the lock.
  bool Fits(uint32_t generation, int32_t count) const {
    return mBuilt && !mStale && mGeneration == generation && static_cast<int32_t>(mEntries.size()) == count;
  }
  // True when the searches that went without the column since it last fit
  // probed enough entries to pay for reading every key of the row.
  bool WorthBuilding(int32_t count) const { return mUnhelped >= count; }
  void Unhelped(int32_t probes) { mUnhelped += probes; }
  // Empties the column for a build of the count entries of the row at
  // this generation.
  void Start(uint32_t generation, int32_t count);
  void Append(int32_t id, bool known, uint64_t prefix) { mEntries.push_back(MakeEntry(id, known, prefix)); }
  void Insert(int32_t position, int32_t id, bool known, uint64_t prefix);
  void Remove(int32_t position);
  void Drop();
  // Without the lock (a change that could not take it).
  void MarkStale() { mStale.store(true); }

  // -1 or 1 when the prefixes place the key before or after the entry at
  // position (which holds id in the row); 0 when they do not decide.
  int Decide(int32_t position, int32_t id, bool key_known, uint64_t key_prefix) const {
    if (!key_known || position < 0 || position >= static_cast<int32_t>(mEntries.size())) return 0;
    const Entry& entry = mEntries[position];
    if (entry.mIdKnown != (static_cast<uint32_t>(id) | kKnown) || entry.mPrefix == key_prefix) return 0;
    return key_prefix < entry.mPrefix ? -1 : 1;
  }

 private:
  // Twelve bytes an entry: the record id, its top bit set when the entry
  // has a prefix (ids are slot numbers, far below it); an entry without
  // one keeps no id, as only entries with one are ever matched.
  static const uint32_t kKnown = 0x80000000u;
#pragma pack(push, 4)
  struct Entry {
    uint64_t mPrefix;
    uint32_t mIdKnown;
  };
#pragma pack(pop)
  // An id that uses the top bit itself never decides.
  static Entry MakeEntry(int32_t id, bool known, uint64_t prefix) {
    return Entry{prefix, known && id >= 0 ? static_cast<uint32_t>(id) | kKnown : 0};
  }

  QX_Mutex<> mLock;
  std::vector<Entry> mEntries;
  uint32_t mGeneration = 0;
  bool mBuilt = false;
  std::atomic<bool> mStale{false};
  int64_t mUnhelped = 0;
};
