/*
 * Read parses an answer, picks out the message that belongs to the request and keeps it with its
 * code and its refusal; the other methods judge that message's records. Failures go into the
 * caller's status, worded by Refuse once the message is known. OneRecord and Refuse read mMessage
 * without a null test, so a Read that went well must come before them.
 */
#include "AP_QbAnswerMessage.h"

#include "AP_QbAnswerStatus.h"
#include "AP_QbAnswerValue.h"
#include "AP_QbExtraRecords.h"
#include "QXXML_Node.h"
#include "QX_StringUtility.h"

void AP_QbAnswerMessage::Read(QX_Status& status, const QX_String& response, const QX_String& request,
                              const QX_String& requestId, bool oneRecord) {
  mMessage = nullptr;
  AP_QbExtraRecords extra;
  QX_Status parsed;
  // Parse is given no status: its failure arrives through the thread's status, which is emptied
  // first so that an error left by earlier work is not taken for a bad answer.
  QXU_ThreadStatus().Reset();
  mDocument.Parse(response.c_str(), response.Length(), oneRecord ? &extra : nullptr);
  mDropped = extra.Dropped();
  if (QXU_TakeThreadStatus(parsed)) {
    status.SetDesc(QXU_Format("*** QuickBooks' answer to %s requestID=\"%s\" is no XML (%s); nothing of the answer "
                              "was taken ***",
                              request.c_str(), AP_QbAnswerValue::Shown(requestId).c_str(),
                              parsed.Description().c_str()));
    return;
  }
  // "CustomerAddRq" has 13 characters: the first 11 and "Rs" make "CustomerAddRs". The request
  // name must therefore end in its two-letter suffix.
  const QX_String answer = request.Left(request.Length() - 2) + "Rs";
  QXXML::Node* root = mDocument.Root();
  QXXML::Node* messages = root && root->Name() == "QBXML" ? root->FirstChild() : nullptr;
  int32_t found = 0;
  // A missing or misnamed root or message list leaves nothing to walk, so found stays 0 and the
  // refusal below covers these cases too.
  for (QXXML::Node* child = messages && messages->Name() == "QBXMLMsgsRs" ? messages->FirstChild() : nullptr; child;
       child = child->NextSibling()) {
    QX_String id;
    child->GetAttribute(id, "requestID", "");
    if (child->Name() != answer || id != requestId) continue;
    mMessage = child;
    ++found;
  }
  // Two messages with the same name and requestID are refused just as none is, since nothing tells
  // which of them counts.
  if (found != 1) {
    mMessage = nullptr;
    status.SetDesc(QXU_Format("*** QuickBooks did not answer %s requestID=\"%s\" (its answer holds %s %s of that "
                              "requestID); nothing of the answer was taken ***",
                              request.c_str(), AP_QbAnswerValue::Shown(requestId).c_str(),
                              found == 0 ? "no" : QXU_Format("%d", found).c_str(), answer.c_str()));
    return;
  }
  mCode = AP_QbAnswerStatus::Code(status, mMessage);
  if (!status.Ok()) return;
  QX_String severity;
  mMessage->GetAttribute(severity, "statusSeverity", "");
  // A severity of Error leaves status good, so callers have to ask Refused() before they take
  // records.
  mRefused = severity == "Error";
  // Whether QuickBooks acted on the request is told by the severity alone.
  if (!mRefused && severity != "Info" && severity != "Warn")
    Refuse(status, QXU_Format("statusSeverity '%s', which is none QuickBooks gives",
                              AP_QbAnswerValue::Shown(severity).c_str()));
}

int32_t AP_QbAnswerMessage::Records() const {
  int32_t records = mDropped;
  for (QXXML::Node* child = mMessage ? mMessage->FirstChild() : nullptr; child; child = child->NextSibling())
    ++records;
  return records;
}

void AP_QbAnswerMessage::Refuse(QX_Status& status, const QX_String& what) const {
  status.SetDesc(QXU_Format("*** QuickBooks answered %s with %s; nothing of the answer was taken ***",
                            AP_QbAnswerStatus::Request(mMessage).c_str(), what.c_str()));
}

QXXML::Node* AP_QbAnswerMessage::OneRecord(QX_Status& status, const QX_String& element) const {
  const int32_t records = Records();
  QXXML::Node* record = mMessage->FirstChild();
  // Dropped records count too: one kept and two dropped make 3 and are refused. With no record at
  // all, the null pointer is not used.
  if (records != 1) {
    Refuse(status, QXU_Format("statusCode %d ('%s') and %d records where one was due", mCode,
                              AP_QbAnswerValue::Shown(AP_QbAnswerStatus::Message(mMessage)).c_str(), records));
    return nullptr;
  }
  return Holds(status, record, element) ? record : nullptr;
}

bool AP_QbAnswerMessage::Holds(QX_Status& status, QXXML::Node* record, const QX_String& element) const {
  if (record->Name() == element) return true;
  Refuse(status, QXU_Format("<%s> where <%s> was due", AP_QbAnswerValue::Shown(record->Name()).c_str(),
                            element.c_str()));
  return false;
}

// A missing child reads as empty text, which Fits refuses. Fits also refuses an element without an
// entry in its length table, so only listed names can be asked for.
QX_String AP_QbAnswerMessage::Filled(QX_Status& status, QXXML::Node* record, const char* element) const {
  QXXML::Node* child = record->FirstChild();
  while (child && child->Name() != element) child = child->NextSibling();
  const QX_String text = child ? child->Text() : QX_String();
  if (AP_QbAnswerValue::Fits(element, text)) return text;
  Refuse(status, QXU_Format("%s '%s', which is none QuickBooks gives", element,
                            AP_QbAnswerValue::Shown(text).c_str()));
  return QX_String();
}
