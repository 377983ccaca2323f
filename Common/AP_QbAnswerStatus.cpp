/*
 * Judges an answer message by its status attributes and words the failures. Code decides whether
 * code and severity can be believed together; CheckQuery builds on it and then holds the code
 * against the number of records the caller counted. Both report through status, so a returned code
 * means something only while status is good.
 */
#include "AP_QbAnswerStatus.h"

#include "AP_QbAnswerValue.h"
#include "QXXML_Node.h"
#include "QX_StringUtility.h"

#include <cstdlib>

namespace {

QX_String AttributeOf(QXXML::Node* message, const char* name) {
  QX_String text;
  message->GetAttribute(text, name, "");
  return text;
}

}  // namespace

// "CustomerAddRs" with requestID 312 gives CustomerAddRq requestID="312". A name without the "Rs"
// ending is shown as it stands.
QX_String AP_QbAnswerStatus::Request(QXXML::Node* message) {
  QX_String name = message->Name();
  if (name.Length() > 2 && name.Mid(name.Length() - 2) == "Rs") name = name.Left(name.Length() - 2) + "Rq";
  return QXU_Format("%s requestID=\"%s\"", name.c_str(), AP_QbAnswerValue::Shown(AttributeOf(message, "requestID")).c_str());
}

QX_String AP_QbAnswerStatus::Message(QXXML::Node* message) { return AttributeOf(message, "statusMessage"); }

int32_t AP_QbAnswerStatus::Code(QX_Status& status, QXXML::Node* message) {
  const QX_String code = AttributeOf(message, "statusCode");
  const QX_String severity = AttributeOf(message, "statusSeverity");
  // QuickBooks' codes have at most five digits.
  bool decimal = code.Length() > 0 && code.Length() <= 9;
  for (const char* at = code.c_str(); decimal && *at; ++at) decimal = *at >= '0' && *at <= '9';
  // At most nine digits get here, and 999999999 still fits 32 bits, so the conversion cannot
  // overflow.
  const int32_t value = decimal ? static_cast<int32_t>(strtol(code.c_str(), nullptr, 10)) : -1;
  const bool found = value == 0 || value == 1;
  // 3100 with Error is returned, 3100 with Info is refused, and so is 0 with Error. Warn passes
  // with any code, and a severity outside the three is not refused here.
  if (decimal && !(found && severity == "Error") && !(!found && severity == "Info")) return value;
  status.SetDesc(QXU_Format("*** QuickBooks answered %s with statusCode '%s' and statusSeverity '%s' ('%s'), "
                            "which is no status it gives; nothing of the answer was taken ***",
                            Request(message).c_str(), AP_QbAnswerValue::Shown(code).c_str(),
                            AP_QbAnswerValue::Shown(severity).c_str(), AP_QbAnswerValue::Shown(Message(message)).c_str()));
  return -1;
}

void AP_QbAnswerStatus::CheckQuery(QX_Status& status, QXXML::Node* message, int32_t records) {
  const int32_t code = Code(status, message);
  if (!status.Ok()) return;
  // Without this test an answer that lost its records would look like a query that found nothing,
  // which is what code 1 stands for.
  if (code == 0 && records == 0) {
    status.SetDesc(QXU_Format("*** QuickBooks answered %s with statusCode 0 ('%s') but no record; nothing of the "
                              "answer was taken ***",
                              Request(message).c_str(), AP_QbAnswerValue::Shown(Message(message)).c_str()));
  } else if (code == 1 && records > 0) {
    status.SetDesc(QXU_Format("*** QuickBooks answered %s with statusCode 1 ('%s') yet with %d records; nothing of "
                              "the answer was taken ***",
                              Request(message).c_str(), AP_QbAnswerValue::Shown(Message(message)).c_str(), records));
  } else if (code != 0 && code != 1) {
    // Any other code fails the query whatever the number of records, with QuickBooks' own message
    // in the text.
    status.SetDesc(QXU_Format("%s: QuickBooks query returned statusCode(%d) with statusMsg '%s'.",
                              Request(message).c_str(), code, AP_QbAnswerValue::Shown(Message(message)).c_str()));
  }
}
