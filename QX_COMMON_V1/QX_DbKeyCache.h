// The decoded keys of a table's records by unique id: a small record holding
// only the fields its indexes order by, so that an index search, an insert
// position or a prefix group costs compares in memory instead of a record
// read and decode at every probe. Filled as records are read for a compare
// and by the table's own inserts and updates, in step with what is stored;
// emptied whenever the file's structure was read again (a rolled-back change,
// or another process changed the file), which the structure generation tells.
#pragma once
#include "QX_Mutex.h"
#include "QX_Record.h"
#include "QX_Ref.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

class QX_SchemaField;
class QX_Table;

class QX_DbKeyCache {
 public:
  explicit QX_DbKeyCache(QX_Table* table) : mTable(table), mGeneration(0) {}
  QX_DbKeyCache(const QX_DbKeyCache&) = delete;
  QX_DbKeyCache& operator=(const QX_DbKeyCache&) = delete;

  // The fields a key record keeps; set once, before the first Put.
  void SetKeyFields(const std::vector<const QX_SchemaField*>& fields);
  bool HasKeyFields() const { return mFieldsSet; }
  // The key record of the unique id, unset when none is kept for this
  // generation.
  QX_Ref<QX_Record> Find(uint32_t generation, uint32_t unique_id);
  // Keeps the key fields of the record (every key field is present in the
  // copy, so compares never add one); returns the copy. A generation older
  // than the cache's is not kept.
  QX_Ref<QX_Record> Put(uint32_t generation, uint32_t unique_id, QX_Record* record);
  void Erase(uint32_t unique_id);
  int32_t Count();

 private:
  // Under the lock: a newer generation empties the cache; false when the
  // given one is older.
  bool Current(uint32_t generation);

  QX_Table* mTable;
  QX_Mutex<> mLock;
  uint32_t mGeneration;
  bool mFieldsSet = false;
  std::vector<const QX_SchemaField*> mFields;
  std::unordered_map<uint32_t, QX_Ref<QX_Record>> mKeys;
};
