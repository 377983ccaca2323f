/*
 * Hands out QS_RequestProcessor objects through COM's IClassFactory and keeps the balance of
 * LockServer calls in sLocks.
 */
#include "QS_ClassFactory.h"

#include "QS_RequestProcessor.h"

std::atomic<long> QS_ClassFactory::sLocks(0);

HRESULT QS_ClassFactory::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IClassFactory)) {
    *object = static_cast<IClassFactory*>(this);
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

HRESULT QS_ClassFactory::CreateInstance(IUnknown* outer, REFIID iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (outer) return CLASS_E_NOAGGREGATION;
  QS_RequestProcessor* processor = new (std::nothrow) QS_RequestProcessor();
  if (!processor) return E_OUTOFMEMORY;
  HRESULT result = processor->QueryInterface(iid, object);
  // Gives back this method's own reference: after success the caller's from QueryInterface
  // remains, after a failure nothing holds the object.
  processor->Release();
  return result;
}

HRESULT QS_ClassFactory::LockServer(BOOL lock) {
  if (lock) {
    ++sLocks;
  } else {
    --sLocks;
  }
  return S_OK;
}
