// The shared representation behind QX_String and QX_StringU: a header of
// three 32-bit values directly before the characters. Copies share one
// representation (copy-on-write); each character kind has one static empty
// representation whose permanent count is never released.
#pragma once
#include <atomic>
#include <cstdint>

struct QX_StringRepHeader {
  std::atomic<int32_t> mRefCount;
  int32_t mAllocLen;
  int32_t mTextLen;
};

template <class C>
struct QX_StringRep {
  QX_StringRepHeader header;
  C empty[4];

  static QX_StringRepHeader* Of(const C* chars) {
    return reinterpret_cast<QX_StringRepHeader*>(const_cast<C*>(chars)) - 1;
  }
  static C* Chars(QX_StringRepHeader* ref) { return reinterpret_cast<C*>(ref + 1); }

  // The one empty representation of this character kind.
  static QX_StringRep sEmpty;

  // A new representation for a capacity of n characters: count 0, length 0.
  static QX_StringRepHeader* Alloc(int32_t n);
  static void AddRef(QX_StringRepHeader* ref);
  static void ReleaseRef(QX_StringRepHeader* ref);
};

template <class C>
inline QX_StringRep<C> QX_StringRep<C>::sEmpty = {{1, 0, 0}, {0, 0, 0, 0}};

static_assert(sizeof(QX_StringRepHeader) == 12, "representation header is three int32 values");
