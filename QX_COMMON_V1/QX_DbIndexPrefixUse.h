// Holds the prefix column of a key-ordered index for one search or change
// of its rows, fitted to them (built first when that is worth it), or
// leaves the search's context without one. A search that goes without it
// counts the keys it read towards the column's build; one over it, the
// probes it decided towards the column's judgement.
#pragma once
#include <cstdint>

class QX_DbIndexPrefixes;
class QX_DbIndexRow;
class QX_DbIndexSingle;
struct QX_DbIndexSearch;

class QX_DbIndexPrefixUse {
 public:
  // A removal neither builds the column (its record is gone from the table
  // already) nor searches the row by key.
  enum Use { kSearch, kRemoval };

  // ids is the row of record ids the search looks through.
  QX_DbIndexPrefixUse(QX_DbIndexSingle* index, QX_DbIndexSearch& context, const QX_DbIndexRow& ids, Use use);
  ~QX_DbIndexPrefixUse();
  QX_DbIndexPrefixUse(const QX_DbIndexPrefixUse&) = delete;
  QX_DbIndexPrefixUse& operator=(const QX_DbIndexPrefixUse&) = delete;

  // The column to keep in step with a change of the row; none when it does
  // not fit the row (it is then marked stale, so that it never fits again
  // before it is built anew).
  QX_DbIndexPrefixes* ForChange();
  // Whether the record placed has the prefix its stored key will have: not
  // when it lacks a key field, which it will hold at its default.
  bool HasEveryField() const;

 private:
  QX_DbIndexSingle* mIndex;
  QX_DbIndexSearch& mContext;
  bool mLocked = false;
  // The entries of the row the column was fitted to.
  int32_t mCount = 0;
  // True while a search goes without the column it may build.
  bool mUnhelped = false;
};
