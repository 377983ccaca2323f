// The status of one answer message of QuickBooks, read by one rule for the
// pull and the push: the code is a decimal number, its severity agrees with
// it, a query answers 0 with its records or 1 without any. A failure's text
// names the request, the code and QuickBooks' own message.
#pragma once
#include "QX_Status.h"
#include "QX_String.h"

#include <cstdint>

namespace QXXML {
class Node;
}

class AP_QbAnswerStatus {
 public:
  // The message's statusCode; fails status when the code is absent or no
  // decimal number, or when the severity says otherwise (an error with 0 or
  // 1, information with any other code).
  static int32_t Code(QX_Status& status, QXXML::Node* message);
  // A query's answer holding records elements: fails status unless its code
  // is 0 with records or 1 without.
  static void CheckQuery(QX_Status& status, QXXML::Node* message, int32_t records);
  // The request the message answers, as "CustomerQueryRq requestID="312"".
  static QX_String Request(QXXML::Node* message);
  // QuickBooks' statusMessage of the message.
  static QX_String Message(QXXML::Node* message);
};
