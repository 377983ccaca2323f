/*
 * Serves the QuickBooks request processor's COM interface, with failures and answers that can be
 * scripted per company. OpenConnection sets the flag that BeginSession requires; BeginSession
 * takes the company store into mStore and issues a ticket, which the session calls must hand back.
 * EndSession, CloseConnection or the destructor passes the store on to the company cache.
 * Connection and session calls hold the object's lock and look for a scripted result before their
 * real work. ProcessRequest lets QS_RequestHandler build the answer, then commits the store, and
 * returns the answer last.
 */
#include "QS_RequestProcessor.h"

#include "QS_CompanyCache.h"
#include "QS_Control.h"
#include "QS_File.h"
#include "QS_OpenCompany.h"
#include "QS_RequestHandler.h"
#include "QS_Utf16.h"

#include <cstdio>

// Atomic because the lock of an object covers that object alone, while this count is shared by all
// of them.
std::atomic<long> QS_RequestProcessor::sLiveObjects(0);

namespace {

const HRESULT kParseError = static_cast<HRESULT>(0x80040400);
const HRESULT kInternalError = static_cast<HRESULT>(0x8004041C);
// The exit code of a process a scripted exit ends.
const UINT kExitCode = 0x51;

// The texts QuickBooks gives with the HRESULTs the stand-in produces itself
// or is most often scripted to give.
struct KnownError {
  // Unsigned, as the codes have their top bit set and HRESULT is signed; KnownText casts before it
  // compares.
  uint32_t code;
  const char* text;
};
const KnownError kKnownErrors[] = {
    {0x80040400, "QuickBooks found an error when parsing the provided XML text stream."},
    {0x80040403, "Could not open the specified QuickBooks company data file."},
    {0x80040408, "Could not start QuickBooks."},
    {0x8004040A, "The QuickBooks company data file currently open in QuickBooks does not match the one specified."},
    {0x80040410, "The QuickBooks company data file is currently open in a mode other than the one specified by "
                 "your application."},
    {0x80040414, "A modal dialog box is showing in the QuickBooks user interface."},
    {0x80040416, "If QuickBooks is not running, a call to the BeginSession method must include the name of the "
                 "QuickBooks company data file."},
    {0x80040418, "This application has not accessed this QuickBooks company data file before."},
    {0x8004041C, "An internal QuickBooks error occurred while trying to access the QuickBooks company data file."},
    {0x8004041D, "This application is not allowed to log into this QuickBooks company data file automatically."},
    {0x80040423, "The version of QuickBooks currently running does not support this application."},
};

std::string KnownText(HRESULT code) {
  for (const KnownError& known : kKnownErrors) {
    if (known.code == static_cast<uint32_t>(code)) return known.text;
  }
  char text[64];
  std::snprintf(text, sizeof text, "QuickBooks stand-in error 0x%08lX.", static_cast<unsigned long>(code));
  return text;
}

// Takes the length from the BSTR itself, so embedded nulls survive and no terminator ends up in
// the string. A null BSTR gives an empty string. The first conversion call measures, the second
// fills the buffer.
std::string Narrow(BSTR text, UINT codePage) {
  int length = text ? static_cast<int>(SysStringLen(text)) : 0;
  if (length == 0) return std::string();
  int size = WideCharToMultiByte(codePage, 0, text, length, nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(codePage, 0, text, length, &narrow[0], size, nullptr, nullptr);
  return narrow;
}

// The caller owns the result and must free it with SysFreeString or hand it to the COM client.
// SysAllocStringLen adds the terminator. Null means that the allocation failed.
BSTR Wide(const std::string& text, UINT codePage) {
  int size = MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  BSTR wide = SysAllocStringLen(nullptr, static_cast<UINT>(size));
  if (wide) MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), wide, size);
  return wide;
}

// Sets the thread's COM error information, as QuickBooks does with every
// failure, and returns the code.
HRESULT Fail(HRESULT code, const std::string& text) {
  // If the error object cannot be made, the code is still returned, just without a description.
  // SetErrorInfo takes its own reference, so both pointers are released here.
  ICreateErrorInfo* create = nullptr;
  if (SUCCEEDED(CreateErrorInfo(&create))) {
    BSTR description = Wide(text, CP_ACP);
    create->SetDescription(description);
    create->SetGUID(QS_CLSID_RequestProcessor);
    SysFreeString(description);
    IErrorInfo* info = nullptr;
    if (SUCCEEDED(create->QueryInterface(IID_IErrorInfo, reinterpret_cast<void**>(&info)))) {
      SetErrorInfo(0, info);
      info->Release();
    }
    create->Release();
  }
  return code;
}

// Releases the section on whichever return path a method takes. A thread that already holds it may
// enter again without blocking.
class SectionLock {
 public:
  explicit SectionLock(CRITICAL_SECTION& section) : mSection(section) { EnterCriticalSection(&mSection); }
  ~SectionLock() { LeaveCriticalSection(&mSection); }

 private:
  CRITICAL_SECTION& mSection;
};

std::string HexCode(HRESULT code) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(code));
  return text;
}

}  // namespace

// The count starts at 1: the creator already holds a reference and has to release it.
QS_RequestProcessor::QS_RequestProcessor() : mRefCount(1), mConnected(false) {
  InitializeCriticalSection(&mLock);
  ++sLiveObjects;
}

QS_RequestProcessor::~QS_RequestProcessor() {
  // A client that drops its last reference without EndSession still gets its changes saved here.
  EndCurrentSession();
  DeleteCriticalSection(&mLock);
  --sLiveObjects;
}

HRESULT QS_RequestProcessor::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  // The class id is accepted as an interface id too. All three ids yield the same pointer, as COM
  // identity demands for IUnknown.
  if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch) || IsEqualIID(iid, QS_CLSID_RequestProcessor)) {
    *object = static_cast<QS_IRequestProcessor*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

ULONG QS_RequestProcessor::AddRef() { return static_cast<ULONG>(++mRefCount); }

ULONG QS_RequestProcessor::Release() {
  // The count is kept in a local because no member may be read after delete.
  long count = --mRefCount;
  if (count == 0) delete this;
  return static_cast<ULONG>(count);
}

// Reports no type information, and the name lookup and Invoke below are not implemented, so
// clients have to call through the vtable.
HRESULT QS_RequestProcessor::GetTypeInfoCount(UINT* count) {
  if (!count) return E_POINTER;
  *count = 0;
  return S_OK;
}
HRESULT QS_RequestProcessor::GetTypeInfo(UINT, LCID, ITypeInfo**) { return E_NOTIMPL; }
HRESULT QS_RequestProcessor::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) { return E_NOTIMPL; }
HRESULT QS_RequestProcessor::Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) {
  return E_NOTIMPL;
}
HRESULT QS_RequestProcessor::Unused13() { return E_NOTIMPL; }
HRESULT QS_RequestProcessor::Unused14() { return E_NOTIMPL; }
HRESULT QS_RequestProcessor::Unused15() { return E_NOTIMPL; }
HRESULT QS_RequestProcessor::Unused16() { return E_NOTIMPL; }

// The session's company goes first, then the one open in QuickBooks. An empty result means no
// company: Log then writes nothing and ScriptedResult finds no fault.
std::string QS_RequestProcessor::ControlledCompany() const {
  return mStore ? mStore->Path() : QS_OpenCompany::Get();
}

void QS_RequestProcessor::Log(std::initializer_list<std::string_view> pieces) const {
  // A failure to write the log is dropped, so it cannot change the result of the call being
  // logged.
  std::string company = ControlledCompany(), error;
  if (!company.empty()) QS_CompanyStore::AppendLog(company, pieces, error);
}

// S_OK means that the caller goes on, possibly with the answer filled in or the exit flag set.
// S_FALSE stands for a scripted null result, which most callers turn into S_OK with their output
// left null. Anything else is a failure whose error information is already set.
HRESULT QS_RequestProcessor::ScriptedResult(const std::string& company, const char* call, std::string* answer,
                                            bool* exit) {
  if (company.empty()) return S_OK;
  QS_Control::Fault fault;
  std::string error;
  if (!QS_Control::TakeFault(company, call, &fault, error)) return Fail(E_FAIL, "QuickBooks stand-in: " + error);
  if (fault.count == 0) return S_OK;
  if (fault.nullResult) return S_FALSE;
  if (fault.exit && exit) {
    *exit = true;
    return S_OK;
  }
  if (fault.answer && answer) {
    // A name without a folder lies beside the company file.
    std::string path = fault.message;
    // For the company "C:\Data\Shop.qbw" the name "answer.xml" becomes "C:\Data\answer.xml". If
    // the company path has no folder either, npos + 1 wraps to 0, the prefix is empty and the name
    // stays relative.
    if (path.find_first_of("\\/:") == std::string::npos) path = company.substr(0, company.find_last_of("\\/") + 1) + path;
    if (!QS_File::Read(path, *answer, error)) return Fail(E_FAIL, "QuickBooks stand-in: " + error);
    return S_OK;
  }
  QS_CompanyStore::AppendLog(company, {std::string("--- ") + call + " " + HexCode(fault.hresult) + " (scripted)\n"},
                             error);
  // A message in the script replaces the usual text of the code.
  return Fail(static_cast<HRESULT>(fault.hresult), fault.message.empty() ? KnownText(fault.hresult) : fault.message);
}

HRESULT QS_RequestProcessor::CheckTicket(BSTR ticket) {
  if (!mStore) return Fail(E_UNEXPECTED, "No session is open: BeginSession has not succeeded.");
  // A null ticket narrows to an empty string and is refused like any other that differs from the
  // one issued.
  if (Narrow(ticket, CP_ACP) != mTicket) return Fail(E_INVALIDARG, "The ticket parameter is invalid.");
  return S_OK;
}

HRESULT QS_RequestProcessor::StartSessionCall(const char* call, BSTR ticket) {
  // The script is asked before the ticket is checked, so a scripted failure shows up even without
  // an open session.
  HRESULT scripted = ScriptedResult(ControlledCompany(), call);
  return scripted != S_OK ? scripted : CheckTicket(ticket);
}

void QS_RequestProcessor::EndCurrentSession() {
  if (mStore && mStore->IsModified()) {
    std::string error;
    // Has to come before the store is moved away, because Log finds the company through mStore. A
    // failed save is logged but not reported to the client.
    if (!mStore->Save(error)) Log({"--- saving the company failed: " + error + "\n"});
  }
  // QuickBooks keeps its company open after the session.
  if (mStore) QS_CompanyCache::Keep(std::move(mStore));
  mTicket.clear();
}

HRESULT QS_RequestProcessor::OpenConnection(BSTR, BSTR) {
  SectionLock lock(mLock);
  HRESULT scripted = ScriptedResult(ControlledCompany(), "OpenConnection");
  // A scripted null result reports success without setting mConnected, so a first connection stays
  // closed and BeginSession refuses it.
  if (scripted != S_OK) return FAILED(scripted) ? scripted : S_OK;
  mConnected = true;
  // Clears error information left on the thread by an earlier call, which a client could otherwise
  // read as belonging to this one.
  SetErrorInfo(0, nullptr);
  return S_OK;
}

HRESULT QS_RequestProcessor::CloseConnection() {
  SectionLock lock(mLock);
  HRESULT scripted = ScriptedResult(ControlledCompany(), "CloseConnection");
  // There is no output to leave null here, so S_FALSE falls through and the connection is closed
  // as usual.
  if (FAILED(scripted)) return scripted;
  EndCurrentSession();
  mConnected = false;
  return S_OK;
}

HRESULT QS_RequestProcessor::BeginSession(BSTR companyFile, int openMode, BSTR* ticket) {
  SectionLock lock(mLock);
  if (!ticket) return E_POINTER;
  *ticket = nullptr;
  if (!mConnected) return Fail(E_UNEXPECTED, "OpenConnection has not been called.");
  if (mStore) return Fail(E_UNEXPECTED, "A session is already open on this connection.");
  std::string path = Narrow(companyFile, CP_ACP);
  // An empty name means the company already open in QuickBooks; if there is none, the session
  // cannot start.
  if (path.empty()) path = QS_OpenCompany::Get();
  if (path.empty()) return Fail(static_cast<HRESULT>(0x80040416), KnownText(static_cast<HRESULT>(0x80040416)));
  // Uses the path just resolved instead of ControlledCompany, since the session may be for a file
  // other than the open one.
  HRESULT scripted = ScriptedResult(path, "BeginSession");
  if (scripted != S_OK) return FAILED(scripted) ? scripted : S_OK;
  QS_Control control;
  std::string error;
  if (!QS_Control::Read(path, control, error)) return Fail(E_FAIL, "QuickBooks stand-in: " + error);
  // Mode 0 asks for single-user access and is refused when the control settings do not say single
  // user; other modes are not checked.
  if (openMode == 0 && !control.singleUser) {
    return Fail(static_cast<HRESULT>(0x80040410), KnownText(static_cast<HRESULT>(0x80040410)));
  }
  std::unique_ptr<QS_CompanyStore> store;
  // For a file that does not exist, error stays empty and the message below carries no detail.
  if (QS_File::Exists(path)) store = QS_CompanyCache::Take(path, error);
  if (!store) {
    return Fail(static_cast<HRESULT>(0x80040403),
                KnownText(static_cast<HRESULT>(0x80040403)) + (error.empty() ? "" : " " + error));
  }
  GUID guid;
  // StringFromGUID2 writes 38 characters with the braces and a terminator, 39 in all, so 40 is
  // enough.
  wchar_t text[40] = {};
  CoCreateGuid(&guid);
  StringFromGUID2(guid, text, 40);
  BSTR issued = SysAllocString(text);
  // The session state is set after the last failing return, so a refused BeginSession leaves
  // mStore null and can be tried again. The ticket is kept in the same narrowed form that
  // CheckTicket compares.
  mTicket = Narrow(issued, CP_ACP);
  mStore = std::move(store);
  *ticket = issued;
  SetErrorInfo(0, nullptr);
  return S_OK;
}

HRESULT QS_RequestProcessor::EndSession(BSTR ticket) {
  SectionLock lock(mLock);
  HRESULT start = StartSessionCall("EndSession", ticket);
  // A scripted null result reports success but leaves the session open, with its store and ticket
  // in place.
  if (start != S_OK) return start == S_FALSE ? S_OK : start;
  EndCurrentSession();
  return S_OK;
}

HRESULT QS_RequestProcessor::GetCurrentCompanyFileName(BSTR ticket, BSTR* path) {
  SectionLock lock(mLock);
  if (!path) return E_POINTER;
  *path = nullptr;
  HRESULT start = StartSessionCall("GetCurrentCompanyFileName", ticket);
  if (start != S_OK) return start == S_FALSE ? S_OK : start;
  *path = Wide(mStore->Path(), CP_ACP);
  return S_OK;
}

HRESULT QS_RequestProcessor::QBXMLVersionsForSession(BSTR ticket, SAFEARRAY** versions) {
  SectionLock lock(mLock);
  if (!versions) return E_POINTER;
  *versions = nullptr;
  HRESULT start = StartSessionCall("QBXMLVersionsForSession", ticket);
  if (start != S_OK) return start == S_FALSE ? S_OK : start;
  QS_Control control;
  std::string error;
  // Read afresh on each call, so changed control settings take effect within an open session.
  if (!QS_Control::Read(mStore->Path(), control, error)) return Fail(E_FAIL, "QuickBooks stand-in: " + error);
  // A script can ask for success with a null array, which is not the same as an array without
  // elements.
  if (control.versionsKind == QS_Control::Versions::kNull) return S_OK;
  SAFEARRAY* array = SafeArrayCreateVector(VT_BSTR, 0, static_cast<ULONG>(control.versions.size()));
  if (!array) return E_OUTOFMEMORY;
  for (LONG i = 0; i < static_cast<LONG>(control.versions.size()); ++i) {
    BSTR version = Wide(control.versions[i], CP_ACP);
    SafeArrayPutElement(array, &i, version);  // copies the string
    SysFreeString(version);
  }
  *versions = array;
  return S_OK;
}

HRESULT QS_RequestProcessor::ProcessRequest(BSTR ticket, BSTR request, BSTR* response) {
  SectionLock lock(mLock);
  if (!response) return E_POINTER;
  *response = nullptr;
  // Requests are narrowed to UTF-8, unlike paths and tickets, which use the ANSI code page; the
  // answer is converted back from UTF-8 below.
  std::string text = Narrow(request, CP_UTF8);
  std::string answer;
  bool exit = false;
  HRESULT scripted = ScriptedResult(ControlledCompany(), "ProcessRequest", &answer, &exit);
  if (scripted != S_OK) {
    Log({"--- request\n" + text + "\n--- response " + (FAILED(scripted) ? HexCode(scripted) : "null") + "\n"});
    return FAILED(scripted) ? scripted : S_OK;
  }
  // A scripted answer is returned without a ticket check and without touching the store. An empty
  // answer file counts as no script, and the request is processed normally.
  if (!answer.empty()) {
    Log({"--- request\n", text, "\n--- response (scripted)\n", answer});
    *response = QS_Utf16::FromUtf8(answer);
    return *response ? S_OK : E_OUTOFMEMORY;
  }
  HRESULT valid = CheckTicket(ticket);
  if (FAILED(valid)) return valid;
  QS_Control control;
  std::string error;
  if (!QS_Control::Read(mStore->Path(), control, error)) return Fail(E_FAIL, "QuickBooks stand-in: " + error);
  QS_RequestHandler handler(*mStore);
  // The detailed reason goes to the log; the client gets the general parse error text.
  if (!handler.Process(text, control.versions, answer, error)) {
    Log({"--- request\n" + text + "\n--- response " + HexCode(kParseError) + " " + error + "\n"});
    return Fail(kParseError, KnownText(kParseError));
  }
  // Durable before QuickBooks answers, as QuickBooks commits each request.
  if (!mStore->Commit(error)) {
    Log({"--- request\n" + text + "\n--- response " + HexCode(kInternalError) + " " + error + "\n"});
    // The answer already built is withheld, since it would report changes that were not committed.
    return Fail(kInternalError, KnownText(kInternalError));
  }
  // In pieces: an answer can be many megabytes, and a copy of it joined to
  // the request would double them.
  Log({"--- request\n", text, "\n--- response\n", answer});
  if (exit) {
    // The client dies the moment QuickBooks has committed: nothing in this
    // process runs any more, as after a kill.
    Log({"--- ProcessRequest exit (scripted)\n"});
    // Ends the process without running destructors, so the session is not closed. The client finds
    // the change in the company file although it never received the answer.
    TerminateProcess(GetCurrentProcess(), kExitCode);
  }
  *response = QS_Utf16::FromUtf8(answer);
  SetErrorInfo(0, nullptr);
  return *response ? S_OK : E_OUTOFMEMORY;
}
