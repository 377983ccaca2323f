// A value of a QuickBooks answer is outside input: its text must be one the
// qbXML format allows for the element and one its field can hold, or the
// answer is refused before anything of it is stored. The value classes
// themselves would wrap, truncate or assert on such a text.
#pragma once
#include "QX_String.h"

#include <cstdint>

class QX_XmlSchemaField;

class AP_QbAnswerValue {
 public:
  // Empty when the text may be stored in the field; otherwise why not, as
  // words that follow "holds '<text>', ". maxLength is the element's
  // MaxLength, looked up once per field by the caller rather than per value.
  static QX_String Refusal(const QX_XmlSchemaField* field, int32_t maxLength, const QX_String& text);
  // The longest text QuickBooks gives for the element; 0 when it sets none.
  static int32_t MaxLength(const char* element);
  // The text of an element QuickBooks always fills (an id, an EditSequence,
  // a data extension's name): not empty, and no longer than it makes it.
  static bool Fits(const char* element, const QX_String& text);
  // The value as a message shows it: a long text cut short.
  static QX_String Shown(const QX_String& text);
};
