// The stand-in request processor object. One object is one connection with
// at most one session on one company file; the company is loaded at
// BeginSession (or taken as the process kept it, QS_CompanyCache) and
// written back (when changed) at EndSession or CloseConnection. Every call first consults the company's control file for
// a scripted failure; every request and response goes to the request log.
#pragma once
#include "QS_CompanyStore.h"
#include "QS_IRequestProcessor.h"

#include <atomic>
#include <memory>
#include <initializer_list>
#include <string>
#include <string_view>

class QS_RequestProcessor : public QS_IRequestProcessor {
 public:
  QS_RequestProcessor();
  virtual ~QS_RequestProcessor();

  // Objects alive in this process (the DLL stays loaded while any is).
  static long LiveObjects() { return sLiveObjects; }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override;
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override;
  HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override;

  HRESULT STDMETHODCALLTYPE ProcessRequest(BSTR ticket, BSTR request, BSTR* response) override;
  HRESULT STDMETHODCALLTYPE OpenConnection(BSTR applicationId, BSTR applicationName) override;
  HRESULT STDMETHODCALLTYPE CloseConnection() override;
  HRESULT STDMETHODCALLTYPE BeginSession(BSTR companyFile, int openMode, BSTR* ticket) override;
  HRESULT STDMETHODCALLTYPE EndSession(BSTR ticket) override;
  HRESULT STDMETHODCALLTYPE GetCurrentCompanyFileName(BSTR ticket, BSTR* path) override;
  HRESULT STDMETHODCALLTYPE Unused13() override;
  HRESULT STDMETHODCALLTYPE Unused14() override;
  HRESULT STDMETHODCALLTYPE Unused15() override;
  HRESULT STDMETHODCALLTYPE Unused16() override;
  HRESULT STDMETHODCALLTYPE QBXMLVersionsForSession(BSTR ticket, SAFEARRAY** versions) override;

 private:
  // The company whose control file scripts the calls: the session's, else
  // the one open in QuickBooks.
  std::string ControlledCompany() const;
  // A scripted failure of the call when one is due (its HRESULT, or S_FALSE
  // for "null result with S_OK"); S_OK when the call proceeds, with a
  // scripted answer of ProcessRequest in answer, or exit set when the
  // process is to end once the request is committed.
  HRESULT ScriptedResult(const std::string& company, const char* call, std::string* answer = nullptr,
                         bool* exit = nullptr);
  HRESULT CheckTicket(BSTR ticket);
  // The start of a call within a session: the scripted result, else the
  // ticket check.
  HRESULT StartSessionCall(const char* call, BSTR ticket);
  void EndCurrentSession();
  void Log(std::initializer_list<std::string_view> pieces) const;

  static std::atomic<long> sLiveObjects;
  std::atomic<long> mRefCount;
  CRITICAL_SECTION mLock;
  bool mConnected;
  std::unique_ptr<QS_CompanyStore> mStore;
  std::string mTicket;
};
