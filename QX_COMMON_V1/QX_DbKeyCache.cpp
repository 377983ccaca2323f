#include "QX_DbKeyCache.h"

#include "QX_FieldTypes.h"
#include "QX_FieldValue.h"
#include "QX_SchemaField.h"

#include <unordered_set>

void QX_DbKeyCache::SetKeyFields(const std::vector<const QX_SchemaField*>& fields) {
  QX_MutexLock<QX_Mutex<>> guard(mLock);
  mFields = fields;
  mFieldsSet = true;
  Clear();
}

void QX_DbKeyCache::Clear() {
  mKeys.clear();
  mAge.clear();
  mBytes = 0;
}

bool QX_DbKeyCache::Current(uint32_t generation) {
  if (generation == mGeneration) return true;
  // Generations only grow (wrapping after four billion structure reads).
  if (static_cast<int32_t>(generation - mGeneration) < 0) return false;
  Clear();
  mGeneration = generation;
  return true;
}

QX_Ref<QX_Record> QX_DbKeyCache::Find(uint32_t generation, uint32_t unique_id) {
  QX_MutexLock<QX_Mutex<>> guard(mLock);
  if (!Current(generation)) return QX_Ref<QX_Record>();
  const auto found = mKeys.find(unique_id);
  if (found == mKeys.end()) return QX_Ref<QX_Record>();
  found->second.mUsed = true;
  return found->second.mKey;
}

QX_Ref<QX_Record> QX_DbKeyCache::Put(uint32_t generation, uint32_t unique_id, QX_Record* record) {
  QX_Ref<QX_Record> key(QX_NEW QX_Record(mTable));
  for (const QX_SchemaField* field : mFields) {
    QX_FieldValue* to = key->FieldBySchemaField(field, true);
    QX_FieldValue* from = record->FieldBySchemaField(field, false);
    if (to && from) to->Assign(*from);
  }
  return Keep(generation, unique_id, key);
}

QX_Ref<QX_Record> QX_DbKeyCache::Keep(uint32_t generation, uint32_t unique_id, const QX_Ref<QX_Record>& key) {
  int64_t charge = kPerRecord;
  for (const QX_SchemaField* field : mFields) {
    QX_FieldValue* value = key->FieldBySchemaField(field, true);
    charge += kPerField;
    if (value && field->Type() == QXFT_STRING) charge += kPerText + value->GetString().Length();
  }
  QX_MutexLock<QX_Mutex<>> guard(mLock);
  if (!Current(generation) || charge > mByteLimit) return key;
  const auto found = mKeys.find(unique_id);
  if (found != mKeys.end()) EraseKept(found);
  Evict(charge);
  mKeys[unique_id] = Kept{key, static_cast<int32_t>(charge), false};
  mAge.push_back(unique_id);
  mBytes += charge;
  // Ids erased or kept again since pile up; now and then each live one is
  // left once, at its newest place.
  if (mAge.size() > 2 * mKeys.size() + 1024) {
    std::unordered_set<uint32_t> seen;
    std::deque<uint32_t> live;
    for (auto id = mAge.rbegin(); id != mAge.rend(); ++id)
      if (mKeys.count(*id) && seen.insert(*id).second) live.push_front(*id);
    mAge.swap(live);
  }
  return key;
}

void QX_DbKeyCache::Evict(int64_t charge) {
  while (mBytes + charge > mByteLimit && !mAge.empty()) {
    const uint32_t id = mAge.front();
    mAge.pop_front();
    const auto kept = mKeys.find(id);
    if (kept == mKeys.end()) continue;
    if (kept->second.mUsed) {
      kept->second.mUsed = false;
      mAge.push_back(id);
    } else {
      EraseKept(kept);
    }
  }
}

void QX_DbKeyCache::EraseKept(std::unordered_map<uint32_t, Kept>::iterator kept) {
  mBytes -= kept->second.mCharge;
  mKeys.erase(kept);
}

void QX_DbKeyCache::Erase(uint32_t unique_id) {
  QX_MutexLock<QX_Mutex<>> guard(mLock);
  const auto found = mKeys.find(unique_id);
  if (found != mKeys.end()) EraseKept(found);
}

int32_t QX_DbKeyCache::Count() {
  QX_MutexLock<QX_Mutex<>> guard(mLock);
  return static_cast<int32_t>(mKeys.size());
}

int64_t QX_DbKeyCache::Bytes() {
  QX_MutexLock<QX_Mutex<>> guard(mLock);
  return mBytes;
}
