// The message of QuickBooks' answer that answers one request, read by the
// checks every answer the push reads goes through before anything of it is
// taken: the text parses, exactly one message of the answer (QBXML,
// QBXMLMsgsRs) bears the request's answer name and requestID, and its
// status is one QuickBooks gives (AP_QbAnswerStatus). A failed check fails
// the status with a text that names the request and what was wrong.
#pragma once
#include "QXXML_Document.h"
#include "QX_Status.h"
#include "QX_String.h"

#include <cstdint>

namespace QXXML {
class Node;
}

class AP_QbAnswerMessage {
 public:
  AP_QbAnswerMessage() = default;
  AP_QbAnswerMessage(const AP_QbAnswerMessage&) = delete;
  AP_QbAnswerMessage& operator=(const AP_QbAnswerMessage&) = delete;

  // request: the request's message name, as "CustomerAddRq". oneRecord: the
  // request is due one record at most; the parser drops any further ones
  // as they come and counts them.
  void Read(QX_Status& status, const QX_String& response, const QX_String& request, const QX_String& requestId,
            bool oneRecord);

  // After a Read that went well.
  QXXML::Node* Message() const { return mMessage; }
  int32_t Code() const { return mCode; }
  // Severity Error: QuickBooks did not act on the request.
  bool Refused() const { return mRefused; }
  // The message's records (its children), those dropped counted.
  int32_t Records() const;
  // The one record of an answer QuickBooks acted on: fails status unless
  // the message holds exactly one, named element.
  QXXML::Node* OneRecord(QX_Status& status, const QX_String& element) const;
  // Fails status unless the record is named element.
  bool Holds(QX_Status& status, QXXML::Node* record, const QX_String& element) const;
  // The text of the record's child of that name, an element QuickBooks
  // always fills (an id, an EditSequence, a name): fails status when it is
  // missing, empty or longer than QuickBooks makes it.
  QX_String Filled(QX_Status& status, QXXML::Node* record, const char* element) const;
  // Fails status with what the answer holds, as "... answered <request> with
  // <what>; nothing of the answer was taken".
  void Refuse(QX_Status& status, const QX_String& what) const;

 private:
  QXXML::Document mDocument;
  QXXML::Node* mMessage = nullptr;
  int32_t mCode = -1;
  bool mRefused = false;
  int32_t mDropped = 0;
};
