// Entry points of the request processor DLL: the class object, unloading,
// and (un)registration under HKEY_CLASSES_ROOT\CLSID, ThreadingModel Both.
#include "QS_ClassFactory.h"
#include "QS_CompanyCache.h"
#include "QS_IRequestProcessor.h"
#include "QS_RequestProcessor.h"

#include <windows.h>
#include <olectl.h>

#include <new>
#include <string>

namespace {

// Set in DllMain on process attach and read by DllRegisterServer. A null handle would make
// GetModuleFileNameA return the path of the host executable instead of this DLL.
HMODULE gModule = nullptr;
QS_ClassFactory gFactory;

std::string ClassKey() { return std::string("CLSID\\") + QS_CLSID_RequestProcessorText; }

bool SetValue(const std::string& key, const char* name, const std::string& value) {
  HKEY handle;
  if (RegCreateKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &handle, nullptr) !=
      ERROR_SUCCESS) {
    return false;
  }
  // A null name writes the key's default value. The size is one more than the string length
  // because a REG_SZ value is stored with its terminating null.
  bool ok = RegSetValueExA(handle, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                           static_cast<DWORD>(value.size() + 1)) == ERROR_SUCCESS;
  RegCloseKey(handle);
  return ok;
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    gModule = instance;
    DisableThreadLibraryCalls(instance);
  }
  return TRUE;
}

STDAPI DllGetClassObject(REFCLSID clsid, REFIID iid, LPVOID* object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (!IsEqualCLSID(clsid, QS_CLSID_RequestProcessor)) return CLASS_E_CLASSNOTAVAILABLE;
  // The factory is a static object whose AddRef and Release return constants, so handing it out
  // counts nothing. A client that must keep the DLL loaded while holding only the factory uses
  // LockServer.
  return gFactory.QueryInterface(iid, object);
}

// A kept company keeps the DLL loaded, as QuickBooks stays running with its
// company open when its last client leaves.
STDAPI DllCanUnloadNow() {
  return QS_RequestProcessor::LiveObjects() == 0 && QS_ClassFactory::Locks() == 0 && !QS_CompanyCache::HoldsCompany()
             ? S_OK
             : S_FALSE;
}

STDAPI DllRegisterServer() {
  char path[MAX_PATH];
  DWORD length = GetModuleFileNameA(gModule, path, MAX_PATH);
  // A path that does not fit is cut and reported with the buffer size, so a length of MAX_PATH is
  // refused rather than registered.
  if (length == 0 || length >= MAX_PATH) return SELFREG_E_CLASS;
  bool ok = SetValue(ClassKey(), nullptr, "QuickBooks request processor (stand-in)") &&
            SetValue(ClassKey() + "\\InprocServer32", nullptr, path) &&
            SetValue(ClassKey() + "\\InprocServer32", "ThreadingModel", "Both");
  return ok ? S_OK : SELFREG_E_CLASS;
}

STDAPI DllUnregisterServer() {
  LSTATUS status = RegDeleteTreeA(HKEY_CLASSES_ROOT, ClassKey().c_str());
  // A key that is already gone counts as success, so unregistering twice works.
  return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND ? S_OK : SELFREG_E_CLASS;
}
