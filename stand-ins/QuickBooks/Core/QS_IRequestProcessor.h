// The request processor's COM contract: class id and interface id are the
// same GUID, and the interface derives from IDispatch with its operations in
// these slots (IUnknown 0-2, IDispatch 3-6). Callers reach the object through
// the vtable only; the IDispatch part answers E_NOTIMPL.
#pragma once
#include <windows.h>
#include <oaidl.h>

// {AC48EB1D-E953-446B-A63C-77E7862DE4B8}
static const GUID QS_CLSID_RequestProcessor = {
    0xAC48EB1D, 0xE953, 0x446B, {0xA6, 0x3C, 0x77, 0xE7, 0x86, 0x2D, 0xE4, 0xB8}};
static const char QS_CLSID_RequestProcessorText[] = "{AC48EB1D-E953-446B-A63C-77E7862DE4B8}";

struct QS_IRequestProcessor : public IDispatch {
  virtual HRESULT STDMETHODCALLTYPE ProcessRequest(BSTR ticket, BSTR request, BSTR* response) = 0;  // 7
  virtual HRESULT STDMETHODCALLTYPE OpenConnection(BSTR applicationId, BSTR applicationName) = 0;  // 8
  virtual HRESULT STDMETHODCALLTYPE CloseConnection() = 0;                                         // 9
  virtual HRESULT STDMETHODCALLTYPE BeginSession(BSTR companyFile, int openMode, BSTR* ticket) = 0;  // 10
  virtual HRESULT STDMETHODCALLTYPE EndSession(BSTR ticket) = 0;                                   // 11
  virtual HRESULT STDMETHODCALLTYPE GetCurrentCompanyFileName(BSTR ticket, BSTR* path) = 0;        // 12
  // Slots 13-16 hold operations no caller of this system uses.
  virtual HRESULT STDMETHODCALLTYPE Unused13() = 0;
  virtual HRESULT STDMETHODCALLTYPE Unused14() = 0;
  virtual HRESULT STDMETHODCALLTYPE Unused15() = 0;
  virtual HRESULT STDMETHODCALLTYPE Unused16() = 0;
  virtual HRESULT STDMETHODCALLTYPE QBXMLVersionsForSession(BSTR ticket, SAFEARRAY** versions) = 0;  // 17
};
