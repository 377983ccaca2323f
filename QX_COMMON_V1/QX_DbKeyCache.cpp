#include "QX_DbKeyCache.h"

#include "QX_FieldValue.h"

void QX_DbKeyCache::SetKeyFields(const std::vector<const QX_SchemaField*>& fields) {
  QX_MutexLock<QX_Mutex<>> guard(mLock);
  mFields = fields;
  mFieldsSet = true;
  mKeys.clear();
}

bool QX_DbKeyCache::Current(uint32_t generation) {
  if (generation == mGeneration) return true;
  // Generations only grow (wrapping after four billion structure reads).
  if (static_cast<int32_t>(generation - mGeneration) < 0) return false;
  mKeys.clear();
  mGeneration = generation;
  return true;
}

QX_Ref<QX_Record> QX_DbKeyCache::Find(uint32_t generation, uint32_t unique_id) {
  QX_MutexLock<QX_Mutex<>> guard(mLock);
  if (!Current(generation)) return QX_Ref<QX_Record>();
  const auto found = mKeys.find(unique_id);
  return found == mKeys.end() ? QX_Ref<QX_Record>() : found->second;
}

QX_Ref<QX_Record> QX_DbKeyCache::Put(uint32_t generation, uint32_t unique_id, QX_Record* record) {
  QX_Ref<QX_Record> key(QX_NEW QX_Record(mTable));
  for (const QX_SchemaField* field : mFields) {
    QX_FieldValue* to = key->FieldBySchemaField(field, true);
    QX_FieldValue* from = record->FieldBySchemaField(field, false);
    if (to && from) to->Assign(*from);
  }
  QX_MutexLock<QX_Mutex<>> guard(mLock);
  if (Current(generation)) mKeys[unique_id] = key;
  return key;
}

void QX_DbKeyCache::Erase(uint32_t unique_id) {
  QX_MutexLock<QX_Mutex<>> guard(mLock);
  mKeys.erase(unique_id);
}

int32_t QX_DbKeyCache::Count() {
  QX_MutexLock<QX_Mutex<>> guard(mLock);
  return static_cast<int32_t>(mKeys.size());
}
