// One conversation with QuickBooks' qbXML request processor (a COM server):
// made for one task on one thread, it connects on first use (retrying while
// QuickBooks is busy starting), picks the qbXML prolog for the installed
// edition and returns responses as 8-bit text with accented letters folded
// to ASCII, but for those of ids and EditSequences (AP_QbAnswerNarrowing).
// Any failed call closes the conversation; the next call connects again. COM
// is entered on the thread that connects and left by the close on that same
// thread, only when this conversation's entry counted.
#pragma once
#include "QX_Path.h"
#include "QX_Seam.h"
#include "QX_Status.h"
#include "QX_String.h"

#include <cstdint>
#include <memory>

namespace QXXML {
class Node;
}
struct AP_QbRequestProcessor;
class AP_QbAnswerText;

class AP_AccessQbXml {
 public:
  // openMode 0 asks for the company file in single-user mode, 2 takes it in
  // whatever mode it is open; an empty company file means the one that
  // QuickBooks has open.
  AP_AccessQbXml(const QX_String& appId, const QX_String& appName, int32_t openMode, const QX_Path& companyFile);
  ~AP_AccessQbXml();
  AP_AccessQbXml(const AP_AccessQbXml&) = delete;
  AP_AccessQbXml& operator=(const AP_AccessQbXml&) = delete;

  void Connect(QX_Status& status);
  void Close();
  // The response, empty on failure.
  QX_String ProcessRequest(QX_Status& status, const QX_String& request);
  // The same, kept as COM handed it over, to be read piece by piece; null
  // on failure.
  std::unique_ptr<AP_QbAnswerText> ProcessRequestText(QX_Status& status, const QX_String& request);
  QX_String GetCurrentQuickBooksFile(QX_Status& status);
  // mode 0: any list; 1: a US list (first element digits and points only);
  // 2, 4, 8: a Canadian, Australian, UK list. With a text, the list must
  // also hold a version containing it.
  bool HasQbXmlVersion(QX_Status& status, const char* text, int32_t mode);
  // The prolog every request starts with; empty on failure.
  QX_String IsVersionSupported(QX_Status& status);
  QX_String ErrorText(long hresult) const;

  // Fails the status unless the element, or the first element below it
  // with a statusCode, reports 0 (OK) or 1 (nothing found).
  static void CheckResponseStatus(QX_Status& status, QXXML::Node* element);
  // The text with the digits after each "Card No. " masked, fit for the log
  // and trace files.
  static QX_String MaskCardNumbers(const QX_String& text);
  static constexpr char kCardNumberLabel[] = "Card No. ";

  // The wait between connection attempts, given the milliseconds to wait.
  typedef void (*RetryWait)(uint32_t milliseconds);
  static QX_Seam<RetryWait> sRetryWait;

 private:
  QX_String mAppId;
  QX_String mAppName;
  int32_t mOpenMode;
  QX_String mCompanyFile;
  // COM for the calling thread, entered by Connect and left by Close.
  void EnterCom(QX_Status& status);
  void LeaveCom();

  AP_QbRequestProcessor* mProcessor;
  wchar_t* mTicket;  // a BSTR
  uint32_t mComThread;
  bool mComEntered;
};

// Writes a request or response as an indented copy, its prolog line kept,
// with card numbers masked. Text that is not well-formed fails the status
// and is written as it came.
void WriteQbXmlFile(QX_Status& status, const QX_String& text, const QX_Path& path);
