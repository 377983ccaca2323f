#include "QX_DbKeyCache.h"

#include <cstring>
#include <unordered_set>

int64_t QX_DbKeyCache::Charge(uint32_t length) {
  static_assert(sizeof(Kept) + 2 * sizeof(uint32_t) == kPerKey, "a key's places by id and by age");
  return static_cast<int64_t>(QX_DbBlockStore::Footprint(length)) + kPerKey;
}

void QX_DbKeyCache::SetKeyFields(const std::vector<const QX_SchemaField*>& fields) {
  QX_MutexLock<QX_Mutex<>> guard(mLock);
  // Keys copied out of the cache point at the layout: it stays for the
  // cache's life, whichever of two first searches sets it.
  if (mLayout) return;
  mLayout.reset(new QX_DbKeyLayout(fields));
  Clear();
}

void QX_DbKeyCache::Clear() {
  mKeys.Clear();
  mStore.Clear();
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

void QX_DbKeyCache::Put(uint32_t generation, uint32_t unique_id, QX_Record* record) {
  QX_DbKey key;
  mLayout->Encode(record, key);
  Keep(generation, unique_id, key);
}

void QX_DbKeyCache::Keep(uint32_t generation, uint32_t unique_id, const QX_DbKey& key) {
  const int64_t charge = Charge(key.Length());
  QX_MutexLock<QX_Mutex<>> guard(mLock);
  if (key.Layout() != mLayout.get() || !Current(generation)) return;
  if (mStore.Wasteful()) Clear();
  if (const Kept* found = mKeys.Find(static_cast<int32_t>(unique_id))) {
    // A change that leaves every key field as it was (most updates) keeps
    // the key there, with its place in the age list.
    if (found->mLength == key.Length() && memcmp(found->mBytes, key.Data(), key.Length()) == 0) return;
    EraseKept(unique_id, *found);
  }
  // A key past the store's largest class goes unkept, the one it replaces
  // gone: searches read the record instead.
  if (key.Length() > QX_DbBlockStore::kLargest || charge > mByteLimit) return;
  Evict(charge);
  uint8_t* bytes = mStore.Take(key.Length());
  if (!bytes) return;
  Kept* place = mKeys.Put(static_cast<int32_t>(unique_id));
  if (!place) {
    mStore.Free(bytes, key.Length());
    return;
  }
  place->mBytes = bytes;
  memcpy(place->mBytes, key.Data(), key.Length());
  place->mLength = key.Length();
  place->mUsed = false;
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
  mBytes -= Charge(kept.mLength);
  mStore.Free(kept.mBytes, kept.mLength);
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

int64_t QX_DbKeyCache::HeldBytes() {
  QX_MutexLock<QX_Mutex<>> guard(mLock);
  return static_cast<int64_t>(mStore.SlabBytes());
}
