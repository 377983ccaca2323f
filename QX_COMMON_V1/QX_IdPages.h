// Values by slot id of a database file. Ids are near one another (those of
// one table's records mostly follow each other), so the values lie in pages
// of 64 ids, each made when one of its ids is given a value and freed when
// its last one goes: finding a value is two loads, where a hash map takes a
// division and a walk of a bucket's nodes. Ids past kPageLimit pages (a file
// that has handed out millions of them) and negative ones are given none:
// their owner keeps them elsewhere or goes without.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

template <class T>
class QX_IdPages {
 public:
  static const int kPageBits = 6;
  static const uint32_t kPageLimit = 1u << 16;

  // The id's value, null when it has none.
  T* Find(int32_t id) const {
    const uint32_t page = static_cast<uint32_t>(id) >> kPageBits;
    if (id < 0 || page >= mPages.size() || !mPages[page]) return nullptr;
    Page& held = *mPages[page];
    return (held.mHeld >> SlotOf(id)) & 1 ? &held.mValues[SlotOf(id)] : nullptr;
  }
  // The id's value, made as T() when it had none; null for an id that is
  // given none.
  T* Put(int32_t id) {
    const uint32_t page = static_cast<uint32_t>(id) >> kPageBits;
    if (id < 0 || page >= kPageLimit) return nullptr;
    if (page >= mPages.size()) mPages.resize(page + 1);
    if (!mPages[page]) mPages[page].reset(new Page);
    const uint64_t bit = uint64_t(1) << SlotOf(id);
    if (!(mPages[page]->mHeld & bit)) mCount++;
    mPages[page]->mHeld |= bit;
    return &mPages[page]->mValues[SlotOf(id)];
  }
  void Erase(int32_t id) {
    const uint32_t page = static_cast<uint32_t>(id) >> kPageBits;
    if (id < 0 || page >= mPages.size() || !mPages[page]) return;
    Page& held = *mPages[page];
    const uint64_t bit = uint64_t(1) << SlotOf(id);
    if (held.mHeld & bit) mCount--;
    held.mHeld &= ~bit;
    held.mValues[SlotOf(id)] = T();
    if (!held.mHeld) mPages[page].reset();
  }
  void Clear() {
    mPages.clear();
    mPages.shrink_to_fit();
    mCount = 0;
  }
  // Ids that have a value.
  int64_t Count() const { return mCount; }

 private:
  struct Page {
    uint64_t mHeld = 0;
    T mValues[1 << kPageBits] = {};
  };
  static uint32_t SlotOf(int32_t id) { return static_cast<uint32_t>(id) & ((1u << kPageBits) - 1); }

  std::vector<std::unique_ptr<Page>> mPages;
  int64_t mCount = 0;
};
