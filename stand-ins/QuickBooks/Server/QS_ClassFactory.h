// Makes request processor objects for COM.
#pragma once
#include <windows.h>
#include <unknwn.h>

#include <atomic>

class QS_ClassFactory : public IClassFactory {
 public:
  // Server locks taken through LockServer (the DLL stays loaded while any is).
  static long Locks() { return sLocks; }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** object) override;
  HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override;

 private:
  static std::atomic<long> sLocks;
};
