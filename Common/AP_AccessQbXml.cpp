/*
 * Carries qbXML requests to QuickBooks through its COM request processor and brings the answers
 * back as narrow text. There is no separate opening step: each request, file name or version query
 * first goes through Connect, which enters COM, creates the processor and opens a connection and a
 * session unless a processor is already held. The processor pointer, the session ticket and the
 * note of which thread entered COM are the shared state, and Close undoes them in reverse order. A
 * failed connection, request or file name query ends in Close, so the next call connects afresh.
 * WriteQbXmlFile stands apart from the session and stores a request or answer as an indented file
 * with its card numbers masked.
 */
#include "AP_AccessQbXml.h"

#include "AP_DbCheck.h"
#include "AP_QbAnswerText.h"
#include "QXXML_Document.h"
#include "QXXML_Node.h"
#include "QX_Buffer.h"
#include "QX_File.h"
#include "QX_Log.h"

#include <ole2.h>
#include <windows.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

// The request processor's interface in the order of its slots after
// IDispatch's; slots 13 to 16 are never called.
struct AP_QbRequestProcessor : public IDispatch {
  // Calls go by position in the virtual table, so neither the order nor the number of these
  // declarations may change. IUnknown and IDispatch take slots 0 to 6, which makes this one slot 7
  // and GetCurrentCompanyFileName slot 12; the four unused entries keep QBXMLVersionsForSession at
  // slot 17.
  virtual HRESULT STDMETHODCALLTYPE ProcessRequest(BSTR ticket, BSTR request, BSTR* response) = 0;
  virtual HRESULT STDMETHODCALLTYPE OpenConnection(BSTR appId, BSTR appName) = 0;
  virtual HRESULT STDMETHODCALLTYPE CloseConnection() = 0;
  virtual HRESULT STDMETHODCALLTYPE BeginSession(BSTR companyFile, int openMode, BSTR* ticket) = 0;
  virtual HRESULT STDMETHODCALLTYPE EndSession(BSTR ticket) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetCurrentCompanyFileName(BSTR ticket, BSTR* path) = 0;
  virtual HRESULT STDMETHODCALLTYPE Unused13() = 0;
  virtual HRESULT STDMETHODCALLTYPE Unused14() = 0;
  virtual HRESULT STDMETHODCALLTYPE Unused15() = 0;
  virtual HRESULT STDMETHODCALLTYPE Unused16() = 0;
  virtual HRESULT STDMETHODCALLTYPE QBXMLVersionsForSession(BSTR ticket, SAFEARRAY** versions) = 0;
};

namespace {

// Class and interface share one id.
const GUID kRequestProcessorId = {0xAC48EB1D, 0xE953, 0x446B, {0xA6, 0x3C, 0x77, 0xE7, 0x86, 0x2D, 0xE4, 0xB8}};

// Connect retries on this code and the next one only; every other failure ends the attempts at
// once.
const HRESULT kBusy = static_cast<HRESULT>(0x8004041C);
const HRESULT kCannotStart = static_cast<HRESULT>(0x80040408);
const HRESULT kParseError = static_cast<HRESULT>(0x80040400);
const HRESULT kNotSingleUser = static_cast<HRESULT>(0x80040410);
const HRESULT kWrongVersion = static_cast<HRESULT>(0x80040423);
// Four attempts have three waits of 5000 ms between them, so Connect can block its caller for
// about 15 seconds of waiting before it gives up.
const int kConnectAttempts = 4;
const uint32_t kRetryMilliseconds = 5000;

void SleepWait(uint32_t milliseconds) { Sleep(milliseconds); }

// Narrow text into a BSTR through the ANSI code page.
BSTR ToBstr(const QX_String& text) {
  // MultiByteToWideChar fails on a length of 0, so empty text is handled apart and still gives a
  // real, empty BSTR. The caller frees the result.
  if (text.IsEmpty()) return SysAllocString(L"");
  const int wide = MultiByteToWideChar(CP_ACP, 0, text.c_str(), text.Length(), nullptr, 0);
  // The length is passed explicitly, so the count holds no terminator; SysAllocStringLen adds one
  // itself.
  BSTR result = SysAllocStringLen(nullptr, static_cast<UINT>(wide));
  if (result) MultiByteToWideChar(CP_ACP, 0, text.c_str(), text.Length(), result, wide);
  return result;
}

// Text from QuickBooks as 8-bit Latin-1, as AP_QbAnswerText narrows the
// answers (without their folding).
QX_String FromBstr(BSTR text) {
  const int32_t length = text ? static_cast<int32_t>(SysStringLen(text)) : 0;
  // Starts out as all question marks, so a character the loop does not accept needs no handling:
  // U+00E9 becomes the byte 0xE9, while the euro sign U+20AC stays '?'. The length in UTF-16 units
  // is kept, and a null BSTR gives empty text.
  std::string narrow(static_cast<size_t>(length), '?');
  for (int32_t i = 0; i < length; i++) {
    const wchar_t unit = text[i];
    if ((unit >= 0x20 && unit <= 0xFF) || unit == '\t' || unit == '\n' || unit == '\r') narrow[i] = static_cast<char>(unit);
  }
  return QX_String(narrow.c_str(), length);
}

// The description QuickBooks left for the thread's last failed call; empty
// when there is none.
QX_String ComErrorDescription() {
  IErrorInfo* info = nullptr;
  // GetErrorInfo also clears the thread's error object, so the description can be read only once
  // per failure, and before another COM call replaces it.
  if (GetErrorInfo(0, &info) != S_OK || !info) return QX_String();
  BSTR description = nullptr;
  info->GetDescription(&description);
  info->Release();
  QX_String text = FromBstr(description);
  SysFreeString(description);
  return text;
}

// A last resort for text that could not be indented. Errors of opening or writing are dropped, so
// the caller does not learn whether the file was written.
void WriteRaw(const QX_String& text, const QX_Path& path) {
  QX_Status ignored;
  QX_File file;
  file.Open(ignored, path, "w+b");
  if (ignored.Ok()) file.Write(ignored, text.c_str(), text.Length());
}

}  // namespace

// Nothing is contacted here; the first call that needs QuickBooks connects.
AP_AccessQbXml::AP_AccessQbXml(const QX_String& appId, const QX_String& appName, int32_t openMode,
                               const QX_Path& companyFile)
    : mAppId(appId),
      mAppName(appName),
      mOpenMode(openMode),
      mCompanyFile(companyFile.c_str()),
      mProcessor(nullptr),
      mTicket(nullptr),
      mComThread(0),
      mComEntered(false) {}

AP_AccessQbXml::~AP_AccessQbXml() { Close(); }

// S_FALSE means COM was already entered on this thread, but it still counts as a use that must be
// given back, so it is recorded like S_OK. In the multithreaded case mComEntered stays false, and
// LeaveCom then does nothing.
void AP_AccessQbXml::EnterCom(QX_Status& status) {
  const HRESULT result = CoInitialize(nullptr);
  if (result == S_OK || result == S_FALSE) {
    mComThread = GetCurrentThreadId();
    mComEntered = true;
  } else if (result != RPC_E_CHANGED_MODE) {
    // RPC_E_CHANGED_MODE: the thread is in the multithreaded apartment,
    // which serves as well and is its owner's to leave.
    status.SetDesc(ErrorText(result));
    status.SetCode(result);
  }
}

// Must come after the processor is released, as COM may unload with the last CoUninitialize. The
// flag is cleared first, so a repeated call gives nothing back twice.
void AP_AccessQbXml::LeaveCom() {
  if (!mComEntered) return;
  mComEntered = false;
  // Leaving on another thread would take that thread's own COM away; the
  // entering thread keeps one more use until it ends.
  if (mComThread == GetCurrentThreadId())
    CoUninitialize();
  else
    QXU_Log("*** The QuickBooks session was closed on another thread than the one that opened it ***");
}

// Connect's pause between attempts is called through this variable, which is set to SleepWait at
// the start.
QX_Seam<AP_AccessQbXml::RetryWait> AP_AccessQbXml::sRetryWait(&SleepWait);

void AP_AccessQbXml::Connect(QX_Status& status) {
  // A held processor stands for an open session. This holds because each failure below ends in
  // Close, which sets the pointer back to null.
  if (mProcessor) return;
  if (!mComEntered) EnterCom(status);
  if (!status.Ok()) return;
  IUnknown* unknown = nullptr;
  HRESULT result =
      CoCreateInstance(kRequestProcessorId, nullptr, CLSCTX_ALL, IID_IUnknown, reinterpret_cast<void**>(&unknown));
  if (SUCCEEDED(result)) {
    // OleRun brings the object into its running state before the real interface is asked for.
    // QueryInterface gives mProcessor its own reference, which Close releases, so the IUnknown one
    // is let go whether or not this succeeded.
    result = OleRun(unknown);
    if (SUCCEEDED(result)) result = unknown->QueryInterface(kRequestProcessorId, reinterpret_cast<void**>(&mProcessor));
    unknown->Release();
  }
  if (SUCCEEDED(result)) {
    BSTR appId = ToBstr(mAppId), appName = ToBstr(mAppName), companyFile = ToBstr(mCompanyFile);
    for (int attempt = 0; attempt < kConnectAttempts; attempt++) {
      // Remembers which of the two calls failed, for the log lines below.
      const char* step = "OpenConnection()";
      result = mProcessor->OpenConnection(appId, appName);
      if (SUCCEEDED(result)) {
        step = "BeginSession()";
        result = mProcessor->BeginSession(companyFile, mOpenMode, &mTicket);
      }
      if (SUCCEEDED(result)) {
        if (attempt > 0) QXU_Log("Retry to access QuickBooks successful.");
        break;
      }
      if (result != kBusy && result != kCannotStart) break;
      // The last attempt leaves before the CloseConnection and the wait; Close does the closing
      // further down.
      if (attempt + 1 == kConnectAttempts) {
        QXU_Log("*** Failed - retries exceeded - QuickBooks error 0x%lx returned from %s ***",
                static_cast<unsigned long>(result), step);
        break;
      }
      QXU_Log("QuickBooks error 0x%lx returned from %s ... will retry.", static_cast<unsigned long>(result), step);
      // BeginSession may have failed after OpenConnection succeeded, so the connection is closed
      // before the next attempt opens it again.
      mProcessor->CloseConnection();
      sRetryWait(kRetryMilliseconds);
    }
    SysFreeString(appId);
    SysFreeString(appName);
    SysFreeString(companyFile);
  }
  if (FAILED(result)) {
    // The text is fetched before Close, whose own COM calls could replace the error description
    // that QuickBooks left on the thread.
    status.SetDesc(ErrorText(result));
    status.SetCode(result);
    Close();
  }
}

// The session ends before its connection, the connection before the processor is released, and COM
// is left last. The ticket is null when BeginSession did not succeed, and then there is no session
// to end. A second call finds no processor and no entered COM and changes nothing.
void AP_AccessQbXml::Close() {
  if (mProcessor) {
    if (mTicket) mProcessor->EndSession(mTicket);
    mProcessor->CloseConnection();
    mProcessor->Release();
    mProcessor = nullptr;
    SysFreeString(mTicket);
    mTicket = nullptr;
  }
  LeaveCom();
}

QX_String AP_AccessQbXml::ProcessRequest(QX_Status& status, const QX_String& request) {
  // Failure gives empty text, so the caller must look at the status to tell it from an empty
  // answer.
  const std::unique_ptr<AP_QbAnswerText> answer = ProcessRequestText(status, request);
  return answer ? answer->Whole() : QX_String();
}

std::unique_ptr<AP_QbAnswerText> AP_AccessQbXml::ProcessRequestText(QX_Status& status, const QX_String& request) {
  Connect(status);
  if (!status.Ok()) return nullptr;
  BSTR requestText = ToBstr(request);
  BSTR response = nullptr;
  const HRESULT result = mProcessor->ProcessRequest(mTicket, requestText, &response);
  SysFreeString(requestText);
  // Success without an answer is reported as an error, but the session stays open, unlike after a
  // failed call.
  if (SUCCEEDED(result) && !response) {
    status.SetDesc("*** NULL returned from ProcessRequest() even though the request succeeded ***");
    return nullptr;
  }
  if (FAILED(result)) {
    SysFreeString(response);
    QXU_Log("ProcessRequest() failed.");
    // Only a parse error puts the request itself into the log, since its text is then what has to
    // be examined; card numbers are masked first.
    if (result == kParseError) {
      QXU_Log("Error 0x80040400 - QuickBooks found an error when parsing the provided XML text stream.");
      QXU_Log("%s", MaskCardNumbers(request).c_str());
    }
    status.SetDesc(ErrorText(result));
    status.SetCode(result);
    Close();
    return nullptr;
  }
  // The BSTR is not freed on this path; it is handed to the answer object.
  return std::unique_ptr<AP_QbAnswerText>(new AP_QbAnswerText(response));
}

QX_String AP_AccessQbXml::GetCurrentQuickBooksFile(QX_Status& status) {
  Connect(status);
  if (!status.Ok()) return QX_String();
  BSTR path = nullptr;
  const HRESULT result = mProcessor->GetCurrentCompanyFileName(mTicket, &path);
  // Converted and freed before the result is tested, so both outcomes release the BSTR; FromBstr
  // turns a null one into empty text.
  QX_String text = FromBstr(path);
  SysFreeString(path);
  if (SUCCEEDED(result)) return text;
  QXU_Log("GetCurrentQuickBooksFile() failed.");
  status.SetDesc(ErrorText(result));
  status.SetCode(result);
  QXU_Log("%s", status.Description().c_str());
  Close();
  return QX_String();
}

// Tests the session's list of qbXML versions in two steps: the mode checks the edition by the
// first entry alone, then a non-empty text must occur in at least one entry. With entries "1.1"
// and "2.0", mode 0 and text "2.0" give true, while mode 2 gives false because "1.1" has no "CA".
// An error also gives false, so the status must be checked as well.
bool AP_AccessQbXml::HasQbXmlVersion(QX_Status& status, const char* text, int32_t mode) {
  Connect(status);
  if (!status.Ok()) return false;
  SAFEARRAY* versions = nullptr;
  mProcessor->QBXMLVersionsForSession(mTicket, &versions);
  if (!versions) {
    status.SetDesc("Attempt to get QuickBooks country version info failed.");
    return false;
  }
  // These starting values describe an empty array, so bounds that cannot be read end in the
  // empty-result error.
  LONG lower = 0, upper = -1;
  SafeArrayGetLBound(versions, 1, &lower);
  SafeArrayGetUBound(versions, 1, &upper);
  BSTR* elements = nullptr;
  if (upper < lower) {
    status.SetDesc("Attempt to get QuickBooks country info returned an empty result.");
  } else if (FAILED(SafeArrayAccessData(versions, reinterpret_cast<void**>(&elements)))) {
    elements = nullptr;
    status.SetDesc("Attempt to get QuickBooks country info failed to access safe array data");
  }
  bool result = false;
  if (elements) {
    const QX_String first = FromBstr(elements[0]);
    bool modeTest = false;
    switch (mode) {
      case 0: modeTest = true; break;
      // Digits and dots throughout, as in "2.0"; "CA2.0" fails because the matching run has length
      // 0 and not 5.
      case 1: modeTest = strspn(first.c_str(), "0123456789.") == static_cast<size_t>(first.Length()); break;
      case 2: modeTest = first.Find("CA"); break;
      case 4: modeTest = first.Find("OZ"); break;
      case 8: modeTest = first.Find("UK"); break;
      default: break;
    }
    result = modeTest;
    if (modeTest && text && *text) {
      result = false;
      // The data pointer addresses the first element whatever the lower bound is, so the index
      // counts from 0: bounds 1 to 3 give i = 0, 1, 2.
      for (LONG i = 0; i <= upper - lower && !result; i++) result = FromBstr(elements[i]).Find(text);
    }
    // The access lock has to be lifted first, because SafeArrayDestroy refuses a locked array.
    SafeArrayUnaccessData(versions);
  }
  // A failure to destroy is reported only when no earlier error is in the status, which would
  // otherwise be overwritten.
  if (FAILED(SafeArrayDestroy(versions)) && status.Ok()) {
    status.SetDesc("Attempt to get QuickBooks country info failed to destroy safe array");
    result = false;
  }
  return status.Ok() && result;
}

// Picks the prolog that requests to this session should begin with. The country editions are tried
// first and the first match wins; the US prologs are the fallback. Empty text means that the
// session could not be asked, with the reason in the status.
QX_String AP_AccessQbXml::IsVersionSupported(QX_Status& status) {
  static const struct {
    int32_t mode;
    const char* prolog;
  } kEditions[] = {
      {2, "<?xml version=\"1.0\"?><?qbxml version=\"CA2.0\"?>"},
      {4, "<?xml version=\"1.0\"?><?qbxml version=\"OZ2.0\"?>"},
      {8, "<?xml version=\"1.0\"?><?qbxml version=\"UK2.0\"?>"},
  };
  QX_String prolog;
  for (const auto& edition : kEditions) {
    if (HasQbXmlVersion(status, "", edition.mode)) {
      prolog = edition.prolog;
      break;
    }
    // An error also makes the query answer false, so without this check a broken session would be
    // taken for a US edition.
    if (!status.Ok()) break;
  }
  // A US edition that lists 2.0 takes the 3.0 requests; older ones 1.1.
  if (status.Ok() && prolog.IsEmpty()) {
    // If this query fails, the 1.1 prolog chosen here is discarded by the status check below.
    prolog = HasQbXmlVersion(status, "2.0", 0)
                 ? "<?xml version=\"1.0\"?><?qbxml version=\"3.0\"?>"
                 : "<?xml version=\"1.0\"?><!DOCTYPE QBXML PUBLIC '-//INTUIT//DTD QBXML QBD 1.1//EN'>";
  }
  if (status.Ok()) return prolog;
  QXU_Log("IsVersionSupported() failed: %s", status.Description().c_str());
  return QX_String();
}

QX_String AP_AccessQbXml::ErrorText(long hresult) const {
  // The single-user text applies only when the session was asked for with open mode 0; in other
  // modes the same code falls through to QuickBooks' own description.
  if (hresult == kNotSingleUser && mOpenMode == 0) {
    return "QuickBooks msg [0x80040410] - QuickBooks needs to be open in SingleUserMode for this transaction.";
  }
  if (hresult == kWrongVersion) {
    return "QuickBooks msg [0x80040423] - The version of QuickBooks installed seems not a match for the Melvar "
           "version.  USA version of QuickBooks must be 2002 or later.  Other countries must use QuickBooks version "
           "2003 or later.  On installation of Melvar you must select the correct country version of Melvar so that "
           "there is a match with QuickBooks.";
  }
  // Reading the description uses it up, so call this once per failure. Without one the code alone
  // is shown, as in "QuickBooks returned error [0x80040408]".
  const QX_String description = ComErrorDescription();
  if (!description.IsEmpty())
    return QXU_Format("QuickBooks msg [0x%lx] %s", static_cast<unsigned long>(hresult), description.c_str());
  return QXU_Format("QuickBooks returned error [0x%lx]", static_cast<unsigned long>(hresult));
}

// Turns the statusCode of an answer into the caller's status. A missing or unreadable code is an
// error, and a null element counts as a missing code.
void AP_AccessQbXml::CheckResponseStatus(QX_Status& status, QXXML::Node* element) {
  QXXML::Node* coded = element ? element->FindByAttribute("statusCode") : nullptr;
  if (!coded) {
    status.SetDesc("*** Failed to find 'statusCode' attribute in QuickBooks response ***");
    return;
  }
  QX_String codeText;
  coded->GetAttribute(codeText, "statusCode", "");
  // A code that is not a number is no success either.
  char* end = nullptr;
  // strtol sets errno on overflow but does not reset it on success, so an old ERANGE would condemn
  // a good code.
  errno = 0;
  const long code = strtol(codeText.c_str(), &end, 10);
  // Empty text needs its own test, as strtol leaves end at the terminator there too. "500x" is
  // refused because end stops at the x.
  if (codeText.IsEmpty() || *end != '\0' || errno == ERANGE || code < INT_MIN || code > INT_MAX) {
    status.SetDesc(QXU_Format("*** QuickBooks response has statusCode '%s', which is not a number ***",
                              codeText.c_str()));
    return;
  }
  // Both codes leave the status untouched; every other number, negative ones included, becomes an
  // error.
  if (code == 0 || code == 1) return;
  QXXML::Node* messaged = element->FindByAttribute("statusMessage");
  if (!messaged) {
    QXU_Log("*** Failed to find 'statusMessage' attribute in QuickBooks response ***");
    status.SetDesc(QXU_Format("*** QuickBooks query returned statusCode(%d) without statusMsg. ***",
                              static_cast<int>(code)));
    return;
  }
  QX_String message;
  messaged->GetAttribute(message, "statusMessage", "");
  status.SetDesc(QXU_Format("QuickBooks query returned statusCode(%d) with statusMsg '%s'.", static_cast<int>(code),
                            message.c_str()));
}

// Copies the text piece by piece, with copied marking where the unhandled rest begins. Taking a
// label of 5 characters found at 10 and followed by 16 digits, the text before 15 is copied as it
// is, positions 15 to 30 go through MaskCardNumber, and the search resumes at 31.
QX_String AP_AccessQbXml::MaskCardNumbers(const QX_String& text) {
  // The label must stay an array for sizeof to give its length; the 1 taken off is its terminator.
  const int32_t labelLength = static_cast<int32_t>(sizeof kCardNumberLabel - 1);
  QX_String masked;
  int32_t copied = 0, found = 0;
  // A text that ends in a card number leaves nothing to search.
  while (copied < text.Length() && text.Find(kCardNumberLabel, copied, &found)) {
    const int32_t digits = found + labelLength;
    int32_t end = digits;
    while (end < text.Length() && text.c_str()[end] >= '0' && text.c_str()[end] <= '9') end++;
    masked += text.Mid(copied, digits - copied);
    masked += AP_DbCheck::MaskCardNumber(text.Mid(digits, end - digits));
    copied = end;
  }
  masked += text.Mid(copied);
  return masked;
}

void WriteQbXmlFile(QX_Status& status, const QX_String& original, const QX_Path& path) {
  // Masking comes first, so the raw fallbacks below write masked text as well.
  const QX_String text = AP_AccessQbXml::MaskCardNumbers(original);
  // The prolog: the XML declaration up to the end of the DOCTYPE of a 1.x
  // request or of the qbxml processing instruction of a later one.
  int32_t start = 0, end = -1, found = 0;
  // The search for the closing "?>" starts at "<?qbxml ", or it would stop at the XML
  // declaration's own end. For a prolog of the 3.0 kind, the declaration is 21 characters and the
  // instruction 23, so "?>" is found at 42 and end is 44. When neither form is found, end stays -1
  // and the whole text is the body.
  if (text.Find("<?xml ", 0, &start)) {
    if (text.Find("EN'>", start, &found))
      end = found + 4;
    else if (text.Find("<?qbxml ", start, &found) && text.Find("?>", found, &found))
      end = found + 2;
  }
  const QX_String prolog = end >= 0 ? text.Mid(start, end - start) : QX_String();
  const QX_String body = end >= 0 ? text.Mid(end) : text;

  // The document reports on the thread's status.
  QXU_ThreadStatus().Reset();
  QXXML::Document document;
  document.Parse(body.c_str(), body.Length());
  // A body that does not parse is still written, unindented and without its prolog, so that its
  // content can be looked at.
  if (QXU_TakeThreadStatus(status)) {
    WriteRaw(body, path);
    return;
  }
  QX_Buffer indented;
  document.WriteText(indented, true);
  // A separate status, so a failure to indent is not passed to the caller; the unindented body is
  // written in its place.
  QX_Status writeStatus;
  if (QXU_TakeThreadStatus(writeStatus)) {
    WriteRaw(body, path);
    return;
  }
  QX_File file;
  file.Open(status, path, "w+b");
  if (!status.Ok()) return;
  // The prolog was kept out of the parsed document, so it is put back here on a line of its own
  // before the indented body.
  if (!prolog.IsEmpty()) file.WriteLine(status, prolog.c_str(), prolog.Length());
  if (status.Ok()) file.Write(status, indented.Data(), indented.Length());
}
