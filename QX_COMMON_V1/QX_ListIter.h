// Cursor over a singly linked list threaded through the elements' mNext
// pointers: the schema's tables, a table's fields and key relations, and a
// record's field values. T may be a kind derived from the linked class when
// every element of the list is of that kind.
#pragma once
#include "QX_Object.h"

template <class T>
class QX_ListIter : public QX_Object {
 public:
  explicit QX_ListIter(T* first) : mCurrent(first) {}

  bool Eof() const { return mCurrent == nullptr; }
  T* Current() const { return mCurrent; }
  void Next() {
    if (mCurrent) mCurrent = static_cast<T*>(mCurrent->mNext);
  }

 private:
  T* mCurrent;
};

// Appends item at the end of the list that starts at first.
template <class T>
void QX_ListAppend(T*& first, T* item) {
  T** link = &first;
  while (*link) link = &(*link)->mNext;
  *link = item;
}

// The first element for which match answers true, else null.
template <class T, class Match>
T* QX_ListFind(T* first, Match match) {
  for (T* e = first; e; e = e->mNext)
    if (match(e)) return e;
  return nullptr;
}

// Deletes every element, unlinking each first: the elements' destructors
// insist that they are no longer linked.
template <class T>
void QX_ListDelete(T*& first) {
  while (first) {
    T* e = first;
    first = e->mNext;
    e->mNext = nullptr;
    delete e;
  }
}
