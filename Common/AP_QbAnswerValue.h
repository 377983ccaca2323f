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
  // What QuickBooks makes the element's text, beyond its length: any text,
  // an id (two hexadecimal numbers joined by a dash, their letters in upper
  // case, as QuickBooks writes them) or an EditSequence (printable ASCII
  // characters without blanks; QuickBooks writes a number). Neither is ever
  // empty, and neither holds a character beyond ASCII: the answer's text
  // keeps those of ids and EditSequences unfolded (AP_QbAnswerText).
  enum class Form { kText, kId, kEditSequence };

  // Empty when the text may be stored in the field; otherwise why not, as
  // words that follow "holds '<text>', ". form and maxLength are the
  // element's FormOf and MaxLength, looked up once per field by the caller
  // rather than per value. An empty id is refused as any other id of the
  // wrong form: QuickBooks fills every id it gives, and a record whose key
  // is missing would make the pull's merge delete the company's copy.
  static QX_String Refusal(const QX_XmlSchemaField* field, Form form, int32_t maxLength, const QX_String& text);
  // The longest text QuickBooks gives for the element; 0 when it sets none.
  static int32_t MaxLength(const char* element);
  static Form FormOf(const char* element);
  // The text of an element QuickBooks always fills (an id, an EditSequence,
  // a data extension's name): not empty, no longer than it makes it, and
  // of the element's form.
  static bool Fits(const char* element, const QX_String& text);
  // The value as a message shows it: a long text cut short.
  static QX_String Shown(const QX_String& text);
};
