// A plain COM client of the registered request processor: it creates the
// object as the session does (CLSCTX_ALL, IUnknown, OleRun, QueryInterface)
// and calls the operations by their vtable slots, not through the server's
// own declaration.
#pragma once
#include <ole2.h>
#include <windows.h>

#include <string>

// Used both as the class id for CoCreateInstance and as the interface id for QueryInterface.
static const GUID kProcessor = {0xAC48EB1D, 0xE953, 0x446B, {0xA6, 0x3C, 0x77, 0xE7, 0x86, 0x2D, 0xE4, 0xB8}};
// Zero-based places in the vtable: IUnknown takes 0 to 2 and IDispatch 3 to 6, so the interface's
// own methods start at 7.
enum Slot {
  kProcessRequest = 7,
  kOpenConnection = 8,
  kCloseConnection = 9,
  kBeginSession = 10,
  kEndSession = 11,
  kGetCurrentCompanyFileName = 12,
  kVersionsForSession = 17
};
static const char kCompanyQuery[] =
    "<?xml version=\"1.0\"?><?qbxml version=\"3.0\"?><QBXML><QBXMLMsgsRq onError=\"stopOnError\" >"
    "<CompanyQueryRq requestID=\"100\"></CompanyQueryRq></QBXMLMsgsRq></QBXML>";
static const char kAllCustomersQuery[] =
    "<?xml version=\"1.0\"?><?qbxml version=\"3.0\"?><QBXML><QBXMLMsgsRq onError=\"stopOnError\">"
    "<CustomerQueryRq requestID=\"312\"><ActiveStatus>All</ActiveStatus></CustomerQueryRq></QBXMLMsgsRq></QBXML>";

// Owns one BSTR and frees it at the end of its scope. Each byte becomes one UTF-16 unit and Narrow
// cuts it back to a byte, so ASCII text survives the round trip.
class Bstr {
 public:
  Bstr() : mText(nullptr) {}
  explicit Bstr(const std::string& text) {
    std::wstring wide(text.begin(), text.end());
    mText = SysAllocString(wide.c_str());
  }
  ~Bstr() { SysFreeString(mText); }
  BSTR* Out() { return &mText; }
  operator BSTR() const { return mText; }
  std::string Narrow() const {
    // A null BSTR and an empty one both come out as an empty string; Request keeps mNullResponse
    // to tell them apart.
    std::string narrow(mText ? SysStringLen(mText) : 0, '\0');
    for (size_t i = 0; i < narrow.size(); ++i) narrow[i] = static_cast<char>(mText[i]);
    return narrow;
  }

 private:
  BSTR mText;
};

class Client {
 public:
  Client() {
    CoInitialize(nullptr);
    IUnknown* unknown = nullptr;
    mCreated = CoCreateInstance(kProcessor, nullptr, CLSCTX_ALL, IID_IUnknown, reinterpret_cast<void**>(&unknown));
    // mCreated ends up holding the result of the last step reached, so S_OK means that both the
    // creation and the QueryInterface succeeded. mProcessor keeps its own reference after unknown
    // is released.
    if (SUCCEEDED(mCreated)) {
      OleRun(unknown);
      mCreated = unknown->QueryInterface(kProcessor, reinterpret_cast<void**>(&mProcessor));
      unknown->Release();
    }
  }
  // The processor has to be released while COM is still initialized on this thread.
  ~Client() {
    if (mProcessor) mProcessor->Release();
    CoUninitialize();
  }

  // The function type is deduced from the arguments as passed, so they need the exact parameter
  // types. That is why callers cast a Bstr to BSTR: the wrapper class itself would otherwise
  // become part of the signature.
  template <typename... Args>
  HRESULT Call(Slot slot, Args... args) {
    using Function = HRESULT(STDMETHODCALLTYPE*)(IUnknown*, Args...);
    return reinterpret_cast<Function>((*reinterpret_cast<void***>(mProcessor))[slot])(mProcessor, args...);
  }
  // Two calls in a fixed order. When BeginSession fails the connection is not closed here; that is
  // left to the caller. The temporary texts live until the end of the full statement, so they
  // outlast the call that uses them.
  HRESULT Open(const std::string& company, int mode = 2) {
    HRESULT result = Call(kOpenConnection, static_cast<BSTR>(Bstr("Zell Technologies")),
                          static_cast<BSTR>(Bstr("MelvarAdmin")));
    if (FAILED(result)) return result;
    Bstr path(company);
    return Call(kBeginSession, static_cast<BSTR>(path), mode, mTicket.Out());
  }
  HRESULT Request(const std::string& text, std::string& response) {
    Bstr request(text), answer;
    HRESULT result = Call(kProcessRequest, static_cast<BSTR>(mTicket), static_cast<BSTR>(request), answer.Out());
    mNullResponse = static_cast<BSTR>(answer) == nullptr;
    response = answer.Narrow();
    return result;
  }
  // Undoes Open in reverse order, with the ticket that BeginSession gave out.
  void Close() {
    Call(kEndSession, static_cast<BSTR>(mTicket));
    Call(kCloseConnection);
  }
  // GetErrorInfo hands over the thread's error object and clears it, so the text of a failure can
  // be read once; a second call returns an empty string.
  static std::string ErrorText() {
    IErrorInfo* info = nullptr;
    if (GetErrorInfo(0, &info) != S_OK || !info) return std::string();
    Bstr text;
    info->GetDescription(text.Out());
    info->Release();
    return text.Narrow();
  }

  HRESULT mCreated;
  IUnknown* mProcessor = nullptr;
  Bstr mTicket;
  bool mNullResponse = false;
};

