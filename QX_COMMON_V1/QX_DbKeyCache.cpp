#include "QX_DbKeyCache.h"

#include "QX_FieldTypes.h"
#include "QX_FieldValue.h"
#include "QX_SchemaField.h"

#include <cstring>
#include <unordered_set>

void QX_DbKeyCache::SetKeyFields(const std::vector<const QX_SchemaField*>& fields) {
  QX_MutexLock<QX_Mutex<>> guard(mLock);
  mFields = fields;
  mFieldsSet = true;
  Clear();
}

void QX_DbKeyCache::Clear() {
  mKeys.Clear();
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
  Kept* found = mKeys.Find(static_cast<int32_t>(unique_id));
  if (!found) return QX_Ref<QX_Record>();
  found->mUsed = true;
  return found->mKey;
}

namespace {

// Equal to the last bit, a text in its case too: a key kept is the one the
// file holds. Values of other makings than the plain factory's never are.
bool SameValue(const QX_FieldValue& kept, const QX_FieldValue& given) {
  if (kept.SchemaField() != given.SchemaField() || !kept.SchemaField() ||
      kept.SchemaField()->CreateFn() != &QX_FieldValue::Create || kept.Type() != given.Type())
    return false;
  switch (kept.Type()) {
    case QXFT_STRING:
      return strcmp(kept.GetString().c_str(), given.GetString().c_str()) == 0;
    case QXFT_DOUBLE:
      return kept.GetDouble() == given.GetDouble();
    case QXFT_BLOB:
      return false;
    default:
      return kept.Compare(given) == 0;
  }
}

}  // namespace

QX_Ref<QX_Record> QX_DbKeyCache::Put(uint32_t generation, uint32_t unique_id, QX_Record* record) {
  // A change that leaves every key field as it was (most updates) keeps the
  // key already there instead of copying it again.
  QX_Ref<QX_Record> kept = Find(generation, unique_id);
  bool same = kept.IsSet();
  for (size_t i = 0; same && i < mFields.size(); i++) {
    const QX_FieldValue* given = record->FieldBySchemaField(mFields[i], false);
    const QX_FieldValue* had = kept->FieldBySchemaField(mFields[i], false);
    same = given && had && SameValue(*had, *given);
  }
  if (same) return kept;
  QX_Ref<QX_Record> key(QX_NEW QX_Record(mTable));
  key->HoldFields(mFields);
  QX_RecordFieldIter to = key->FieldIter();
  for (const QX_SchemaField* field : mFields) {
    // The key's values are the fields' in their order, but for a field
    // without a value factory.
    QX_FieldValue* held = !to.Eof() && to.Current()->SchemaField() == field ? to.Current() : nullptr;
    if (held) to.Next();
    QX_FieldValue* from = record->FieldBySchemaField(field, false);
    if (held && from) held->Assign(*from);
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
  if (const Kept* found = mKeys.Find(static_cast<int32_t>(unique_id))) EraseKept(unique_id, *found);
  Evict(charge);
  Kept* place = mKeys.Put(static_cast<int32_t>(unique_id));
  if (!place) return key;
  *place = Kept{key, static_cast<int32_t>(charge), false};
  mAge.push_back(unique_id);
  mBytes += charge;
  // Ids erased or kept again since pile up; now and then each live one is
  // left once, at its newest place.
  if (mAge.size() > 2 * static_cast<size_t>(mKeys.Count()) + 1024) {
    std::unordered_set<uint32_t> seen;
    std::deque<uint32_t> live;
    for (auto id = mAge.rbegin(); id != mAge.rend(); ++id)
      if (mKeys.Find(static_cast<int32_t>(*id)) && seen.insert(*id).second) live.push_front(*id);
    mAge.swap(live);
  }
  return key;
}

void QX_DbKeyCache::Evict(int64_t charge) {
  while (mBytes + charge > mByteLimit && !mAge.empty()) {
    const uint32_t id = mAge.front();
    mAge.pop_front();
    Kept* kept = mKeys.Find(static_cast<int32_t>(id));
    if (!kept) continue;
    if (kept->mUsed) {
      kept->mUsed = false;
      mAge.push_back(id);
    } else {
      EraseKept(id, *kept);
    }
  }
}

void QX_DbKeyCache::EraseKept(uint32_t unique_id, const Kept& kept) {
  mBytes -= kept.mCharge;
  mKeys.Erase(static_cast<int32_t>(unique_id));
}

void QX_DbKeyCache::Erase(uint32_t unique_id) {
  QX_MutexLock<QX_Mutex<>> guard(mLock);
  if (const Kept* found = mKeys.Find(static_cast<int32_t>(unique_id))) EraseKept(unique_id, *found);
}

int32_t QX_DbKeyCache::Count() {
  QX_MutexLock<QX_Mutex<>> guard(mLock);
  return static_cast<int32_t>(mKeys.Count());
}

int64_t QX_DbKeyCache::Bytes() {
  QX_MutexLock<QX_Mutex<>> guard(mLock);
  return mBytes;
}
