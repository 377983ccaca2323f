// A cache-use scope: while one is open, every database keeps the slots it
// reads or changes in its slot cache and defers their writes, and the whole
// scope is one change of each file it touched. Kind 0 only defers; kind 1
// also writes each operation through to the file while no kind-2 scope is
// open; kind 2 turns that write-through off.
//
// End the scope with End (status) so that a failure to write the deferred
// changes reaches the caller; a scope left to its destructor only logs it.
#pragma once
#include <cstdint>

class QX_Status;

class QX_DbCacheUse {
 public:
  explicit QX_DbCacheUse(int32_t kind);
  // True gives kind 0, false kind 1.
  explicit QX_DbCacheUse(bool defer_only);
  ~QX_DbCacheUse();
  QX_DbCacheUse(const QX_DbCacheUse&) = delete;
  QX_DbCacheUse& operator=(const QX_DbCacheUse&) = delete;

  // Ends the scope; the last scope to end writes every database's deferred
  // changes, and its status tells whether they reached the disk (a file
  // whose changes could not be written is rolled back).
  void End(QX_Status& status);

 private:
  int32_t mKind;
  bool mEnded;
};
