/*
 * Holds the rules for single values of an answer: the longest text per element, the form of ids
 * and EditSequences, and what each field type accepts. Fits is the strict test for elements that
 * must be filled, while Refusal judges a value against its schema field and returns the reason as
 * words, or empty text when the value is fine. Nothing here keeps state. FormOf also steers
 * AP_QbAnswerNarrowing, so its list of names decides which texts are kept unfolded.
 */
#include "AP_QbAnswerValue.h"

#include "QX_DateTime.h"
#include "QX_FieldTypes.h"
#include "QX_StringUtility.h"
#include "QX_XmlSchemaField.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>

namespace {

// The longest text of each string element that QuickBooks documents a
// maximum for (the largest where one name has several), and the ids, which
// QuickBooks makes as two hexadecimal numbers joined by a dash.
const struct {
  const char* element;
  // The limit itself is allowed: a ListID of 36 characters passes the length test, one of 37 does
  // not.
  int32_t max;
} kMaxLengths[] = {
    {"AccountNumber", 100}, {"Addr1", 500}, {"Addr2", 500}, {"Addr3", 500}, {"Addr4", 500},
    {"AltContact", 41}, {"AltPhone", 21}, {"AssetDesc", 50}, {"AssetNumber", 10}, {"BankNumber", 25},
    {"BusinessNumber", 16}, {"CheckNumber", 25}, {"City", 255}, {"Code", 3}, {"CompanyEmailForCustomer", 100},
    {"CompanyName", 100}, {"CompanyType", 255}, {"CompanyWebSite", 128}, {"Contact", 41}, {"Country", 255},
    {"CreditCardAddress", 41}, {"CreditCardNumber", 25}, {"CreditCardPostalCode", 41}, {"DataExtName", 31},
    {"Desc", 4095}, {"EIN", 20}, {"EditSequence", 16}, {"Email", 100}, {"Fax", 51}, {"FirstName", 25},
    {"FOB", 13}, {"FullName", 1000}, {"Initial", 5}, {"ItemDesc", 4095}, {"JobDesc", 99},
    {"LastName", 25}, {"LegalCompanyName", 100}, {"ListID", 36}, {"Memo", 4095}, {"MiddleName", 25},
    {"Mobile", 21}, {"Name", 101}, {"NameOnCard", 41}, {"NameOnCheck", 110}, {"Notes", 4095},
    {"Pager", 21}, {"Phone", 21}, {"PONumber", 30}, {"PostalCode", 30}, {"PrintAs", 110},
    {"Province", 255}, {"PurchaseDesc", 4095}, {"RefNumber", 21}, {"ResaleNumber", 16}, {"SalesDesc", 4095},
    {"Salutation", 15}, {"SerialNumber", 30}, {"SIN", 15}, {"SSN", 20}, {"State", 255}, {"Suffix", 10},
    {"TaxLineName", 256}, {"TxnID", 36}, {"TxnLineID", 36}, {"VendorMsg", 99}, {"VendorTaxIdent", 20},
};

// Moves the caller's pointer past the digits it accepts and stops at the first other character.
// The closing zero is no digit, so a short text ends the scan there.
bool Digits(const char*& at, int32_t count) {
  for (int32_t i = 0; i < count; ++i, ++at) {
    if (*at < '0' || *at > '9') return false;
  }
  return true;
}

int32_t Number(const char* at, int32_t count) { return static_cast<int32_t>(strtol(std::string(at, count).c_str(), nullptr, 10)); }

// qbXML's DATETYPE "YYYY-MM-DD", or its DATETIMETYPE, which adds
// "Thh:mm:ss" and an optional zone ("Z" or "+hh:mm").
bool IsQbDate(const QX_String& text) {
  const char* at = text.c_str();
  // The tests run left to right and stop at the first mismatch, so the pointer is not read past
  // the closing zero. Only the number of digits counts here: "2024-13-45" passes, and judging
  // month and day is left to ParseDate in Refusal.
  if (!Digits(at, 4) || *at++ != '-' || !Digits(at, 2) || *at++ != '-' || !Digits(at, 2)) return false;
  if (*at == '\0') return true;
  const char* time = at + 1;
  if (*at++ != 'T' || !Digits(at, 2) || *at++ != ':' || !Digits(at, 2) || *at++ != ':' || !Digits(at, 2)) return false;
  // The offsets count from the character after the 'T': in "14:05:09" the minutes start at 3 and
  // the seconds at 6. Hour 24 and second 60 are refused.
  if (Number(time, 2) > 23 || Number(time + 3, 2) > 59 || Number(time + 6, 2) > 59) return false;
  if (*at == 'Z') ++at;
  else if (*at == '+' || *at == '-') {
    // Steps over the sign and remembers where the zone's hours start. "-08:00" passes, "+15:00"
    // does not.
    const char* zone = ++at;
    if (!Digits(at, 2) || *at++ != ':' || !Digits(at, 2) || Number(zone, 2) > 14 || Number(zone + 3, 2) > 59)
      return false;
  }
  // Whatever is left over refuses the text, such as the fraction in "14:05:09.5".
  return *at == '\0';
}

// A decimal number as qbXML writes one: a sign, digits, and decimals after
// a point; no blanks, no exponent, no words.
bool IsDecimal(const QX_String& text, bool fraction) {
  const char* at = text.c_str();
  if (*at == '-' || *at == '+') ++at;
  bool digits = false;
  while (*at >= '0' && *at <= '9') ++at, digits = true;
  if (fraction && *at == '.') {
    ++at;
    while (*at >= '0' && *at <= '9') ++at, digits = true;
  }
  // At least one digit is needed, before or after the point: ".5" and "5." pass when a fraction is
  // allowed, while "-" and "." do not. Without fraction, "12.0" stops at its point and is refused.
  return digits && *at == '\0';
}

// QuickBooks writes the letters of its ids in upper case: a key in lower
// case is none it gave.
bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

// Two groups of hexadecimal digits joined by a dash, as "8000002C-1197683283".
bool IsQbId(const QX_String& text) {
  // Neither group may be empty, so "80-" and "-80" fail. Length is not limited here; callers test
  // it apart.
  const char* at = text.c_str();
  const char* first = at;
  while (IsHexDigit(*at)) ++at;
  if (at == first || *at++ != '-') return false;
  const char* second = at;
  while (IsHexDigit(*at)) ++at;
  return at != second && *at == '\0';
}

// Printable ASCII: a byte beyond it is a character QuickBooks never puts
// in an EditSequence.
bool IsPrintableWord(const QX_String& text) {
  for (const char* at = text.c_str(); *at; ++at) {
    const unsigned char c = static_cast<unsigned char>(*at);
    if (c <= ' ' || c > '~') return false;
  }
  return true;
}

// Empty text is no id and no EditSequence, but it passes as plain text. IsPrintableWord accepts
// empty text, which is why the EditSequence case tests for it first.
bool HasForm(AP_QbAnswerValue::Form form, const QX_String& text) {
  switch (form) {
    case AP_QbAnswerValue::Form::kId:
      return IsQbId(text);
    case AP_QbAnswerValue::Form::kEditSequence:
      return !text.IsEmpty() && IsPrintableWord(text);
    default:
      return true;
  }
}

}  // namespace

int32_t AP_QbAnswerValue::MaxLength(const char* element) {
  for (const auto& entry : kMaxLengths) {
    if (element && strcmp(entry.element, element) == 0) return entry.max;
  }
  // A 0 for an unlisted element makes Fits refuse any text, whereas Refusal takes a maxLength of 0
  // as no limit.
  return 0;
}

// The comparison is exact, case included. A name added here must have fewer than 15 characters, or
// the narrowing will still fold its text.
AP_QbAnswerValue::Form AP_QbAnswerValue::FormOf(const char* element) {
  if (!element) return Form::kText;
  for (const char* id : {"ListID", "TxnID", "TxnLineID"}) {
    if (strcmp(element, id) == 0) return Form::kId;
  }
  return strcmp(element, "EditSequence") == 0 ? Form::kEditSequence : Form::kText;
}

// For ListID, "8000002C-1197683283" passes: 19 characters of the 36 allowed, in two groups of
// upper-case hexadecimal digits.
bool AP_QbAnswerValue::Fits(const char* element, const QX_String& text) {
  return !text.IsEmpty() && text.Length() <= MaxLength(element) && HasForm(FormOf(element), text);
}

// Keeps error texts short: 40 characters are shown whole, while 41 become the first 40 followed by
// "... (41 characters)".
QX_String AP_QbAnswerValue::Shown(const QX_String& text) {
  const int32_t kShown = 40;
  return text.Length() <= kShown ? text : QXU_Format("%s... (%d characters)", text.Left(kShown).c_str(), text.Length());
}

// The field's type picks the test; form and maxLength matter only for strings.
QX_String AP_QbAnswerValue::Refusal(const QX_XmlSchemaField* field, Form form, int32_t maxLength,
                                     const QX_String& text) {
  switch (field->Type()) {
    case QXFT_STRING: {
      if (maxLength > 0 && text.Length() > maxLength)
        return QXU_Format("longer than the %d characters QuickBooks gives it", maxLength);
      if (HasForm(form, text)) return QX_String();
      return "which is none QuickBooks gives";
    }
    case QXFT_BOOL:
      return text == "true" || text == "false" || text == "1" || text == "0" ? QX_String() : "which is no true or false";
    case QXFT_DATE:
    case QXFT_DATETIME: {
      QX_DateTime date(0);
      // Both tests are needed: IsQbDate refuses spellings that are not qbXML's, whatever ParseDate
      // would make of them, and ParseDate refuses a date that QX_DateTime cannot take.
      if (!IsQbDate(text) || !date.ParseDate(text.c_str())) return "which is no date QuickBooks writes or this program holds";
      return QX_String();
    }
    case QXFT_INT16:
    case QXFT_UINT16:
    case QXFT_INT32:
    case QXFT_UINT32: {
      if (!IsDecimal(text, false)) return "which is no whole number";
      // strtoll sets errno only on failure, so an old ERANGE must be cleared first. The digits
      // were checked above, so the whole text is converted.
      errno = 0;
      const long long value = strtoll(text.c_str(), nullptr, 10);
      const int32_t type = field->Type();
      const long long low = type == QXFT_INT16 ? SHRT_MIN : type == QXFT_INT32 ? INT_MIN : 0;
      const long long high = type == QXFT_INT16 ? SHRT_MAX : type == QXFT_UINT16 ? USHRT_MAX
                             : type == QXFT_INT32 ? INT_MAX : UINT_MAX;
      // "40000" is beyond an INT16, whose top is 32767, but fits a UINT16. "-1" falls below the
      // low bound of 0 that both unsigned types have.
      if (errno == ERANGE || value < low || value > high) return "beyond what the field can hold";
      return QX_String();
    }
    case QXFT_DOUBLE:
    case QXFT_FLOAT: {
      if (!IsDecimal(text, true)) return "which is no decimal number";
      const double value = strtod(text.c_str(), nullptr);
      // A fixed-point value keeps its whole part in 32 bits.
      const double limit = field->Type() == QXFT_FLOAT ? static_cast<double>(INT_MAX) : HUGE_VAL;
      // For QXFT_FLOAT "2147483646.5" passes and "2147483647" is refused, as the limit itself is
      // excluded. For QXFT_DOUBLE only a number too large for a double fails, which strtod turns
      // into infinity.
      if (!std::isfinite(value) || std::fabs(value) >= limit) return "beyond what the field can hold";
      return QX_String();
    }
    // Field types without a case above are accepted unchecked.
    default:
      return QX_String();
  }
}
