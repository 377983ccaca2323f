// Root of the library's typed classes: a type identity that compares class
// names, and an intrusive reference count shared through QX_Ref.
#pragma once
#include "QX_Mem.h"
#include "QX_String.h"

#include <atomic>
#include <cstdint>
#include <cstring>

// Declares the type identity of a class derived from Base.
#define QX_DECLARE_TYPE(Class, Base)                                          \
 public:                                                                      \
  static const char* GetStaticType() { return #Class; }                       \
  QX_String GetType() const override { return GetStaticType(); }             \
  bool IsType(const char* name) const override {                              \
    return NameIs(GetStaticType(), name) || Base::IsType(name);               \
  }

class QX_Object {
 public:
  QX_Object() : mRefCount(0) {}
  // A copy is a new object: nobody references it yet.
  QX_Object(const QX_Object&) : mRefCount(0) {}
  QX_Object& operator=(const QX_Object&) { return *this; }
  virtual ~QX_Object();

  static const char* GetStaticType() { return "QX_Object"; }
  virtual QX_String GetType() const { return GetStaticType(); }
  virtual bool IsType(const char* name) const;

  // Counts are atomic: objects are shared across threads.
  void AddRef() { mRefCount.fetch_add(1); }
  void Release();
  // Adds a count unless none is held: a process-wide list that finds an
  // object whose last reference another thread is releasing must not revive
  // it. False leaves the object alone.
  bool TryAddRef();
  int32_t RefCount() const { return mRefCount.load(); }

 protected:
  // Compared in place: the reads of records ask a value its kind for every
  // fixed-point field, and a string made of the name cost an allocation. A
  // loop of its own rather than the runtime's strcmp: two names differ
  // within a few characters, and the call into the runtime cost more than
  // comparing those.
  static bool NameIs(const char* type, const char* name) {
    if (type == name) return true;
    if (!name) return false;
    while (*type && *type == *name) {
      ++type;
      ++name;
    }
    return *type == *name;
  }

  std::atomic<int32_t> mRefCount;
};
