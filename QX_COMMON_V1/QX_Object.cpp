/*
 * Counts references atomically; the release that drops the last one deletes the object.
 */
#include "QX_Object.h"

#include "QX_Assert.h"

QX_Object::~QX_Object() { QX_ASSERT(mRefCount == 0); }

bool QX_Object::IsType(const char* name) const { return NameIs(GetStaticType(), name); }

void QX_Object::Release() {
  if (mRefCount.fetch_sub(1) == 1) delete this;
}

bool QX_Object::TryAddRef() {
  int32_t count = mRefCount.load();
  // A failed exchange reloads count, so a drop to zero meanwhile ends the loop.
  while (count > 0)
    if (mRefCount.compare_exchange_weak(count, count + 1)) return true;
  return false;
}
