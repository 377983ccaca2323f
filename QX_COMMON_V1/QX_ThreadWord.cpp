#include "QX_ThreadWord.h"

#include <windows.h>

#include <cstdint>
#include <cstdlib>

QX_ThreadWord::QX_ThreadWord() : mSlot(TlsAlloc()) {
  // Made once per process at start-up; without a slot nothing could keep
  // a thread's state apart from another's.
  if (mSlot == TLS_OUT_OF_INDEXES) abort();
}

uint32_t QX_ThreadWord::Get() const {
  return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(TlsGetValue(mSlot)));
}

void QX_ThreadWord::Set(uint32_t value) { TlsSetValue(mSlot, reinterpret_cast<void*>(static_cast<uintptr_t>(value))); }
