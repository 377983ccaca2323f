// The keys of a table's records by unique id, in compact form (QX_DbKey):
// only the fields its indexes order by, so that an index search, an insert
// position or a prefix group costs compares in memory instead of a record
// read and decode at every probe. Filled as records are read for a compare
// and by the table's own inserts and updates, in step with what is stored;
// emptied whenever the file's structure was read again (a rolled-back change,
// or another process changed the file), which the structure generation tells.
//
// Bounded: past kByteLimit (what each key takes in its store's size class,
// and kPerKey for its places by id and in the age list) the oldest key goes,
// unless a search used it since it was last looked at for eviction: then it
// gets another round. The keys a binary search meets first are met by every
// search and stay; a key that went is read again when a search needs it.
#pragma once
#include "QX_DbBlockStore.h"
#include "QX_DbKey.h"
#include "QX_DbKeyLayout.h"
#include "QX_IdPages.h"
#include "QX_Mutex.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

class QX_Record;
class QX_SchemaField;

class QX_DbKeyCache {
 public:
  static const int64_t kByteLimit = 24 << 20;
  // Its entry by id, and its id in the age list (up to twice: the list is
  // pruned once it holds twice as many ids as keys).
  static const int64_t kPerKey = 16 + 2 * 4;
  // What a key of that many bytes costs the cache's bound.
  static int64_t Charge(uint32_t length);

  explicit QX_DbKeyCache(int64_t byte_limit = kByteLimit) : mGeneration(0), mByteLimit(byte_limit) {}
  QX_DbKeyCache(const QX_DbKeyCache&) = delete;
  QX_DbKeyCache& operator=(const QX_DbKeyCache&) = delete;

  // The fields a key keeps; set once, before the first Put (later calls
  // change nothing).
  void SetKeyFields(const std::vector<const QX_SchemaField*>& fields);
  bool HasKeyFields() const { return mLayout != nullptr; }
  const QX_DbKeyLayout& Layout() const { return *mLayout; }
  const std::vector<const QX_SchemaField*>& KeyFields() const { return mLayout->Fields(); }
  // Calls read with the key of the unique id where the cache holds it,
  // under the cache's lock: a probe reads a field or two of the key, where
  // copying it out first read every line of it at every probe. False,
  // having called nothing, when none is kept for this generation.
  template <class Read>
  bool ReadKey(uint32_t generation, uint32_t unique_id, Read read) {
    QX_MutexLock<QX_Mutex<>> guard(mLock);
    if (!Current(generation)) return false;
    Kept* found = mKeys.Find(static_cast<int32_t>(unique_id));
    if (!found) return false;
    found->mUsed = true;
    read(QX_DbKeyView(mLayout.get(), found->mBytes, found->mLength));
    return true;
  }
  // Keeps the key fields of the record. A generation older than the
  // cache's is not kept.
  void Put(uint32_t generation, uint32_t unique_id, QX_Record* record);
  // Keeps a key of this cache's layout.
  void Keep(uint32_t generation, uint32_t unique_id, const QX_DbKey& key);
  void Erase(uint32_t unique_id);
  int32_t Count();
  // What the kept keys are charged, and the slabs that hold them.
  int64_t Bytes();
  int64_t HeldBytes();

 private:
  struct Kept {
    // In mStore.
    uint8_t* mBytes;
    uint32_t mLength;
    bool mUsed;
  };

  // Under the lock: a newer generation empties the cache; false when the
  // given one is older.
  bool Current(uint32_t generation);
  void Clear();
  void EraseKept(uint32_t unique_id, const Kept& kept);
  // Makes room for charge bytes: the oldest unused key goes.
  void Evict(int64_t charge);

  QX_Mutex<> mLock;
  uint32_t mGeneration;
  const int64_t mByteLimit;
  int64_t mBytes = 0;
  std::unique_ptr<QX_DbKeyLayout> mLayout;
  QX_DbBlockStore mStore;
  // By unique id (a slot id of the file): every probe of an index search
  // that its prefixes do not decide looks here.
  QX_IdPages<Kept> mKeys;
  // Unique ids, oldest first; may still name ids erased since.
  std::deque<uint32_t> mAge;
};
