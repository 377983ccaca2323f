// The decoded keys of a table's records by unique id: a small record holding
// only the fields its indexes order by, so that an index search, an insert
// position or a prefix group costs compares in memory instead of a record
// read and decode at every probe. Filled as records are read for a compare
// and by the table's own inserts and updates, in step with what is stored;
// emptied whenever the file's structure was read again (a rolled-back change,
// or another process changed the file), which the structure generation tells.
//
// Bounded: past kByteLimit (an estimate of what the key records, their
// values and texts and the cache's own bookkeeping take, with the memory
// tracker's header and guards on each block) the oldest key goes, unless a
// search used it since it was last looked at for eviction: then it gets
// another round. The keys a binary search meets first are met by every
// search and stay; a key that went is read again when a search needs it.
#pragma once
#include "QX_IdPages.h"
#include "QX_Mutex.h"
#include "QX_Record.h"
#include "QX_Ref.h"

#include <cstdint>
#include <deque>
#include <vector>

class QX_SchemaField;
class QX_Table;

class QX_DbKeyCache {
 public:
  static const int64_t kByteLimit = 24 << 20;
  // The estimate: a key record with its place in the cache, each value it
  // holds, and each text beside the shared text's own header.
  static const int64_t kPerRecord = 240;
  static const int64_t kPerField = 140;
  static const int64_t kPerText = 96;

  explicit QX_DbKeyCache(QX_Table* table, int64_t byte_limit = kByteLimit)
      : mTable(table), mGeneration(0), mByteLimit(byte_limit) {}
  QX_DbKeyCache(const QX_DbKeyCache&) = delete;
  QX_DbKeyCache& operator=(const QX_DbKeyCache&) = delete;

  // The fields a key record keeps; set once, before the first Put.
  void SetKeyFields(const std::vector<const QX_SchemaField*>& fields);
  bool HasKeyFields() const { return mFieldsSet; }
  // The key record of the unique id, unset when none is kept for this
  // generation.
  QX_Ref<QX_Record> Find(uint32_t generation, uint32_t unique_id);
  const std::vector<const QX_SchemaField*>& KeyFields() const { return mFields; }
  // Keeps the key fields of the record (every key field is present in the
  // copy, so compares never add one); returns the copy. A generation older
  // than the cache's is not kept.
  QX_Ref<QX_Record> Put(uint32_t generation, uint32_t unique_id, QX_Record* record);
  // Keeps a record made of the key fields alone as it is, after giving it
  // any key field it lacks; returns it.
  QX_Ref<QX_Record> Keep(uint32_t generation, uint32_t unique_id, const QX_Ref<QX_Record>& key);
  void Erase(uint32_t unique_id);
  int32_t Count();
  int64_t Bytes();

 private:
  struct Kept {
    QX_Ref<QX_Record> mKey;
    int32_t mCharge;
    bool mUsed;
  };

  // Under the lock: a newer generation empties the cache; false when the
  // given one is older.
  bool Current(uint32_t generation);
  void Clear();
  void EraseKept(uint32_t unique_id, const Kept& kept);
  // Makes room for charge bytes: the oldest unused key goes.
  void Evict(int64_t charge);

  QX_Table* mTable;
  QX_Mutex<> mLock;
  uint32_t mGeneration;
  const int64_t mByteLimit;
  int64_t mBytes = 0;
  bool mFieldsSet = false;
  std::vector<const QX_SchemaField*> mFields;
  // By unique id (a slot id of the file): every probe of an index search
  // that its prefixes do not decide looks here.
  QX_IdPages<Kept> mKeys;
  // Unique ids, oldest first; may still name ids erased since.
  std::deque<uint32_t> mAge;
};
